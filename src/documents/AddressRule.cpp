/*
 * Completes a typed address by comparing its start with a fixed list of schemes; nothing else
 * about the text is checked.
 */
#include "documents/AddressRule.h"

#include <QStringList>

namespace tesmyr {

QString AddressRule::normalizeAddress(const QString &text)
{
    static const QStringList schemes = {
        QStringLiteral("https://"), QStringLiteral("http://"),   QStringLiteral("ftp://"),
        QStringLiteral("file://"),  QStringLiteral("gopher://"), QStringLiteral("wais:"),
        QStringLiteral("telnet:"),  QStringLiteral("mailto:"),   QStringLiteral("news:"),
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    for (const QString &scheme : schemes)
        if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
            return trimmed;
    return QStringLiteral("http://") + trimmed;
}

} // namespace tesmyr
