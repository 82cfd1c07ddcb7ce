/*
 * Holds the command definitions as one constant table and finds rows in it by id, toolbar button
 * or menu item. The table is built at the first call of rows(), and two hash indexes, each built
 * at its own first use, map names to pointers into it. A lookup therefore hands out a row of the
 * shared table, not a copy, and null when nothing matches. CommandSet loops over rows() to show
 * states and calls find() to run a command, so a row added here takes part in both.
 */
#include "commands/CommandTable.h"

#include "components/EditCommand.h"

#include <QHash>

namespace tesmyr {

namespace {

namespace C = EditCommand;
using R = CommandRun;
using S = CommandStatus;

} // namespace

// The run and status columns are independent: Undo runs a handler, yet its Editor status and
// C::Undo code let CommandSet ask an editor whether it is available. The meaning of the code
// depends on the row: in View rows it is the number compared with the view mode, while PageCommand
// rows hold 0 and name their command in the last column. Rows that need neither leave both out.
// The id is a lookup key, and CommandSet names "HTML" itself, so renaming an id means changing the
// callers that pass it.
const QList<CommandRow> &CommandTable::rows()
{
    // id, toolbar, menu item, drop-down entry, shortcut, runs, status, code, page command
    static const QList<CommandRow> table = {
        // Files.
        {"New", "Toolbar2", "mnuFileNew", "", "Ctrl+N", R::Handler, S::Always},
        {"Open", "Toolbar2", "mnuFileOpen", "", "Ctrl+O", R::Handler, S::Always},
        {"Save", "Toolbar2", "mnuFileSave", "", "Ctrl+S", R::Handler, S::Always},
        {"SaveAs", "Toolbar2", "mnuFileSaveAs", "", "", R::Handler, S::Always},
        {"Download", "Toolbar2", "", "", "", R::Handler, S::Always},
        {"mnuFileClose", "", "mnuFileClose", "", "", R::Handler, S::WithDocument},
        {"mnuFileCloseAll", "", "mnuFileCloseAll", "", "", R::Handler, S::WithDocument},
        {"mnuFileSaveAll", "", "mnuFileSaveAll", "", "", R::Handler, S::WithDocument},
        {"mnuFileProperties", "", "mnuFileProperties", "", "", R::Handler, S::WithDocument},
        {"mnuFilePrintPreview", "", "mnuFilePrintPreview", "", "", R::Handler, S::WithDocument},
        {"mnuFileSend", "", "mnuFileSend", "", "", R::Handler, S::WithDocument},
        {"mnuFilePageSetup", "", "mnuFilePageSetup", "", "", R::Handler, S::Always},
        {"Print", "Toolbar2", "mnuFilePrint", "", "Ctrl+P", R::Handler, S::WithDocument},
        {"mnuFileExit", "", "mnuFileExit", "", "", R::Handler, S::Always},
        {"View", "Toolbar2", "", "", "", R::Handler, S::WithDocument},
        {"SpellCheck", "Toolbar2", "", "", "", R::Handler, S::SpellCheck},

        // Editing; in the source view these act on the source editor.
        {"Undo", "Toolbar2", "mnuEditUndo", "", "Ctrl+Z", R::Handler, S::Editor, C::Undo},
        {"Redo", "Toolbar2", "mnuEditRedo", "", "Ctrl+Y", R::Handler, S::Editor, C::Redo},
        {"Cut", "Toolbar2", "mnuEditCut", "", "Ctrl+X", R::Handler, S::Editor, C::Cut},
        {"Copy", "Toolbar2", "mnuEditCopy", "", "Ctrl+C", R::Handler, S::Editor, C::Copy},
        {"Paste", "Toolbar2", "mnuEditPaste", "", "Ctrl+V", R::Handler, S::Editor, C::Paste},
        {"mnuSelectAll", "", "mnuSelectAll", "", "Ctrl+A", R::Handler, S::WithDocument},
        {"Find", "Toolbar2", "mnuFind", "", "Ctrl+F", R::Code, S::Editor, C::FindText},

        // Insertion.
        {"Table", "Toolbar2", "mnuInsertTable", "", "", R::Handler, S::Editor, C::InsertTable},
        {"Image", "Toolbar2", "mnuPicture", "", "", R::Code, S::Editor, C::Image},
        {"Hyperlink", "Toolbar2", "mnuHyperlink", "", "", R::Code, S::Editor, C::Hyperlink},
        {"Form", "Toolbar2", "", "Form/Form", "", R::Handler, S::WithDocument},
        {"Properties", "Toolbar2", "", "", "", R::Code, S::Editor, C::Properties},
        {"mnuBreak", "", "mnuBreak", "", "", R::Handler, S::WithDocument},
        {"mnuHorizontalLine", "", "mnuHorizontalLine", "", "", R::Handler, S::WithDocument},
        {"mnuInlineFrame", "", "mnuInlineFrame", "", "", R::Handler, S::WithDocument},
        {"mnuComment", "", "mnuComment", "", "", R::Handler, S::WithDocument},
        {"mnuBookmark", "", "mnuBookmark", "", "", R::Handler, S::WithDocument},
        // The dialog opens with or without a document; without one it inserts nothing.
        {"mnuInsertHTML", "", "mnuInsertHTML", "", "", R::Handler, S::Always},

        // View switches and shared editor preferences.
        {"ShowAll", "Toolbar2", "mnuShowAll", "", "", R::Handler, S::ShowDetails},
        {"ShowBorders", "Toolbar2", "mnuShowBorders", "", "", R::Handler, S::ShowBorders},
        {"Normal", "Toolbar3", "", "", "", R::Handler, S::View, 1},
        {"HTML", "Toolbar3", "", "", "", R::Handler, S::View, 2},
        {"Preview", "Toolbar3", "", "", "", R::Handler, S::View, 3},
        {"Refresh", "Toolbar3", "mnuViewRefresh", "", "", R::Handler, S::WithDocument},
        {"Stop", "Toolbar3", "", "", "", R::Handler, S::WithDocument},

        // Formatting.
        {"mnuFont", "", "mnuFont", "", "", R::Code, S::Editor, C::Font},
        {"Bold", "Toolbar1", "mnuBold", "", "", R::Toggle, S::EditorLatched, C::Bold},
        {"Italic", "Toolbar1", "mnuItalic", "", "", R::Toggle, S::EditorLatched, C::Italic},
        {"Underline", "Toolbar1", "mnuUnderline", "", "", R::Toggle, S::EditorLatched, C::Underline},
        {"LeftJustify", "Toolbar1", "mnuLeft", "", "", R::Toggle, S::EditorLatched, C::JustifyLeft},
        {"Center", "Toolbar1", "mnuCenter", "", "", R::Toggle, S::EditorLatched, C::JustifyCenter},
        {"RightJustify", "Toolbar1", "mnuRight", "", "", R::Toggle, S::EditorLatched, C::JustifyRight},
        {"JustifyFull", "Toolbar1", "", "", "", R::PageCommand, S::PageCommand, 0, "JustifyFull"},
        {"SuperScript", "Toolbar1", "", "", "", R::PageCommand, S::PageCommand, 0, "Superscript"},
        {"SubScript", "Toolbar1", "", "", "", R::PageCommand, S::PageCommand, 0, "Subscript"},
        {"StrikeThrough", "Toolbar1", "", "", "", R::PageCommand, S::PageCommand, 0, "StrikeThrough"},
        {"Numbers", "Toolbar1", "mnuNumberedList", "", "", R::Toggle, S::EditorLatched, C::OrderList},
        {"Bullets", "Toolbar1", "mnuBullets", "", "", R::Toggle, S::EditorLatched, C::UnorderList},
        {"Outdent", "Toolbar1", "mnuOutdent", "", "", R::Toggle, S::EditorLatched, C::Outdent},
        {"Indent", "Toolbar1", "mnuIndent", "", "", R::Toggle, S::EditorLatched, C::Indent},
        {"Color", "Toolbar1", "mnuColor", "", "", R::Handler, S::EditorLatched, C::SetForeColor},
        {"BackColor", "Toolbar1", "", "", "", R::Handler, S::EditorLatched, C::SetBackColor},

        // Tables.
        {"InsertRows", "Toolbar3", "mnuInsertRows", "", "", R::Code, S::Editor, C::InsertRow},
        {"InsertColumns", "Toolbar3", "mnuInsertColumns", "", "", R::Code, S::Editor, C::InsertCol},
        {"InsertCells", "Toolbar3", "mnuInsertCells", "", "", R::Code, S::Editor, C::InsertCell},
        {"DeleteCells", "Toolbar3", "mnuDeleteCell", "", "", R::Code, S::Editor, C::DeleteCells},
        {"DeleteRows", "Toolbar3", "mnuDeleteRows", "", "", R::Code, S::Editor, C::DeleteRows},
        {"DeleteColumns", "Toolbar3", "mnuDeleteColumns", "", "", R::Code, S::Editor, C::DeleteCols},
        {"MergeCells", "Toolbar3", "mnuMergeCells", "", "", R::Code, S::Editor, C::MergeCells},
        {"SplitCells", "Toolbar3", "mnuSplitCells", "", "", R::Code, S::Editor, C::SplitCell},

        // Absolute positioning.
        {"PositionAbsolutely", "Toolbar3", "mnuPositionAbsolutly", "PositionAbsolutely/PositionAbsolutely", "",
         R::Code, S::Editor, C::MakeAbsolute},
        {"BringForward", "Toolbar3", "mnuBringForward", "PositionAbsolutely/BringForward", "", R::Code,
         S::Editor, C::BringForward},
        {"SendBackward", "Toolbar3", "mnuSendBackward", "PositionAbsolutely/SendBackward", "", R::Code,
         S::Editor, C::SendBackward},
        {"BringToFront", "Toolbar3", "mnuBringToFront", "PositionAbsolutely/BringToFront", "", R::Code,
         S::Editor, C::BringToFront},
        {"SendToBack", "Toolbar3", "mnuSendToBack", "PositionAbsolutely/SendToBack", "", R::Code, S::Editor,
         C::SendToBack},
        {"BringAboveText", "Toolbar3", "mnuBringAboveText", "PositionAbsolutely/BringAboveText", "", R::Code,
         S::Editor, C::BringAboveText},
        {"SendBelowText", "Toolbar3", "mnuSendBelowText", "PositionAbsolutely/SendBelowText", "", R::Code,
         S::Editor, C::SendBelowText},
        {"LockElement", "", "mnuLockElement", "PositionAbsolutely/LockElement", "", R::Code, S::Editor,
         C::LockElement},
        {"SnapToGrid", "Toolbar3", "mnuSnapToGrid", "", "", R::Handler, S::SnapToGrid},

        // Form fields.
        {"Textbox", "Toolbar3", "", "Form/Textbox", "", R::Handler, S::WithDocument},
        {"Textarea", "Toolbar3", "", "Form/Textarea", "", R::Handler, S::WithDocument},
        {"Checkbox", "Toolbar3", "", "Form/Checkbox", "", R::Handler, S::WithDocument},
        {"OptionButton", "Toolbar3", "", "Form/OptionButton", "", R::Handler, S::WithDocument},
        {"ListBox", "Toolbar3", "", "", "", R::Handler, S::WithDocument},
        {"DropDownBox", "Toolbar3", "", "Form/DropDownBox", "", R::Handler, S::WithDocument},
        {"PushButton", "Toolbar3", "", "Form/PushButton", "", R::Handler, S::WithDocument},
        {"HiddenData", "Toolbar3", "", "Form/HiddenData", "", R::Handler, S::WithDocument},
        {"Password", "Toolbar3", "", "Form/Password", "", R::Handler, S::WithDocument},
        {"SubmitButton", "Toolbar3", "", "Form/SubmitButton", "", R::Handler, S::WithDocument},
        {"ResetButton", "Toolbar3", "", "Form/ResetButton", "", R::Handler, S::WithDocument},
        {"ImageButton", "Toolbar3", "", "Form/ImageButton", "", R::Handler, S::WithDocument},
        {"AdvancedButton", "", "", "Form/AdvancedButton", "", R::Handler, S::WithDocument},
        {"FileUpload", "", "", "Form/FileUpload", "", R::Handler, S::WithDocument},

        // The main window and its helpers.
        {"mnuViewStatusBar", "", "mnuViewStatusBar", "", "", R::Handler, S::Always},
        {"mnuToolsWindow", "", "mnuToolsWindow", "", "", R::Handler, S::Always},
        {"mnuViewOptions", "", "mnuViewOptions", "", "", R::Handler, S::Always},
        {"mnuToolsOptions", "", "mnuToolsOptions", "", "", R::Handler, S::Always},
        {"mnuViewWebBrowser", "", "mnuViewWebBrowser", "", "", R::Handler, S::Always},
        {"mnuWindowNewWindow", "", "mnuWindowNewWindow", "", "", R::Handler, S::Always},
        {"mnuWindowCascade", "", "mnuWindowCascade", "", "", R::Handler, S::Always},
        {"mnuWindowTileHorizontal", "", "mnuWindowTileHorizontal", "", "", R::Handler, S::Always},
        {"mnuWindowTileVertical", "", "mnuWindowTileVertical", "", "", R::Handler, S::Always},
        {"mnuWindowArrangeIcons", "", "mnuWindowArrangeIcons", "", "", R::Handler, S::Always},
        {"mnuHelpContents", "", "mnuHelpContents", "", "", R::Handler, S::Always},
        {"mnuHelpAbout", "", "mnuHelpAbout", "", "", R::Handler, S::Always},
    };
    // The reference stays valid until program exit, because the table is a function static; being
    // const, it cannot grow and move its rows.
    return table;
}

// Matches the whole id, including case: "Bold" finds a row, "bold" gives null. Commands such as
// mnuFileClose use their menu name as id and are found here too. The result has to be tested
// before use, as bind() and run() do in CommandSet.
const CommandRow *CommandTable::find(const QString &id)
{
    // Calling rows() inside the initializer completes the table first, so at program exit this
    // index is destroyed before the rows it points to. The initializer runs once, even if several
    // threads make the first call together.
    static const QHash<QString, const CommandRow *> byId = [] {
        QHash<QString, const CommandRow *> index;
        // The loop variable has to be a reference: with a copy, &row would point to a local object
        // that is gone after the loop. insert() replaces an earlier entry, so ids must be unique;
        // of two rows with the same id only the later could be found, though a loop over rows()
        // would still see both.
        for (const CommandRow &row : rows())
            index.insert(QString::fromLatin1(row.id), &row);
        return index;
    }();
    // For a missing key value() returns a default-constructed pointer, which is null, and adds no
    // entry to the index.
    return byId.value(id);
}

// A button's key is the command id, so the hash finds the row and the toolbar only confirms it.
// forButton("Toolbar1", "Bold") returns the Bold row, while forButton("Toolbar3", "Bold") returns
// null although the command exists. A row has one toolbar column, so a command cannot be found on
// two toolbars.
const CommandRow *CommandTable::forButton(const QString &toolbar, const QString &key)
{
    const CommandRow *row = find(key);
    // The null test comes first, as an unknown key leaves no row whose toolbar could be read.
    return row && toolbar == QLatin1String(row->toolbar) ? row : nullptr;
}

// Menu names need an index of their own because they can differ from the id: mnuPicture leads to
// Image and mnuLeft to LeftJustify. The spelling must match the table letter for letter, as in
// mnuPositionAbsolutly.
const CommandRow *CommandTable::forMenuItem(const QString &name)
{
    // Built when a menu item is first looked up, separately from the id index; neither changes
    // afterwards, as the table is constant.
    static const QHash<QString, const CommandRow *> byMenu = [] {
        QHash<QString, const CommandRow *> index;
        // Testing the first character skips rows with an empty menu name. Without it they would
        // share the empty key, and a search for an empty name would return the last of them
        // instead of null. The column has to hold a string and not a null pointer, since it is
        // read here without a check.
        for (const CommandRow &row : rows())
            if (*row.menuItem)
                index.insert(QString::fromLatin1(row.menuItem), &row);
        return index;
    }();
    return byMenu.value(name);
}

} // namespace tesmyr
