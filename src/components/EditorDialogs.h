#pragma once

#include "components/ElementHandle.h"
#include "components/FindDialog.h"
#include "components/FontDialog.h"
#include "components/HyperlinkDialog.h"
#include "components/ImageDialog.h"
#include "components/PropertiesDialog.h"

#include <QPointer>
#include <QVariant>

namespace tesmyr {

class HtmlEditor;

// An element of the page as the properties dialog edits it.
struct ElementData
{
    ElementHandle handle;
    // Its place in document order when it was read.
    int sourceIndex = -1;
    QString tagName;
    ElementAttributes attributes;
};

// The visual editor's own dialogs: find, hyperlink, image, element properties and font.
// Each asks the page for what is selected, shows a modal dialog and applies the answer
// through the editor, so the change lands in the page's undo history.
class EditorDialogs
{
public:
    explicit EditorDialogs(HtmlEditor *editor) : m_editor(editor) {}

    // Runs the dialog of a command code; the answer is whether something was applied
    // (for find: whether something was found).
    QVariant run(int code);

    // --- What the dialogs start from ------------------------------------------------------
    static FindOptions currentFind(HtmlEditor *editor);
    // The link at the selection, href empty when there is none.
    static LinkData currentLink(HtmlEditor *editor);
    // The selected image's attributes; all empty when no image is selected.
    static ImageData currentImage(HtmlEditor *editor);
    // The selected element, or the one holding the caret; a null handle when there is none.
    static ElementData currentElement(HtmlEditor *editor);
    static FontData currentFont(HtmlEditor *editor);

    // --- What they apply ------------------------------------------------------------------
    static bool findNext(HtmlEditor *editor, const FindOptions &options);
    // Links the selection (or inserts a link at the caret) or edits the link there;
    // an empty href removes the link.
    static bool applyLink(HtmlEditor *editor, const LinkData &link);
    // Edits the selected image or inserts a new one; empty fields remove their attribute.
    static bool applyImage(HtmlEditor *editor, const ImageData &image);
    // Writes the difference between two attribute lists of an element: true when there was
    // one and all of it was written.
    static bool applyAttributes(HtmlEditor *editor, ElementHandle element,
                                const ElementAttributes &before, const ElementAttributes &after);
    // Applies the parts present; false when there are none.
    static bool applyFont(HtmlEditor *editor, const FontData &font);

private:
    bool runFind();
    bool runLink();
    bool runImage();
    bool runProperties();
    bool runFont();
    QWidget *owner() const;

    QPointer<HtmlEditor> m_editor;
};

} // namespace tesmyr
