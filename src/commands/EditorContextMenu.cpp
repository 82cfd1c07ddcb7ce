/*
 * Lays out the visual editor's context menu as parallel lists of texts and states, and turns a
 * chosen index back into an editor command. A right click reaches show(), which asks the editor
 * for its statuses, stores the resulting layout and hands the lists to the editor. The choice that
 * follows reaches choose(), which reads the index against that stored layout. build() and
 * choiceAt() must therefore agree on the order and length of the groups: the fixed items, the
 * positioning pair, the table group.
 */
#include "commands/EditorContextMenu.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

namespace tesmyr {

namespace C = EditCommand;

namespace {

constexpr int greyed = 2;

// The items every menu has, from index 0: text and command (0 for a separator).
struct FixedItem
{
    const char *text;
    int code;
};
// Seven entries, indexes 0 to 6. baseIndex in the layout is the index of the last one, so adding
// or removing an entry here means changing baseIndex as well.
constexpr FixedItem fixedItems[] = {
    {"Cut", C::Cut},     {"Copy", C::Copy}, {"Paste", C::Paste},  {"", 0},
    {"Select All", C::SelectAll}, {"", 0},  {"Font...", C::Font},
};

// The table group, after its leading separator.
constexpr FixedItem tableGroup[] = {
    {"", 0}, {"Insert Row", C::InsertRow}, {"Insert Column", C::InsertCol},
    {"", 0}, {"Delete Row", C::DeleteRows}, {"Delete Column", C::DeleteCols},
};

} // namespace

ContextMenuLayout ContextMenuLayout::build(const std::function<int(int code)> &status)
{
    ContextMenuLayout layout;
    layout.canPosition = C::isEnabled(status(C::MakeAbsolute));
    // The editor's readiness to send the element to the back is taken as the sign that it is
    // already positioned. It decides only the caption; the command run is the same either way.
    layout.isPositioned = C::isEnabled(status(C::SendToBack));
    layout.inTable = C::isEnabled(status(C::InsertRow));
    layout.positionItems = layout.canPosition ? 2 : 0;
    // Has to equal the length of tableGroup, since choiceAt() bounds its index into that array by
    // this number.
    layout.tableItems = layout.inTable ? 6 : 0;

    for (const FixedItem &item : fixedItems) {
        layout.texts << QString::fromLatin1(item.text);
        // A separator has code 0 and stops the test there, so the editor is never asked for the
        // status of command 0.
        layout.states << (item.code && !C::isEnabled(status(item.code)) ? greyed : 0);
    }
    if (layout.canPosition) {
        layout.texts << QString() << (layout.isPositioned ? QStringLiteral("Make 1D") : QStringLiteral("Make 2D"));
        layout.states << 0 << 0;
    }
    // Offered in the normal state even where the editor would refuse them: choosing one then
    // changes nothing.
    if (layout.inTable) {
        for (const FixedItem &item : tableGroup) {
            layout.texts << QString::fromLatin1(item.text);
            layout.states << 0;
        }
    }
    return layout;
}

std::optional<ContextMenuLayout::Choice> ContextMenuLayout::choiceAt(int index) const
{
    if (index >= 0 && index <= baseIndex) {
        const FixedItem &item = fixedItems[index];
        if (!item.code)
            return std::nullopt;
        // Only the font item asks the user; it opens the editor's font dialog.
        return Choice{item.code, item.code == C::Font ? C::PromptUser : C::DoDefault};
    }
    // The switch is the second of its two items; the separator at baseIndex + 1 matches no branch
    // and ends as no choice.
    if (canPosition && index == baseIndex + 2)
        return Choice{C::MakeAbsolute, C::DoDefault};
    // With the positioning pair the group starts at 6 + 2 + 1 = 9, so index 10 is Insert Row;
    // without it the group starts at 7 and Insert Row is index 8.
    const int tableStart = baseIndex + positionItems + 1;
    if (inTable && index >= tableStart && index < tableStart + tableItems) {
        const FixedItem &item = tableGroup[index - tableStart];
        if (item.code)
            return Choice{item.code, C::DoDefault};
    }
    return std::nullopt;
}

EditorContextMenu::EditorContextMenu(DocumentRegistry *registry, QObject *parent) : QObject(parent)
{
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        HtmlEditor *editor = window->htmlEditor();
        connect(editor, &HtmlEditor::showContextMenu, this, [this, editor] { show(editor); });
        connect(editor, &HtmlEditor::contextMenuAction, this,
                [this, editor](int index) { choose(editor, index); });
    });
}

void EditorContextMenu::show(HtmlEditor *editor)
{
    m_latest = ContextMenuLayout::build([editor](int code) { return editor->queryStatus(code); });
    editor->setContextMenu(m_latest.texts, m_latest.states);
}

void EditorContextMenu::choose(HtmlEditor *editor, int index)
{
    // Sent without asking the status again: the editor drops what it cannot do.
    if (const auto choice = m_latest.choiceAt(index))
        editor->execCommand(choice->code, choice->option);
}

} // namespace tesmyr
