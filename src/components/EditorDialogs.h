#pragma once

#include <QVariant>

namespace tesmyr {

class HtmlEditor;

// The visual editor's own dialogs: find, hyperlink, image, element properties and font.
// Each asks the page for what is selected, shows a modal dialog and applies the answer
// through the editor, so the change lands in the page's undo history.
class EditorDialogs
{
public:
    explicit EditorDialogs(HtmlEditor *editor) : m_editor(editor) {}

    // Runs the dialog of a command code; the answer is whether something was applied.
    QVariant run(int code);

private:
    HtmlEditor *m_editor;
};

} // namespace tesmyr
