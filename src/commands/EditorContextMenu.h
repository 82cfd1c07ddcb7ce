#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace tesmyr {

class DocumentRegistry;
class HtmlEditor;

// The items of the visual editor's context menu, laid out from the editor's statuses at the
// moment of the right click: the clipboard commands, Select All and Font always; a switch of
// absolute positioning where the element can be positioned; row and column items in a table.
struct ContextMenuLayout
{
    // What a chosen item runs: a command code and its option.
    struct Choice
    {
        int code = 0;
        int option = 0;
        bool operator==(const Choice &other) const { return code == other.code && option == other.option; }
    };

    static ContextMenuLayout build(const std::function<int(int code)> &status);

    // Nothing for a separator or an index outside the menu.
    std::optional<Choice> choiceAt(int index) const;
    // The index of the last item.
    int lastIndex() const { return baseIndex + positionItems + tableItems; }

    // Item texts (empty: a separator) and states (0 normal, 2 greyed), indexed alike.
    QStringList texts;
    QList<int> states;
    bool canPosition = false;
    bool isPositioned = false;
    bool inTable = false;
    int baseIndex = 6;
    int positionItems = 0;
    int tableItems = 0;
};

// Answers every visual editor's request for its context menu and runs the chosen item on
// that editor. One layout serves all editors: a choice is read against the latest request.
class EditorContextMenu : public QObject
{
    Q_OBJECT
public:
    EditorContextMenu(DocumentRegistry *registry, QObject *parent = nullptr);

    const ContextMenuLayout &latest() const { return m_latest; }

    // Both halves of one right click, for the editor `editor`.
    void show(HtmlEditor *editor);
    void choose(HtmlEditor *editor, int index);

private:
    ContextMenuLayout m_latest;
};

} // namespace tesmyr
