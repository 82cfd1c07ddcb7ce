#include "components/BrowsingView.h"

#include "components/PageSchemeHandler.h"
#include "components/PageStore.h"

#include <QAtomicInt>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tesmyr {

namespace {

// Where an element can go without leaving the page's doctype behind it (which would put the
// page into quirks mode): after a byte order mark, white space, comments and the doctype.
qsizetype afterDoctype(const QByteArray &html)
{
    qsizetype at = html.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < html.size() && QChar::isSpace(uchar(html.at(at))))
            ++at;
        if (html.mid(at, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", at + 4);
            if (end < 0)
                return at;
            at = end + 3;
        } else if (html.mid(at, 9).toLower() == "<!doctype") {
            const qsizetype end = html.indexOf('>', at);
            if (end < 0)
                return at;
            at = end + 1;
        } else {
            return at;
        }
    }
}

} // namespace

BrowsingView::BrowsingView(QWidget *parent) : QWidget(parent), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("BrowsingView"));
    // The browser's control keeps the name the browser window gives its control.
    m_view->setObjectName(QStringLiteral("brwWebBrowser"));
    // Scripts may run, but a page cannot pop up windows of its own; the view's createWindow
    // already refuses them, this keeps scripts from trying.
    m_view->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, &BrowsingView::loadStarted);
    connect(m_view, &QWebEngineView::loadFinished, this, &BrowsingView::loadFinished);
    connect(m_view, &QWebEngineView::titleChanged, this, &BrowsingView::titleChanged);
}

void BrowsingView::load(const QUrl &url) { m_view->load(url); }
BrowsingView::~BrowsingView()
{
    if (!m_servedPage.isEmpty())
        PageStore::instance().removePage(m_servedPage);
}

// The engine refuses content handed over as data past about 2 MB and shows nothing. A page
// that large is served from memory under our page scheme instead, at an address mirroring its
// file's path, so relative addresses still find the files next to it. The scheme is local:
// pages from the web cannot reach it, as they cannot reach file: addresses.
void BrowsingView::setContent(const QByteArray &content, const QString &mimeType, const QUrl &address)
{
    if (content.size() <= largestDataContent) {
        m_view->setContent(content, mimeType, address);
        return;
    }
    QWebEngineProfile *profile = m_view->page()->profile();
    if (!profile->urlSchemeHandler(PageStore::scheme()))
        profile->installUrlSchemeHandler(PageStore::scheme(), new PageSchemeHandler(profile));
    static QAtomicInt lastView;
    if (!m_servedPage.isEmpty())
        PageStore::instance().removePage(m_servedPage);
    const QString host = QStringLiteral("view-%1").arg(lastView.fetchAndAddRelaxed(1) + 1);
    QByteArray served = content;
    if (address.isLocalFile()) {
        m_servedPage = PageStore::pageUrl(host, address.toLocalFile());
    } else {
        // Relative addresses of a page from the web resolve against its site, as they would
        // have with the page handed over as data.
        m_servedPage = PageStore::pageUrl(host, QStringLiteral("/page.html"));
        if (address.isValid() && !mimeType.startsWith(QLatin1String("text/plain")))
            served.insert(afterDoctype(served),
                          "<base href=\"" + address.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8() + "\">");
    }
    m_servedAddress = address;
    PageStore::instance().setPage(m_servedPage, served, mimeType.toLatin1());
    m_view->load(m_servedPage);
}
void BrowsingView::back() { m_view->back(); }
void BrowsingView::forward() { m_view->forward(); }
void BrowsingView::reload() { m_view->reload(); }
void BrowsingView::stop() { m_view->stop(); }
QUrl BrowsingView::url() const
{
    const QUrl shown = m_view->url();
    return !m_servedPage.isEmpty() && shown == m_servedPage ? m_servedAddress : shown;
}
QString BrowsingView::title() const { return m_view->title(); }

} // namespace tesmyr
