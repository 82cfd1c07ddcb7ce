/*
 * Edits the list behind the address box; visit() searches before it prepends, so the returned
 * index counts positions in the old list.
 */
#include "browser/AddressList.h"

namespace tesmyr {

AddressList::AddressList(const QStringList &entries) : m_entries(entries) {}

void AddressList::append(const QString &address)
{
    m_entries.append(address);
}

int AddressList::visit(const QString &address)
{
    const int removed = int(m_entries.indexOf(address));
    if (removed >= 0)
        m_entries.removeAt(removed);
    m_entries.prepend(address);
    return removed;
}

} // namespace tesmyr
