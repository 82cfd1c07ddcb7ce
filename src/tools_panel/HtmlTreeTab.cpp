#include "tools_panel/HtmlTreeTab.h"

#include "components/HtmlEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentWindow.h"
#include "tools_panel/ElementTreeModel.h"
#include "tools_panel/ToolsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>

namespace tesmyr {

namespace {

// The hourglass for as long as it lives.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

HtmlTreeTab::HtmlTreeTab(ToolsPanel *panel, DocumentHost *host, QObject *parent)
    : QObject(parent), m_panel(panel), m_host(host), m_view(panel->domTree()),
      m_model(new ElementTreeModel(this)), m_followUp(new QTimer(this))
{
    m_view->setModel(m_model);
    // Every row is one line of text: the view need not measure tens of thousands of them.
    m_view->setUniformRowHeights(true);
    // A double click does what a single click does, nothing more.
    m_view->setExpandsOnDoubleClick(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);

    // Edits come in bursts; the tree catches up once the events of a burst have run.
    m_followUp->setSingleShot(true);
    m_followUp->setInterval(0);
    connect(m_followUp, &QTimer::timeout, this, &HtmlTreeTab::catchUp);

    connect(panel, &ToolsPanel::refreshTreeClicked, this, &HtmlTreeTab::refresh);
    connect(panel, &ToolsPanel::expandAllClicked, this, &HtmlTreeTab::onExpandAllClicked);
    connect(panel, &ToolsPanel::attributesClicked, this, &HtmlTreeTab::onAttributesClicked);
    connect(m_view, &QTreeView::clicked, this, &HtmlTreeTab::onNodeClicked);
}

HtmlEditor *HtmlTreeTab::editor() const { return m_editor; }

bool HtmlTreeTab::expandAll() const { return ToolsPanel::checkValue(m_panel->expandAllBox()) != 0; }

// A greyed box counts as unchecked.
bool HtmlTreeTab::showAttributes() const { return ToolsPanel::checkValue(m_panel->attributesBox()) == 1; }

void HtmlTreeTab::refresh() { rebuildActive(); }

bool HtmlTreeTab::rebuildActive()
{
    DocumentWindow *window = m_host->activeDocument();
    if (!window)
        return false;
    BusyCursor busy;
    return updateDocTree(window->htmlEditor());
}

bool HtmlTreeTab::updateDocTree(HtmlEditor *editor)
{
    QPointer<HtmlEditor> guard(editor);
    const quint64 rebuild = ++m_rebuilds;
    // A page still loading is waited for; anything may run meanwhile.
    if (!editor->waitUntilReady() || !guard)
        return false;
    const bool attributes = showAttributes();
    const std::optional<ElementOutline> outline = editor->elementOutline({}, attributes);
    // A rebuild asked for while this one waited knows the page better.
    if (!guard || !outline || rebuild != m_rebuilds)
        return false;
    follow(editor);
    m_page = editor->pageNumber();
    // The changes that came while the page was asked are in the outline already.
    m_changes.clear();
    if (!m_model->reset(*outline, attributes))
        return false;
    applyExpansion();
    return true;
}

void HtmlTreeTab::applyExpansion()
{
    if (expandAll())
        m_view->expandAll();
    else
        m_view->collapseAll();
    const QModelIndex first = m_model->index(0, 0);
    if (first.isValid())
        m_view->scrollTo(first);
}

void HtmlTreeTab::clear()
{
    m_followUp->stop();
    follow(nullptr);
    m_page = 0;
    ++m_rebuilds;
    m_model->clear();
}

void HtmlTreeTab::follow(HtmlEditor *editor)
{
    if (m_editor == editor)
        return;
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        // Its page need not tell anybody about its elements any more.
        m_editor->unwatchElements();
    }
    m_changes.clear();
    m_editor = editor;
    if (!editor)
        return;
    connect(editor, &HtmlEditor::elementsChanged, this, &HtmlTreeTab::onElementsChanged);
    connect(editor, &HtmlEditor::documentComplete, this, &HtmlTreeTab::onDocumentComplete);
}

void HtmlTreeTab::onExpandAllClicked()
{
    if (!m_host->activeDocument())
        return;
    // A rebuild that got through has set every node already; one that failed left the old
    // nodes, which the box now opens or closes.
    if (!rebuildActive()) {
        BusyCursor busy;
        applyExpansion();
    }
}

void HtmlTreeTab::onAttributesClicked()
{
    if (m_host->activeDocument())
        refresh();
}

void HtmlTreeTab::onNodeClicked(const QModelIndex &index)
{
    if (!m_host->activeDocument())
        return;
    // The element the node was made for, in the page the tree shows.
    const ElementHandle element = m_model->handleAt(index);
    if (m_editor && !element.isNull())
        m_editor->selectElement(element);
}

bool HtmlTreeTab::updatePending() const
{
    // A state older than the tree's outline may still be on its way; it is no change.
    return m_editor
           && (!m_changes.isEmpty() || m_editor->pageNumber() != m_page
               || m_editor->state().elementsVersion > m_model->version());
}

void HtmlTreeTab::onElementsChanged(const ElementChanges &changes)
{
    m_changes.append(changes);
    m_followUp->start();
}

void HtmlTreeTab::onDocumentComplete()
{
    // Another page took the place of the one shown: none of its nodes reaches anything now.
    m_followUp->start();
}

void HtmlTreeTab::catchUp()
{
    if (m_updating) {
        // Asked again while the page answers the last request: once more afterwards.
        m_again = true;
        return;
    }
    {
        const QScopedValueRollback<bool> updating(m_updating, true);
        followEdits();
    }
    if (std::exchange(m_again, false) && updatePending())
        m_followUp->start();
}

void HtmlTreeTab::followEdits()
{
    if (!updatePending() || m_editor->isBusy())
        return;
    QPointer<HtmlEditor> editor = m_editor;
    if (editor->pageNumber() != m_page) {
        updateDocTree(editor);
        return;
    }
    const quint64 rebuilds = m_rebuilds;
    const bool attributes = m_model->showsAttributes();
    const auto fetch = [&](const QList<ElementHandle> &roots) -> std::optional<ElementOutline> {
        return editor ? editor->elementOutline(roots, attributes) : std::nullopt;
    };
    // Later changes move the rows of earlier new nodes.
    QList<QPersistentModelIndex> inserted;
    bool followed = true;
    while (followed && !m_changes.isEmpty()) {
        const ElementChanges changes = m_changes.takeFirst();
        // Changes the tree already has, from before its last rebuild.
        if (changes.version <= m_model->version())
            continue;
        QList<QModelIndex> added;
        followed = m_model->apply(changes, fetch, &added);
        // A rebuild that ran while the page was asked is newer than these changes.
        if (!editor || rebuilds != m_rebuilds)
            return;
        for (const QModelIndex &index : std::as_const(added))
            inserted.append(index);
    }
    // Changes that never came (an unanswered request) leave a gap only a rebuild closes.
    if (!followed || editor->state().elementsVersion > m_model->version()) {
        updateDocTree(editor);
        return;
    }
    if (!expandAll())
        return;
    // A node that had no children was never opened (the model tells the view that it has
    // none); it opens with its first ones.
    QHash<QModelIndex, int> insertedUnder;
    for (const QPersistentModelIndex &root : std::as_const(inserted))
        if (root.isValid())
            ++insertedUnder[root.parent()];
    // Nodes below a closed one are only marked open; opening each new subtree's root last
    // lays the subtree out once.
    for (const QPersistentModelIndex &root : std::as_const(inserted)) {
        if (!root.isValid())
            continue;
        QList<QModelIndex> pending{root};
        QList<QModelIndex> parents;
        const QModelIndex parent = root.parent();
        if (parent.isValid() && !m_view->isExpanded(parent)
            && insertedUnder.value(parent) == m_model->rowCount(parent))
            parents.append(parent);
        while (!pending.isEmpty()) {
            const QModelIndex index = pending.takeLast();
            if (!m_model->hasChildren(index))
                continue;
            parents.append(index);
            for (int row = 0; row < m_model->rowCount(index); ++row)
                pending.append(m_model->index(row, 0, index));
        }
        for (auto it = parents.crbegin(); it != parents.crend(); ++it)
            m_view->expand(*it);
    }
}

bool HtmlTreeTab::selectElement(const HtmlEditor *editor, ElementHandle element)
{
    if (!editor || editor != m_editor)
        return false;
    // The tree catches up with the edits before it answers for an element.
    if (updatePending())
        catchUp();
    const QModelIndex index = m_model->indexOf(element);
    if (!index.isValid())
        return false;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    return true;
}

} // namespace tesmyr
