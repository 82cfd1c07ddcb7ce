#pragma once

#include <QMdiSubWindow>
#include <optional>

namespace tesmyr {

class DocumentHost;
class HtmlEditor;
class SourceEditor;

// frmDocument: one page in two editors lying on top of each other, the visual editor and the
// source editor; exactly one of them is visible.
class DocumentWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    // How long a window's load waits for its visual editor before it reports a failure.
    static constexpr int readyTimeoutMs = 60000;

    explicit DocumentWindow(DocumentHost *host, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    // Configures both editors, loads the new-page template and waits until the visual editor
    // is ready. Shows the error message and returns false when a step fails. A window whose
    // file's text follows at once skips the template: loading a page only to replace it
    // would cost a whole page load.
    bool load(bool withTemplate = true);

    HtmlEditor *htmlEditor() const { return m_html; }
    SourceEditor *sourceEditor() const { return m_source; }

    // The document number; empty until the creator registers the window.
    std::optional<int> number() const { return m_number; }
    void setNumber(int number) { m_number = number; }

    static QString buildNewPageTemplate();
    static QString errorText(int number, const QString &description);

    // False from the start of any window's load until the next document-complete event of any
    // visual editor.
    static bool editorReady() { return s_editorReady; }
    static void setEditorReady(bool ready) { s_editorReady = ready; }

    // The window state as stored: 0 normal, 1 minimized, 2 maximized.
    int stateNumber() const;
    void applyStateNumber(int state);
    // The toolbar buttons a document window makes available when it loads.
    void enableDocumentButtons();
    // Leaves the visual editor in editing mode, whatever the page's load set.
    void editPage();

signals:
    void unloading(tesmyr::DocumentWindow *window);
    // The visual editor completed a page; raised before the process-wide ready flag is set,
    // so handlers can tell a window's first page from later ones.
    void documentCompleted(tesmyr::DocumentWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void configureEditors();
    void layoutEditors();
    void writeWindowState();

    DocumentHost *m_host;
    QWidget *m_body = nullptr;
    HtmlEditor *m_html = nullptr;
    SourceEditor *m_source = nullptr;
    std::optional<int> m_number;
    bool m_unloaded = false;
    static bool s_editorReady;
};

} // namespace tesmyr
