#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every key the program keeps, in the order the main window reads them:
// X(key, type, default text). The typed accessors in `Setting` and the key table are both
// made from this one list.
#define TESMYR_SETTING_KEYS(X)                                                                 \
    X(MainLeft, Number, "1000")                                                                \
    X(MainTop, Number, "1000")                                                                 \
    X(MainWidth, Number, "6500")                                                               \
    X(MainHeight, Number, "6500")                                                              \
    X(RightPan, Boolean, "True")                                                               \
    X(RightPanTab, Number, "0")                                                                \
    X(chkExpandAll, Number, "1")                                                               \
    X(chkAttributes, Number, "0")                                                              \
    X(FilesBarAlign, Number, "2")                                                              \
    X(RightPanWidth, Number, "3700")                                                           \
    X(RightPanAlign, Number, "4")                                                              \
    X(WindowState, Number, "2")                                                                \
    X(DhtmlSnapToGrid, Boolean, "0")                                                           \
    X(DhtmlSnapToGridX, Number, "5")                                                           \
    X(DhtmlSnapToGridY, Number, "5")                                                           \
    X(DhtmlShowAll, Boolean, "0")                                                              \
    X(DhtmlShowBorders, Boolean, "1")                                                          \
    /* The visual editor underlines misspelled words (where a dictionary for the page's      \
       language is at hand). */                                                                \
    X(DhtmlSpellCheck, Boolean, "False")                                                       \
    /* The product identifier written into every new page. */                                  \
    X(ProgID, Text, "Vostrel.Tesmyr")                                                          \
    /* The browser window's start page; without a network the default is an empty page. */    \
    X(HomeAddress, Text, "about:blank")                                                        \
    /* The browser window's search page. */                                                    \
    X(SearchAddress, Text, "about:blank")                                                      \
    /* A system-information program chosen by the user; empty means look on PATH. */           \
    X(SystemInfoPath, Text, "")

namespace tesmyr {

// The per-user settings store: application "Vostrel Tesmyr", section "Settings".
// Every value is stored as text; readers convert it to the type the key needs, and a text
// that does not convert makes only that one read fail (an empty optional), never repairs it.
class Settings
{
public:
    enum class Type { Number, Boolean, Text };

    struct Key
    {
        const char *name;
        Type type;
        const char *defaultText;
    };

    // The name the settings store is kept under.
    static const QString &applicationName();
    // What the user sees as the program's name: the main window's caption and the caption of
    // every message box.
    static const QString &applicationTitle();

    // Every key the program keeps, in the order the main window reads them.
    static const QList<Key> &keys();
    static const Key *find(const QString &name);

    // Stored text, or the key's default when absent.
    static QString readText(const QString &name);
    // Whether the store holds the key at all (a default is not stored).
    static bool isStored(const QString &name);

    static void writeText(const QString &name, const QString &value);

    template <typename T> static std::optional<T> convert(const QString &text);
    template <typename T> static QString toText(const T &value);

    // Conversions of a stored text, exposed for the callers that already hold a text.
    static std::optional<int> toNumber(const QString &text);
    static std::optional<bool> toBoolean(const QString &text);
    static QString fromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
};

template <> inline std::optional<int> Settings::convert<int>(const QString &text) { return toNumber(text); }
template <> inline std::optional<bool> Settings::convert<bool>(const QString &text) { return toBoolean(text); }
template <> inline std::optional<QString> Settings::convert<QString>(const QString &text) { return text; }
template <> inline QString Settings::toText<int>(const int &value) { return QString::number(value); }
template <> inline QString Settings::toText<bool>(const bool &value) { return fromBoolean(value); }
template <> inline QString Settings::toText<QString>(const QString &value) { return value; }

// One key of the store with its type and default.
template <typename T> class SettingKey
{
public:
    constexpr SettingKey(const char *name, const char *defaultText)
        : m_name(name), m_defaultText(defaultText)
    {
    }

    QString name() const { return QString::fromLatin1(m_name); }
    // The stored value, or the default when the key is absent; nothing when the stored text
    // does not convert (the store is never repaired because of it).
    std::optional<T> read() const { return Settings::convert<T>(Settings::readText(name())); }
    // The stored value, or the default when it is absent or does not convert.
    T value() const { return read().value_or(defaultValue()); }
    bool isStored() const { return Settings::isStored(name()); }
    T defaultValue() const
    {
        return Settings::convert<T>(QString::fromLatin1(m_defaultText)).value_or(T());
    }
    void write(const T &value) const { Settings::writeText(name(), Settings::toText(value)); }

private:
    const char *m_name;
    const char *m_defaultText;
};

namespace SettingType {
using Number = int;
using Boolean = bool;
using Text = QString;
} // namespace SettingType

// The typed accessor of every key: Setting::MainLeft.read(), Setting::ProgID.value(), ...
namespace Setting {
#define TESMYR_SETTING_ACCESSOR(key, type, defaultText)                                        \
    inline constexpr SettingKey<SettingType::type> key{#key, defaultText};
TESMYR_SETTING_KEYS(TESMYR_SETTING_ACCESSOR)
#undef TESMYR_SETTING_ACCESSOR
} // namespace Setting

} // namespace tesmyr
