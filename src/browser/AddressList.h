#pragma once

#include <QString>
#include <QStringList>

namespace tesmyr {

// The addresses a browser window offers in its address box: each visited address once, the
// most recent first. Addresses compare exactly, so a difference in case is another address.
class AddressList
{
public:
    AddressList() = default;
    explicit AddressList(const QStringList &entries);

    const QStringList &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // Adds an address at the end without looking for an earlier copy (the starting address).
    void append(const QString &address);

    // Records a completed visit: the first earlier copy of the address, if any, is removed and
    // the address becomes the first entry. Returns the index the copy was removed from, or -1,
    // so a view of the list can make the same two edits instead of being rebuilt.
    int visit(const QString &address);

private:
    QStringList m_entries;
};

} // namespace tesmyr
