#pragma once

#include <Qsci/qsciscintilla.h>

namespace tesmyr {

// The QScintilla view inside SourceEditor; only SourceEditor uses it. Scintilla reports caret
// moves when it next paints, which a hidden or not yet repainted view never does, so the view
// also says when it has finished handling any input that may move the caret.
class SourceEditorView : public QsciScintilla
{
    Q_OBJECT

public:
    explicit SourceEditorView(QWidget *parent = nullptr);

signals:
    void inputHandled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace tesmyr
