#include "FuzzTargets.h"

#include "documents/AddressRule.h"

namespace tesmyr::fuzz {

// The rule keeps what the user typed, trimmed, and only ever adds "http://" in front of it;
// what it gives back needs no completing again.
QString addressRule(const QByteArray &input)
{
    const QString typed = QString::fromUtf8(input);
    const QString trimmed = typed.trimmed();
    const QString address = AddressRule::normalizeAddress(typed);
    if (trimmed.isEmpty())
        return address.isEmpty() ? QString() : QStringLiteral("a blank address was completed");
    if (address != trimmed && address != QStringLiteral("http://") + trimmed)
        return QStringLiteral("the address is neither the typed text nor it after \"http://\"");
    if (AddressRule::normalizeAddress(address) != address)
        return QStringLiteral("a completed address was completed again");
    return QString();
}

} // namespace tesmyr::fuzz
