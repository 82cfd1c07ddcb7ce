#pragma once

#include "commands/CommandTable.h"
#include "documents/ViewMode.h"

#include <QHash>
#include <QObject>
#include <functional>

class QAction;

namespace tesmyr {

class DocumentHost;
class HtmlEditor;
class SourceEditor;

// The commands of the command table, each with every place it is offered (toolbar button,
// menu item, drop-down entry). All places of a command run the same code and always show
// the same enabled and pressed state, because only the command sets them.
class CommandSet : public QObject
{
    Q_OBJECT
public:
    explicit CommandSet(DocumentHost *host, QObject *parent = nullptr);

    // One more place of a command: choosing it runs the command.
    void bind(const QString &id, QAction *action);
    QList<QAction *> places(const QString &id) const { return m_places.value(id); }
    // The code a Handler command runs; replaces an earlier one.
    void setHandler(const QString &id, std::function<void()> handler);
    void run(const QString &id);
    // The keyboard goes to the view the active document shows.
    void giveKeyboardToPage();

    void setEnabled(const QString &id, bool enabled);
    void setPressed(const QString &id, bool pressed);
    bool isEnabled(const QString &id) const;
    bool isPressed(const QString &id) const;

    // No document, or one that is busy loading or saving: only what works without one.
    void showNoDocument();
    // A document was opened: its commands are available.
    void showDocumentOpen();
    // The view of the active document.
    void showViewMode(ViewMode mode);
    // A document that is not a web page has only its source view.
    void setVisualViewsAvailable(bool available);
    // The states that follow the editors: commands of the active editor, and the shared
    // preferences of the editor that raised the change (none: they stay as they are).
    // With `source` set, the active document shows its source view: the editing commands follow
    // the source editor, and the visual editor's own commands are not available.
    void refresh(HtmlEditor *active, HtmlEditor *raising, SourceEditor *source = nullptr);

private:
    void runRow(const CommandRow &row);
    // A page command's state as the editor reports it (none: off).
    void showPageCommand(const CommandRow &row, HtmlEditor *editor);
    // The pressed state of the shared editor preferences.
    void showPreferences();
    HtmlEditor *activeEditor() const;

    DocumentHost *m_host;
    QHash<QString, QList<QAction *>> m_places;
    QHash<QString, std::function<void()>> m_handlers;
};

} // namespace tesmyr
