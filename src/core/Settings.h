#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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

    static const QString &applicationName();

    // Every key the program keeps, in the order the main window reads them.
    static const QList<Key> &keys();
    static const Key *find(const QString &name);

    // Stored text, or the key's default when absent.
    static QString readText(const QString &name);
    static std::optional<int> readNumber(const QString &name);
    static std::optional<bool> readBoolean(const QString &name);

    // The stored value, or the key's default when it is absent or does not convert: for the
    // readers that must go on whatever the store holds.
    static int numberOrDefault(const QString &name);
    static bool booleanOrDefault(const QString &name);

    static void writeText(const QString &name, const QString &value);
    static void writeNumber(const QString &name, qint64 value);
    static void writeBoolean(const QString &name, bool value);

    // Conversions of a stored text, exposed for the callers that already hold a text.
    static std::optional<int> toNumber(const QString &text);
    static std::optional<bool> toBoolean(const QString &text);
    static QString fromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
};

} // namespace tesmyr
