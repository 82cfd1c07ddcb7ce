/*
 * Connects to the editors of documents as the registry announces them and writes caret and mouse
 * positions into four panels of the main window's status bar. Signals from the visual editor end
 * in showMousePosition or showClick, those from the source editor in showSourceCaret. Both editors
 * write the same panels, so the latest signal decides what stands there.
 */
#include "app/CaretStatus.h"

#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

#include "documents/Document.h"

#include <QPointer>

namespace tesmyr {

// Only announcements made after this point are heard; a document added earlier needs a direct call
// to watch.
CaretStatus::CaretStatus(MainWindow *window) : QObject(window), m_window(window)
{
    connect(window->registry(), &DocumentRegistry::documentAdded, this,
            [this](Document *document) { watch(document->window()); });
    // What the panel shows belongs to a document: it goes with it.
    connect(window->registry(), &DocumentRegistry::documentRemoved, this,
            [this] { m_window->statusBarPanels()->setPanelText(1, QString()); });
}

void CaretStatus::watch(DocumentWindow *document)
{
    if (!document)
        return;
    // The guard turns null when the window is destroyed, so the lambdas pass on no dangling
    // pointer. Each call connects anew: watching one window twice would double the work per
    // signal.
    QPointer<DocumentWindow> guard(document);
    connect(document->htmlEditor(), &HtmlEditor::mouseMoved, this, &CaretStatus::showMousePosition);
    connect(document->htmlEditor(), &HtmlEditor::clicked, this, [this, guard](int x, int y) {
        if (guard)
            showClick(guard, x, y);
    });
    connect(document->sourceEditor(), &SourceEditor::caretMoved, this, [this, guard] {
        if (guard)
            showSourceCaret(guard);
    });
}

QString CaretStatus::removeLineBreaks(const QString &text)
{
    QString result = text;
    result.remove(QStringLiteral("\r\n"));
    result.remove(QLatin1Char('\n'));
    result.remove(QLatin1Char('\r'));
    return result;
}

void CaretStatus::showMousePosition(int x, int y)
{
    StatusBar *bar = m_window->statusBarPanels();
    bar->setPanelText(2, QStringLiteral("X %1 ").arg(x));
    bar->setPanelText(3, QStringLiteral("Y %1 ").arg(y));
}

void CaretStatus::showClick(DocumentWindow *document, int x, int y)
{
    QPointer<DocumentWindow> guard(document);
    showMousePosition(x, y);
    // A preview: the whole of a big wrapper element would be the whole page.
    const QString element = removeLineBreaks(document->htmlEditor()->caretElementHtml(previewLength));
    // If the window was destroyed during caretElementHtml, panels 1 and 4 keep their text; the
    // mouse position is already written.
    if (!guard)
        return;
    StatusBar *bar = m_window->statusBarPanels();
    bar->setPanelText(1, element);
    bar->setPanelText(4, QStringLiteral("Char %1").arg(m_window->getDocCartLocation()));
}

void CaretStatus::showSourceCaret(DocumentWindow *document)
{
    const SourceEditor *source = document->sourceEditor();
    StatusBar *bar = m_window->statusBarPanels();
    bar->setPanelText(2, QStringLiteral("Line %1 ").arg(source->caretLine()));
    // Column 0 is shown as "Column 1"; the line and the position are shown as the editor gives
    // them.
    bar->setPanelText(3, QStringLiteral("Column %1 ").arg(source->caretColumn() + 1));
    // Markup from an earlier click in the visual editor does not belong beside a source position.
    bar->setPanelText(1, QString());
    bar->setPanelText(4, QStringLiteral(" Char %1 ").arg(source->caretPosition()));
}

} // namespace tesmyr
