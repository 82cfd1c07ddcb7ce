/*
 * Keeps pages in a hash in memory and builds the addresses they are found under. setPage(),
 * removePage() and page() reduce their URL through the same keyOf(), so they agree on the key, and
 * hold the same mutex while they touch the hash.
 */
#include "components/PageStore.h"

#include <QMutexLocker>
#include <QWebEngineUrlScheme>

namespace tesmyr {

namespace {

// Without query and fragment, an address ending in "/a.html?x=1#top" finds the page stored under
// "/a.html".
QString keyOf(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery).toString(); }

} // namespace

const QByteArray &PageStore::scheme()
{
    static const QByteArray name("tesmyr-page");
    return name;
}

void PageStore::registerScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme pageScheme(scheme());
    pageScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Pages may show images and style sheets from the local disk, as a page opened from a
    // file would.
    pageScheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                        QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(pageScheme);
}

PageStore &PageStore::instance()
{
    static PageStore store;
    return store;
}

QUrl PageStore::pageUrl(const QString &host, const QString &filePath)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme()));
    url.setHost(host);
    // A URL with a host needs a path that starts with a slash: "docs/a.html" becomes
    // "/docs/a.html".
    url.setPath(filePath.startsWith(QLatin1Char('/')) ? filePath : QLatin1Char('/') + filePath);
    return url;
}

void PageStore::setPage(const QUrl &url, const QByteArray &utf8Html, const QByteArray &mimeType)
{
    QMutexLocker lock(&m_mutex);
    m_pages.insert(keyOf(url), Page{utf8Html, mimeType});
}

void PageStore::removePage(const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
    m_pages.remove(keyOf(url));
}

bool PageStore::page(const QUrl &url, QByteArray *html, QByteArray *mimeType) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_pages.constFind(keyOf(url));
    // On a miss neither output is written, so the caller must go by the result.
    if (it == m_pages.constEnd())
        return false;
    *html = it->content;
    if (mimeType)
        *mimeType = it->mimeType;
    return true;
}

} // namespace tesmyr
