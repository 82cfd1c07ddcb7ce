/*
 * Holds the contents of three toolbars and the formatting combo boxes as constant tables, with no
 * widget code. Each function returns a reference to a static table that is built on its first call
 * and shared by later callers. A toolbar is a name and an ordered list of rows, and the row order
 * is the order of the entries. DropDown rows carry a nested menu list, and the formatting
 * toolbar's placeholder row is paired with the separate list of combo boxes at the end.
 */
#include "app/ToolbarTable.h"

namespace tesmyr {

namespace {

using K = ToolButtonSpec::Kind;

// A separator is a row of its own kind whose strings are empty but not null, so code that walks a
// table can read each field as a string without a null check. Test the kind, not the key, to
// recognise one here; only in the nested menus does an empty key mark a separator.
ToolButtonSpec sep() { return {"", K::Separator, "", "", ""}; }

} // namespace

// Each row gives key, kind, description, tool tip and picture, in that order. All the text fields
// have the same type, so the compiler will not notice two of them swapped. They often look alike
// but are separate: the "Download" row has the tool tip "Open URL", and the "View" row uses the
// picture "Preview". The key "View" is also the name under which ShellCommands registers its
// browser handler, so the two should be changed together.
const ToolbarSpec &standardToolbar()
{
    // Initialised once, on the first call, even if several threads arrive together. The reference
    // returned stays valid until the program shuts down, so callers may keep it or pointers into
    // it. The "Form" row is the only one here with a sixth value, its menu; the other rows fall
    // back to the empty default list. The first menu entry repeats the button's own key.
    static const ToolbarSpec spec = {
        "Toolbar2",
        {
            {"New", K::Button, "New", "New", "New"},
            {"Open", K::Button, "Open", "Open", "Open"},
            {"Save", K::Button, "Save", "Save", "Save"},
            {"SaveAs", K::Button, "Save As", "Save As", "SaveAs"},
            {"Download", K::Button, "Download", "Open URL", "Download"},
            sep(),
            {"Print", K::Button, "Print", "Print", "Print"},
            {"View", K::Button, "View", "View in Browser", "Preview"},
            {"SpellCheck", K::Button, "Spell Check", "Spell Check", "Spell"},
            {"Find", K::Button, "Find", "Find", "Find"},
            sep(),
            {"Cut", K::Button, "Cut", "Cut", "Cut"},
            {"Copy", K::Button, "Copy", "Copy", "Copy"},
            {"Paste", K::Button, "Paste", "Paste", "Paste"},
            sep(),
            {"Undo", K::Button, "Undo", "Undo", "Undo"},
            {"Redo", K::Button, "Redo", "Redo", "Redo"},
            sep(),
            {"Table", K::Button, "Table", "Insert Table", "Table"},
            {"Image", K::Button, "Image", "Insert Image", "Image"},
            {"Hyperlink", K::Button, "Hyperlink", "Insert Hyperlink", "Link"},
            {"Form",
             K::DropDown,
             "Form",
             "Insert Form",
             "Form",
             {
                 {"Form", "Form"},
                 {"", ""},
                 {"Textbox", "Textbox"},
                 {"Textarea", "Text Area"},
                 {"Checkbox", "Checkbox"},
                 {"OptionButton", "Option Button"},
                 {"DropDownBox", "Drop-Down Box"},
                 {"PushButton", "Push Button"},
                 {"AdvancedButton", "Advanced Button"},
                 {"ImageButton", "Picture"},
                 {"FileUpload", "File Upload"},
                 {"", ""},
                 {"HiddenData", "Hidden Data"},
                 {"Password", "Password"},
                 {"SubmitButton", "Submit Button"},
                 {"ResetButton", "Reset Button"},
             }},
            sep(),
            {"ShowAll", K::Button, "ShowAll", "Show All", "ShowAll"},
            {"ShowBorders", K::Button, "ShowBorders", "Show Borders", "ShowBorders"},
            sep(),
            {"Properties", K::Button, "Properties", "Properties", "Properties"},
        }};
    return spec;
}

// The "Style" row is a placeholder without a picture; formattingCombos() lists the controls that
// belong in its space. Keys and picture names differ in several rows, for example "Center" with
// "CenterJustify", "JustifyFull" with "FullJustify" and "Color" with "ForeColor", so a picture
// cannot be looked up by key. "Outdent" has an empty description, so only its tool tip carries a
// text.
const ToolbarSpec &formattingToolbar()
{
    static const ToolbarSpec spec = {
        "Toolbar1",
        {
            {"Style", K::Placeholder, "Style", "Style", ""},
            sep(),
            {"Bold", K::Button, "Bold", "Bold", "Bold"},
            {"Italic", K::Button, "Italic", "Italic", "Italic"},
            {"Underline", K::Button, "Underline", "Underline", "Underline"},
            sep(),
            // Every button tells what it does, also where the original layout had no tip.
            {"LeftJustify", K::Button, "Left Justify", "Left Justify", "LeftJustify"},
            {"Center", K::Button, "Center", "Center", "CenterJustify"},
            {"RightJustify", K::Button, "Right Justify", "Right Justify", "RightJustify"},
            {"JustifyFull", K::Button, "Justify Full", "Justify Full", "FullJustify"},
            sep(),
            {"SuperScript", K::Button, "Superscript", "Superscript", "SuperScript"},
            {"SubScript", K::Button, "Subscript", "Subscript", "SubScript"},
            {"StrikeThrough", K::Button, "Strike through", "Strike through", "StrikeThrough"},
            sep(),
            {"Numbers", K::Button, "Numbers", "Numbers", "Numbers"},
            {"Bullets", K::Button, "Bullets", "Bullets", "Bullets"},
            {"Outdent", K::Button, "", "Outdent", "Outdent"},
            {"Indent", K::Button, "Indent", "Indent", "Indent"},
            sep(),
            {"Color", K::Button, "Font Color", "Font Color", "ForeColor"},
            {"BackColor", K::Button, "Fill Color", "Fill Color", "BackColor"},
        }};
    return spec;
}

// The three view rows come first and are the only ones of kind Group. Keys are not unique across
// the tables: "BringForward" is both an entry of the "PositionAbsolutely" menu and a button of its
// own, and "Textbox" is a button here and an entry in the standard toolbar's "Form" menu. Code
// that searches by key must therefore know which toolbar or menu it means. Labels can differ
// between such twins: "ImageButton" reads "Picture" in that menu and "Image Button" here.
const ToolbarSpec &viewsToolbar()
{
    static const ToolbarSpec spec = {
        "Toolbar3",
        {
            {"Normal", K::Group, "Normal", "Normal", "Normal"},
            {"HTML", K::Group, "HTML", "HTML", "HTML"},
            {"Preview", K::Group, "Preview", "Preview", "Preview"},
            sep(),
            {"Refresh", K::Button, "Refresh", "Refresh", "Refresh"},
            {"Stop", K::Button, "Stop", "Stop", "Stop"},
            sep(),
            {"InsertRows", K::Button, "Insert Rows", "Insert Rows", "InsertRows"},
            {"InsertColumns", K::Button, "Insert Columns", "Insert Columns", "InsertColumns"},
            {"InsertCells", K::Button, "Insert Cells", "Insert Cells", "InsertCells"},
            sep(),
            {"DeleteCells", K::Button, "Delete Cells", "Delete Cells", "DeleteCells"},
            {"DeleteRows", K::Button, "DeleteRows", "Delete Rows", "DeleteRows"},
            {"DeleteColumns", K::Button, "Delete Columns", "Delete Columns", "DeleteColumns"},
            sep(),
            {"MergeCells", K::Button, "Merge Cells", "Merge Cells", "MergeCells"},
            {"SplitCells", K::Button, "Split Cells", "Split Cells", "SplitCells"},
            sep(),
            {"PositionAbsolutely",
             K::DropDown,
             "Position Absolutely",
             "Position Absolutely",
             "PositionAbsolutely",
             {
                 {"PositionAbsolutely", "Position Absolutley"},
                 {"", ""},
                 {"BringForward", "Bring Forward"},
                 {"SendBackward", "Send Backward"},
                 {"", ""},
                 {"BringToFront", "Bring To Front"},
                 {"SendToBack", "Send To Back"},
                 {"", ""},
                 {"BringAboveText", "Bring Above Text"},
                 {"SendBelowText", "Send Below Text"},
                 {"", ""},
                 {"LockElement", "Lock Element"},
             }},
            {"BringForward", K::Button, "Bring Forward", "Bring Forward", "BringForward"},
            {"SendBackward", K::Button, "Send Backward", "Send Backward", "SendBackward"},
            {"BringToFront", K::Button, "Bring To Front", "Bring To Front", "BringToFront"},
            {"SendToBack", K::Button, "Send To Back", "Send To Back", "SendToBack"},
            {"BringAboveText", K::Button, "Bring Above Text", "Bring Above Text", "BringAboveText"},
            {"SendBelowText", K::Button, "Send Below Text", "Send Below Text", "SendBelowText"},
            {"SnapToGrid", K::Button, "Snap to Grid", "Snap to Grid", "SnapToGrid"},
            sep(),
            {"Textbox", K::Button, "Textbox", "Textbox", "Textbox"},
            {"Textarea", K::Button, "Textarea", "Textarea", "Textarea"},
            {"Checkbox", K::Button, "Checkbox", "Checkbox", "Checkbox"},
            {"OptionButton", K::Button, "Option Button", "Option Button", "OptionButton"},
            {"ListBox", K::Button, "ListBox", "ListBox", "ListBox"},
            {"DropDownBox", K::Button, "Drop Down Box", "Drop Down Box", "DropDown"},
            {"PushButton", K::Button, "Push Button", "Push Button", "PushButton"},
            {"HiddenData", K::Button, "Hidden Data", "Hidden Data", "HiddenData"},
            {"Password", K::Button, "Password", "Password", "Password"},
            {"SubmitButton", K::Button, "Submit Button", "Submit Button", "SubmitButton"},
            {"ResetButton", K::Button, "Reset Button", "Reset Button", "ResetButton"},
            {"ImageButton", K::Button, "Image Button", "Image Button", "ImageButton"},
        }};
    return spec;
}

// The widths add up to 1650 + 2355 + 855 = 4860 twips, which leaves 140 of the placeholder's 5000;
// widening a box by more than that needs a wider placeholder too. At 15 twips to the pixel the
// boxes are 110, 157 and 57 pixels wide. Each entry fills in either a tool tip or a description:
// "StyleCombo" has no tip, so its description supplies the name.
const QList<ComboSpec> &formattingCombos()
{
    static const QList<ComboSpec> combos = {
        {"StyleCombo", "", "Paragraph Format", 1650},
        {"FontCombo", "Font", "", 2355},
        {"FontSizeCombo", "Font size", "", 855},
    };
    return combos;
}

} // namespace tesmyr
