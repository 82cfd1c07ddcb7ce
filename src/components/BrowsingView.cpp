#include "components/BrowsingView.h"

#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tesmyr {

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
void BrowsingView::setContent(const QByteArray &content, const QString &mimeType, const QUrl &address)
{
    m_view->setContent(content, mimeType, address);
}
void BrowsingView::back() { m_view->back(); }
void BrowsingView::forward() { m_view->forward(); }
void BrowsingView::reload() { m_view->reload(); }
void BrowsingView::stop() { m_view->stop(); }
QUrl BrowsingView::url() const { return m_view->url(); }
QString BrowsingView::title() const { return m_view->title(); }

} // namespace tesmyr
