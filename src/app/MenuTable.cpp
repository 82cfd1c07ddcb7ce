/*
 * Holds the menu bar as constant data: a list of menus, each with an internal name, a caption and
 * its entries in order. Two file-local helpers build the entries, one for items and one for
 * separators, so that a row names its flags only when it differs from the plain case. The list is
 * made when it is first asked for and then handed out by reference, so every caller reads the same
 * table. Nothing here creates a widget or runs a command; an entry carries only its texts and its
 * starting flags.
 */
#include "app/MenuTable.h"

namespace tesmyr {

namespace {

using F = MenuItemSpec;

// The flags are a plain int because OR-ing values of the unscoped enum gives an int. Checkable |
// Checked is 4 | 8 = 12, the value the status bar item starts with, while the tools window item
// has only 4 and so starts unchecked.
MenuItemSpec item(const char *name, const char *caption, int flags = F::None)
{
    // The braces fill the struct by field order. Name and caption have the same type, so swapping
    // those two fields in MenuItemSpec would still compile and would silently exchange them in the
    // whole table. Only the pointers are stored, so both texts must outlive the table, as string
    // literals do.
    return {name, caption, flags};
}

// A separator has a name like an item, so that a single line can be told from the others, for
// example to show a hidden one later.
MenuItemSpec separator(const char *name, int flags = F::None)
{
    // The Separator flag is added to whatever the caller passes instead of being replaced by it.
    // The last separator before Exit passes Hidden and gets 1 | 2 = 3, so it starts hidden
    // together with the three items above it, which have empty captions; otherwise two lines would
    // stand next to each other.
    return {name, "-", F::Separator | flags};
}

} // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it or pointers into the table. They can't change it: state that varies while the program runs
// has to be kept elsewhere.
const QList<MenuSpec> &mainMenuTable()
{
    // A local static is built once, on the first call, and C++ makes that first call thread-safe.
    // The order of menus and entries is part of the data. An ampersand in a caption marks the
    // access key in Qt, so "Clos&e All" answers to E because C belongs to "&Close"; a new File
    // item needs a letter not yet taken there.
    static const QList<MenuSpec> table = {
        {"mnuFile",
         "&File",
         {
             item("mnuFileNew", "&New"),
             item("mnuFileOpen", "&Open..."),
             item("mnuFileClose", "&Close"),
             item("mnuFileCloseAll", "Clos&e All"),
             separator("mnuFileBar0"),
             item("mnuFileSave", "&Save"),
             item("mnuFileSaveAs", "Save &As..."),
             item("mnuFileSaveAll", "Save A&ll"),
             separator("mnuFileBar1"),
             item("mnuFileProperties", "Propert&ies"),
             separator("mnuFileBar2"),
             item("mnuFilePageSetup", "Page Set&up..."),
             item("mnuFilePrintPreview", "Print Pre&view"),
             item("mnuFilePrint", "&Print..."),
             separator("mnuFileBar3"),
             item("mnuFileSend", "Sen&d..."),
             separator("mnuFileBar4"),
             item("mnuFileMRU1", "", F::Hidden),
             item("mnuFileMRU2", "", F::Hidden),
             item("mnuFileMRU3", "", F::Hidden),
             separator("mnuFileBar5", F::Hidden),
             item("mnuFileExit", "E&xit"),
         }},
        {"mnuEdit",
         "&Edit",
         {
             item("mnuEditUndo", "&Undo"),
             item("mnuEditRedo", "&Redo"),
             separator("mnuEditBar0"),
             item("mnuEditCut", "Cu&t"),
             item("mnuEditCopy", "&Copy"),
             item("mnuEditPaste", "&Paste"),
             separator("mnuEditBar2"),
             item("mnuSelectAll", "Select &All"),
             separator("mnuEditBar3"),
             item("mnuFind", "Find"),
             separator("mnuEditBar1"),
         }},
        {"mnuView",
         "&View",
         {
             item("mnuViewStatusBar", "Status &Bar", F::Checkable | F::Checked),
             separator("mnuView0"),
             item("mnuToolsWindow", "Tools Window", F::Checkable),
             separator("mnuView1"),
             item("mnuShowBorders", "Show Borders"),
             item("mnuShowAll", "Document Details"),
             separator("mnuView2"),
             item("mnuViewRefresh", "&Refresh"),
             item("mnuViewOptions", "&Options..."),
             item("mnuViewWebBrowser", "&Web Browser"),
         }},
        {"mnuInsert",
         "&Insert",
         {
             item("mnuBreak", "Break"),
             item("mnuHorizontalLine", "Horizontal Line"),
             item("mnuInlineFrame", "Inline Frame"),
             item("mnuComment", "Comment"),
             separator("mnuInsert0"),
             item("mnuPicture", "Picture..."),
             item("mnuBookmark", "Bookmark"),
             item("mnuHyperlink", "Hyperlink"),
             separator("mnuInsert1"),
             item("mnuInsertHTML", "HTML Source"),
         }},
        {"mnuFormat",
         "F&ormat",
         {
             item("mnuFont", "&Font"),
             separator("mnuFont0"),
             item("mnuBold", "Bold"),
             item("mnuItalic", "Italic"),
             item("mnuUnderline", "Underline"),
             separator("mnuFont1"),
             item("mnuLeft", "Left"),
             item("mnuCenter", "Center"),
             item("mnuRight", "Right"),
             separator("mnuFont2"),
             item("mnuColor", "Color"),
             separator("mnuFont3"),
             item("mnuNumberedList", "Numbered List"),
             item("mnuBullets", "Bullets"),
             separator("mnuFont4"),
             item("mnuIndent", "Indent"),
             item("mnuOutdent", "Outdent"),
         }},
        {"mnuPosition",
         "&Postion",
         {
             item("mnuPositionAbsolutly", "Position Absolutly"),
             separator("mnuPositionAbsolutly0"),
             item("mnuBringForward", "Bring Forward"),
             item("mnuSendBackward", "Send Backward"),
             separator("mnuPositionAbsolutly1"),
             item("mnuBringToFront", "Bring To Front"),
             item("mnuSendToBack", "Send To Back"),
             separator("mnuPositionAbsolutly2"),
             item("mnuBringAboveText", "Bring Above Text"),
             item("mnuSendBelowText", "Send Below Text"),
             separator("mnuPositionAbsolutly3"),
             item("mnuLockElement", "Lock Element"),
             separator("mnuPositionAbsolutly4"),
             item("mnuSnapToGrid", "Snap to Grid"),
         }},
        {"mnuTable",
         "&Table",
         {
             item("mnuInsertTable", "&Insert Table"),
             separator("mnuInsertTable0"),
             item("mnuInsertRows", "Insert &Rows"),
             item("mnuInsertColumns", "Insert Columns"),
             item("mnuInsertCells", "Insert Cells"),
             separator("mnuInsertTable1"),
             item("mnuDeleteRows", "Delete Rows"),
             item("mnuDeleteColumns", "Delete Columns"),
             item("mnuDeleteCell", "Delete Cells"),
             separator("mnuInsertTable2"),
             item("mnuMergeCells", "&Merge Cells"),
             item("mnuSplitCells", "&Split Cell"),
         }},
        {"mnuTools",
         "&Tools",
         {
             item("mnuToolsOptions", "&Options..."),
         }},
        {"mnuWindow",
         "&Window",
         {
             item("mnuWindowNewWindow", "&New Window"),
             separator("mnuWindowBar0"),
             item("mnuWindowCascade", "&Cascade"),
             item("mnuWindowTileHorizontal", "Tile &Horizontal"),
             item("mnuWindowTileVertical", "Tile &Vertical"),
             item("mnuWindowArrangeIcons", "&Arrange Icons"),
         }},
        {"mnuHelp",
         "&Help",
         {
             item("mnuHelpContents", "&Contents"),
             item("mnuHelpSearchForHelpOn", "&Search For Help Online"),
             item("mnuOnlineSupport", "Support"),
             separator("mnuHelpBar0"),
             item("mnuHelpAbout", "&About "),
         }},
    };
    // Later calls come straight here and build nothing.
    return table;
}

} // namespace tesmyr
