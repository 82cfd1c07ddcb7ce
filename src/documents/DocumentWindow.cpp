/*
 * Builds a document's window around a visual and a source editor, loads it, and reports when it
 * closes. load applies the stored window state and preferences, puts the new-page template into
 * the visual editor and runs events until the ready flag is set, the window is gone or the time is
 * up. That flag is shared by all windows, so loads that overlap affect each other. Size and state
 * changes write the window state back to the settings, and closing asks the host first and then
 * raises unloading once.
 */
#include "documents/DocumentWindow.h"
#include "core/Icons.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "core/EventWait.h"
#include "core/Twips.h"
#include "documents/DocumentHost.h"
#include "documents/EditorPreferences.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStackedLayout>
#include <cstdlib>

namespace tesmyr {

// Starts true because no load is under way yet.
bool DocumentWindow::s_editorReady = true;

namespace {

// Why a step of the load failed, with a number for the message.
struct LoadError
{
    int number;
    QString description;
};

const LoadError notReady{-2147467259, QStringLiteral("The visual editor did not finish loading the page.")};

} // namespace

DocumentWindow::DocumentWindow(DocumentHost *host, QWidget *parent) : QMdiSubWindow(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(Icons::icon(QStringLiteral("WebFile")));
    m_body = new QWidget(this);
    auto *stack = new QStackedLayout(m_body);
    // In this mode the layout does not hide the page that is not current, so which editor is seen
    // depends on the explicit show and hide calls.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    // A prepared editor is used when one is at hand; a null result means a new one is built here.
    m_html = HtmlEditor::takePrepared(m_body);
    if (!m_html)
        m_html = new HtmlEditor(m_body);
    m_source = new SourceEditor(m_body);
    m_source->setObjectName(QStringLiteral("SourceEditor1"));
    stack->addWidget(m_source);
    stack->addWidget(m_html);
    // Both editors stay hidden until load shows the visual one.
    m_source->hide();
    m_html->hide();
    setWidget(m_body);
    resize(Twips::toPixelsX(9735, this), Twips::toPixelsY(7680, this));

    connect(m_html, &HtmlEditor::documentComplete, this, [this] {
        emit documentCompleted(this);
        s_editorReady = true;
    });
}

// Covers a window destroyed without an accepted close. The editors still exist at this point,
// since the base class destructors delete the children later.
DocumentWindow::~DocumentWindow()
{
    if (!m_unloaded)
        emit unloading(this);
}

QString DocumentWindow::buildNewPageTemplate()
{
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title> new document </title>"),
        QStringLiteral("<meta name=\"generator\" content=\"Vostrel Tesmyr 0.5\">"),
        QStringLiteral("<meta name=\"ProgID\" content=\"%1\">").arg(Setting::ProgID.value()),
        QStringLiteral("<meta name=\"author\" content=\"\">"),
        QStringLiteral("<meta name=\"keywords\" content=\"\">"),
        QStringLiteral("<meta name=\"description\" content=\"\">"),
        // New pages are saved as UTF-8 and say so, so that any browser reads them right.
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body>"),
        QString(),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // The lines are joined with CR LF and without a final line break; the two empty strings give
    // the blank lines around the body tag.
    return lines.join(QStringLiteral("\r\n"));
}

QString DocumentWindow::errorText(int number, const QString &description)
{
    // Widened before the sign is dropped, because the absolute value of the smallest int does not
    // fit an int. For example, -2147467259 is shown as 2147467259.
    return QStringLiteral("Error loading the dhtml editor. Error number: ") +
           QString::number(std::llabs(static_cast<long long>(number))) + QStringLiteral(". ") + description;
}

int DocumentWindow::stateNumber() const
{
    // Tested first, so a window that is both minimized and maximized counts as 1.
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void DocumentWindow::applyStateNumber(int state)
{
    if (state == 1)
        showMinimized();
    else if (state == 2)
        showMaximized();
    else
        showNormal();
}

bool DocumentWindow::load(bool withTemplate)
{
    // The wait below runs events, and one of them may close and delete this window, so members may
    // be touched afterwards only if this pointer still holds.
    QPointer<DocumentWindow> self(this);
    const auto fail = [this](const LoadError &error) {
        m_host->showMessage(errorText(error.number, error.description));
        return false;
    };
    // Cleared before the page is set, so that a completion raised while setting it is not lost.
    s_editorReady = false;
    // A window minimized once must not make every later document open as an icon.
    const int stored = Setting::WindowState.value();
    // A stored 1 is applied as 0, while 0 and 2 pass unchanged. The value is read beforehand
    // because showing the window can run the handlers that write it back.
    applyStateNumber(stored == 1 ? 0 : stored);
    EditorPreferences::current().reload();
    m_source->hide();
    m_html->show();
    EditorPreferences::current().applyTo(m_html);
    configureEditors();
    // A new page has no file yet, shows its scroll bars and is edited, not browsed.
    m_html->stop();
    if (withTemplate)
        m_html->setDocumentHtml(buildNewPageTemplate());
    m_html->setShowScrollBars(true);
    m_html->setDocumentFile(QString());
    m_html->setBrowseMode(false);
    enableDocumentButtons();
    // Returns without waiting: the flag stays false until some editor completes a page or
    // setEditorReady is called.
    if (!withTemplate)
        return true;
    // Any window's editor may set the flag, as a nested load's editor does for this one.
    waitForEvents([&] { return !self || s_editorReady; }, readyTimeoutMs);
    // Must come before the next check, because fail reaches the host through this window. A window
    // closed during the wait gives false without a message.
    if (!self)
        return false;
    if (!s_editorReady)
        return fail(notReady);
    return true;
}

void DocumentWindow::configureEditors()
{
    m_source->setLexerFile(QStringLiteral("lexer.xml"));
    m_source->setAutoIndent(true);
    m_source->setLexerName(QStringLiteral("HTML"));
    m_source->setFolding(true);
    m_source->setHighlightCurrentLine(true);
}

void DocumentWindow::editPage()
{
    // Passing through browse mode makes the second call a real change of mode even if the editor
    // was already in editing mode.
    m_html->setBrowseMode(true);
    m_html->setBrowseMode(false);
}

void DocumentWindow::enableDocumentButtons()
{
    m_host->enableDocumentCommands();
}

void DocumentWindow::writeWindowState()
{
    // While the host is minimized the stored state is left as it was.
    if (m_host->isHostMinimized())
        return;
    // Rewriting the same value on every step of a drag would only cost file writes; the
    // store is compared, not this window's last write, since other windows write it too.
    const int state = stateNumber();
    if (Setting::WindowState.read() == state)
        return;
    Setting::WindowState.write(state);
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    writeWindowState();
}

void DocumentWindow::changeEvent(QEvent *event)
{
    // The base class handles the event first, and the state is read after that.
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        writeWindowState();
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // A refusal leaves the window open and unannounced. Once unloading was raised, the host is not
    // asked again.
    if (!m_unloaded && m_host && !m_host->mayClose(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // Set after the base class has run, so its answer does not decide whether the close goes
    // through.
    event->accept();
    if (!m_unloaded) {
        // Set before the signal, so that neither a close from within a handler nor the destructor
        // announces the window twice.
        m_unloaded = true;
        emit unloading(this);
    }
}

} // namespace tesmyr
