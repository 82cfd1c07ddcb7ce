#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tesmyr {

// The pages the visual editors show, written as files into a private folder of this process.
// Used from the program's main thread only (the request filter runs there too).
// The engine reads a file: page of 10 MB in about a third of the time it takes for the same
// page handed over through a URL scheme of ours, and the gap widens with the page.
//
// A page's file sits at its own path below a folder of its editor, so that what the page
// refers to by a relative address is asked for at the mirrored place; the editors' request
// filter sends every such request on to the real file (realAddress).
class PageFiles
{
public:
    static PageFiles &instance();

    // Writes the page editor `host` shows for a file at `filePath` (which need not exist) and
    // gives its address, or an empty address when it could not be written. Each page written
    // has an address of its own, so a load still reading an earlier one never sees this one.
    QUrl write(const QString &host, const QString &filePath, const QByteArray &utf8Html);
    void remove(const QUrl &page);
    // Whether `url` is a page written here.
    bool holds(const QUrl &url) const;
    // Where a request of a page for `url` belongs: the address outside the mirror, or `url`
    // itself when it does not point into it.
    QUrl realAddress(const QUrl &url) const;

private:
    PageFiles();
    ~PageFiles();
    QString folderOf(const QUrl &url) const;

    QString m_root;
    quint64 m_written = 0;
};

} // namespace tesmyr
