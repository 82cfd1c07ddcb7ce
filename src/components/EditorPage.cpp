#include "components/EditorPage.h"

#include <QDebug>

namespace tesmyr {

EditorPage::EditorPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
}

bool EditorPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted;
    if (type == NavigationTypeRedirect)
        return true; // only a navigation we let through can be redirected
    if (!m_allowed.isEmpty() && url == m_allowed) {
        m_allowed.clear();
        return true;
    }
    // A reload of what the editor itself loaded keeps the page as it is.
    return type == NavigationTypeReload && url == this->url();
}

QWebEnginePage *EditorPage::createWindow(WebWindowType) { return nullptr; }

void EditorPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                          int line, const QString &source)
{
    // Only our own layer can write here (page scripts never run), so its errors matter.
    if (level == ErrorMessageLevel)
        qWarning().noquote() << "editor layer:" << message << source << line;
}

} // namespace tesmyr
