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

const QList<Settings::Key> &Settings::keys()
{
    static const QList<Key> table = {
        {"MainLeft", Type::Number, "1000"},
        {"MainTop", Type::Number, "1000"},
        {"MainWidth", Type::Number, "6500"},
        {"MainHeight", Type::Number, "6500"},
        {"RightPan", Type::Boolean, "True"},
        {"RightPanTab", Type::Number, "0"},
        {"chkExpandAll", Type::Number, "1"},
        {"chkAttributes", Type::Number, "0"},
        {"FilesBarAlign", Type::Number, "2"},
        {"RightPanWidth", Type::Number, "3700"},
        {"RightPanAlign", Type::Number, "4"},
        {"WindowState", Type::Number, "2"},
        {"DhtmlSnapToGrid", Type::Boolean, "0"},
        {"DhtmlSnapToGridX", Type::Number, "5"},
        {"DhtmlSnapToGridY", Type::Number, "5"},
        {"DhtmlShowAll", Type::Boolean, "0"},
        {"DhtmlShowBorders", Type::Boolean, "1"},
        // The product identifier written into every new page.
        {"ProgID", Type::Text, "Vostrel.Tesmyr"},
        // The browser window's start page; no page is reachable without a network, so the
        // default opens an empty page until the user sets one.
        {"HomeAddress", Type::Text, "about:blank"},
        // The browser window's search page.
        {"SearchAddress", Type::Text, "about:blank"},
        // A system-information program chosen by the user; empty means look on PATH.
        {"SystemInfoPath", Type::Text, ""},
    };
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
    const QVariant value = Store().value(name);
    return value.isValid() ? value.toString() : fallback;
}

std::optional<int> Settings::toNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return std::nullopt;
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
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value != 0.0;
}

std::optional<int> Settings::readNumber(const QString &name) { return toNumber(readText(name)); }

std::optional<bool> Settings::readBoolean(const QString &name) { return toBoolean(readText(name)); }

int Settings::numberOrDefault(const QString &name)
{
    if (const auto value = readNumber(name))
        return *value;
    const Key *key = find(name);
    return key ? toNumber(QString::fromLatin1(key->defaultText)).value_or(0) : 0;
}

bool Settings::booleanOrDefault(const QString &name)
{
    if (const auto value = readBoolean(name))
        return *value;
    const Key *key = find(name);
    return key && toBoolean(QString::fromLatin1(key->defaultText)).value_or(false);
}

void Settings::writeText(const QString &name, const QString &value)
{
    Store().setValue(name, value);
}

void Settings::writeNumber(const QString &name, qint64 value) { writeText(name, QString::number(value)); }

void Settings::writeBoolean(const QString &name, bool value) { writeText(name, fromBoolean(value)); }

} // namespace tesmyr
