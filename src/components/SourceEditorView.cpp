/*
 * Passes each input event to QScintilla first and then emits inputHandled(), so a listener sees
 * the caret and text as the event left them. The signal says only that handling ended, not that
 * the caret moved, so a listener has to compare with the position it last saw.
 */
#include "components/SourceEditorView.h"

namespace tesmyr {

SourceEditorView::SourceEditorView(QWidget *parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("SourceEditorView"));
}

void SourceEditorView::keyPressEvent(QKeyEvent *event)
{
    QsciScintilla::keyPressEvent(event);
    emit inputHandled();
}

void SourceEditorView::inputMethodEvent(QInputMethodEvent *event)
{
    QsciScintilla::inputMethodEvent(event);
    emit inputHandled();
}

void SourceEditorView::mousePressEvent(QMouseEvent *event)
{
    QsciScintilla::mousePressEvent(event);
    emit inputHandled();
}

void SourceEditorView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging extends the selection and takes the caret along, so moves count as well as press
    // and release.
    QsciScintilla::mouseMoveEvent(event);
    emit inputHandled();
}

void SourceEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    emit inputHandled();
}

void SourceEditorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QsciScintilla::mouseDoubleClickEvent(event);
    emit inputHandled();
}

void SourceEditorView::dropEvent(QDropEvent *event)
{
    QsciScintilla::dropEvent(event);
    emit inputHandled();
}

// The menu runs modally inside the base handler, so its undo, cut or paste is done on return.
void SourceEditorView::contextMenuEvent(QContextMenuEvent *event)
{
    QsciScintilla::contextMenuEvent(event);
    emit inputHandled();
}

} // namespace tesmyr
