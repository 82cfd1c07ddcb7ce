#include "components/EditorPage.h"

#include <QDebug>
#include <QWebEngineLoadingInfo>

namespace tesmyr {

EditorPage::EditorPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Every navigation reports its end here, the refused ones too (as stopped); only the end of
    // the load we let through is the editor's business.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || m_loading.isEmpty()
            || info.url() != m_loading)
            return;
        m_loading.clear();
        emit allowedLoadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
    });
}

void EditorPage::allowNavigation(const QUrl &url)
{
    m_allowed = url;
    m_loading.clear(); // whatever was loading gives way
}

bool EditorPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted;
    if (!m_allowed.isEmpty() && url == m_allowed) {
        m_allowed.clear();
        m_loading = url;
        return true;
    }
    // A server's redirect of the page we asked for belongs to that load. A refresh header or
    // <meta http-equiv="refresh"> comes as a redirect or reload too, but only once the page
    // has loaded, and would replace the page being edited (with a fresh copy, at best).
    if ((type == NavigationTypeRedirect || type == NavigationTypeReload) && !m_loading.isEmpty()) {
        m_loading = url;
        return true;
    }
    return false;
}

QWebEnginePage *EditorPage::createWindow(WebWindowType) { return nullptr; }

QStringList EditorPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) { return {}; }

void EditorPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                          int line, const QString &source)
{
    // Only our own layer can write here (page scripts never run), so its errors matter.
    if (level == ErrorMessageLevel)
        qWarning().noquote() << "editor layer:" << message << source << line;
}

} // namespace tesmyr
