/*
 * Reads and writes per-user settings as text, opening a fresh QSettings object for each access,
 * and turns such text into numbers or booleans. A read finds the name in the table built from the
 * header's key list, which supplies the default when nothing is stored. Conversion is a separate
 * step on text already read, so it never touches the store.
 */
#include "core/Settings.h"

#include <QSettings>
#include <cmath>
#include <limits>

namespace tesmyr {

namespace {

// Native format on Linux is an INI file; naming it explicitly keeps tests able to
// redirect it with QSettings::setPath.
class Store : public QSettings
{
public:
    // One name serves as both organization and application; the group opened here prefixes each
    // name used through the object.
    Store()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, Settings::applicationName(),
                    Settings::applicationName())
    {
        beginGroup(QStringLiteral("Settings"));
    }
};

} // namespace

const QString &Settings::applicationName()
{
    static const QString name = QStringLiteral("Vostrel Tesmyr");
    return name;
}

const QString &Settings::applicationTitle()
{
    static const QString title = QStringLiteral("Tesmyr");
    return title;
}

const QList<Settings::Key> &Settings::keys()
{
// A row such as MainLeft becomes {"MainLeft", Type::Number, "1000"}.
#define TESMYR_SETTING_ROW(key, type, defaultText) {#key, Type::type, defaultText},
    static const QList<Key> table = {TESMYR_SETTING_KEYS(TESMYR_SETTING_ROW)};
#undef TESMYR_SETTING_ROW
    return table;
}

const Settings::Key *Settings::find(const QString &name)
{
    for (const Key &key : keys())
        if (name == QLatin1String(key.name))
            return &key;
    return nullptr;
}

QString Settings::readText(const QString &name)
{
    const Key *key = find(name);
    const QString fallback = key ? QString::fromLatin1(key->defaultText) : QString();
    // Validity is tested, not emptiness, so a text stored as empty does not give way to the
    // default.
    const QVariant value = Store().value(name);
    return value.isValid() ? value.toString() : fallback;
}

bool Settings::isStored(const QString &name) { return Store().contains(name); }

std::optional<int> Settings::toNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return std::nullopt;
    // Halves round away from zero: "2.5" gives 3 and "-2.5" gives -3.
    return static_cast<int>(std::lround(value));
}

std::optional<bool> Settings::toBoolean(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Other texts count by numeric value: "0" is false, "-1" and "0.5" are true, "yes" gives
    // nothing.
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value != 0.0;
}


void Settings::writeText(const QString &name, const QString &value)
{
    Store().setValue(name, value);
}


} // namespace tesmyr
