#pragma once

#include <QList>
#include <QString>

namespace tesmyr {

// What a command runs when chosen from any of its places (toolbar button, menu item,
// drop-down entry).
enum class CommandRun {
    // The editor command of `code`, sent only while the editor reports it available.
    Code,
    // The editor command of `code`, sent at once; the button then shows the new pressed state.
    Toggle,
    // The page's own command `pageCommand`; the button then shows its new state.
    PageCommand,
    // The handler that a controller registered for the command's id.
    Handler,
};

// When a command is available, and what its pressed state follows.
enum class CommandStatus {
    // With or without a document.
    Always,
    // While a document is open.
    WithDocument,
    // The visual editor's status of `code`.
    Editor,
    // The same, pressed while the editor reports the command latched.
    EditorLatched,
    // The page's state of `pageCommand`, pressed by its value.
    PageCommand,
    // A view of the document; pressed while it is the one shown.
    View,
    // Shared editor preferences: available with a document, pressed while on.
    ShowBorders,
    ShowDetails,
    SnapToGrid,
    SpellCheck,
};

// One command, declared once: every place it is offered and everything it does.
struct CommandRow {
    // Unique. The button key where the command has a toolbar button, else the menu item's
    // name.
    const char *id;
    // "Toolbar1", "Toolbar2" or "Toolbar3" with the button key `id`; empty without a button.
    const char *toolbar;
    // The menu item's object name; empty without one.
    const char *menuItem;
    // "<button key>/<entry key>": an entry of a toolbar button's drop-down menu; or empty.
    const char *dropEntry;
    const char *shortcut;
    CommandRun run;
    CommandStatus status;
    // The editor command code; for a view, the number of its view mode.
    int code = 0;
    const char *pageCommand = "";
};

class CommandTable
{
public:
    static const QList<CommandRow> &rows();
    // Null for an unknown id.
    static const CommandRow *find(const QString &id);
    // The row offered by that toolbar button or menu item; null when none is.
    static const CommandRow *forButton(const QString &toolbar, const QString &key);
    static const CommandRow *forMenuItem(const QString &name);
};

} // namespace tesmyr
