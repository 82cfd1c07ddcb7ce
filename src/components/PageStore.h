#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace tesmyr {

// Pages served to the web engine from memory through our own URL scheme: large pages the
// browser shows, and an editor's page when its file (PageFiles) could not be written.
// Loading through a scheme instead of setHtml has no size limit, and because the page's
// address mirrors its file's path, relative links resolve against the file's folder.
class PageStore
{
public:
    static const QByteArray &scheme();
    // Registers the scheme with the web engine; must run before the application object exists.
    static void registerScheme();

    static PageStore &instance();

    // The address under which editor `host` shows a page that lives at `filePath`
    // (any path; the file need not exist).
    static QUrl pageUrl(const QString &host, const QString &filePath);

    void setPage(const QUrl &url, const QByteArray &utf8Html,
                 const QByteArray &mimeType = QByteArrayLiteral("text/html;charset=utf-8"));
    void removePage(const QUrl &url);
    // The page at exactly this address, if one is stored, and the type to serve it as.
    bool page(const QUrl &url, QByteArray *html, QByteArray *mimeType = nullptr) const;

private:
    struct Page
    {
        QByteArray content;
        QByteArray mimeType;
    };
    mutable QMutex m_mutex;
    QHash<QString, Page> m_pages;
};

} // namespace tesmyr
