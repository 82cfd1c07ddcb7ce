#pragma once

#include <QWebEnginePage>

namespace tesmyr {

// The page of a visual editor. It only goes where the editor sends it: links, form posts and
// page attempts to navigate or open windows are refused, whatever the mode. Its file fields
// are markup being edited, not fields to fill in: choosing one (a click, selecting it) opens
// no file dialog.
class EditorPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit EditorPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Lets the next main-frame navigation to this address through.
    void allowNavigation(const QUrl &url);

signals:
    // The load let through by allowNavigation has ended (after any redirects of its own).
    void allowedLoadFinished(bool ok);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    QUrl m_allowed;
    // The address the let-through load is at while it runs; only then may it be redirected.
    QUrl m_loading;
};

} // namespace tesmyr
