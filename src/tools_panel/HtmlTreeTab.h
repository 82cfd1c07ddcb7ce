#pragma once

#include "components/ElementHandle.h"
#include "components/ElementOutline.h"

#include <QObject>
#include <QPointer>

class QModelIndex;
class QTimer;
class QTreeView;

namespace tesmyr {

class DocumentHost;
class ElementTreeModel;
class HtmlEditor;
class ToolsPanel;

// The HTML tree tab: the elements of the active document's page as a tree, rebuilt by
// "Refresh Tree" and by the two options, a node click selecting its element in the page.
// The nodes hold element handles, so a click reaches the element the node was made for
// whatever was edited before it. Once built, the tree follows its page: after an edit only
// the elements that changed are redone, and a page put in place of the old one is read anew.
class HtmlTreeTab : public QObject
{
    Q_OBJECT
public:
    HtmlTreeTab(ToolsPanel *panel, DocumentHost *host, QObject *parent = nullptr);

    ElementTreeModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }
    // The visual editor whose page the tree shows; null when it shows none.
    HtmlEditor *editor() const;

    // "Refresh Tree": with an active document window, rebuilds the tree from its page under
    // the hourglass cursor; without one, nothing.
    void refresh();
    // Empties the tree; it shows no page until the next rebuild.
    void clear();
    // Selects the element's node, opening its ancestors, without clicking it. False when the
    // tree does not show that element.
    bool selectElement(const HtmlEditor *editor, ElementHandle element);
    // Whether an update for the page's latest edits is still to come.
    bool updatePending() const;
    // Brings the tree up to date with its page's edits now, rather than once the events of
    // the edit have run.
    void catchUp();

private:
    // The rebuild of the active document's tree; false when it did not get through.
    bool rebuildActive();
    // The rebuild itself; ends at the first failure, keeping what was shown until then.
    bool updateDocTree(HtmlEditor *editor);
    void follow(HtmlEditor *editor);
    void applyExpansion();
    bool expandAll() const;
    bool showAttributes() const;
    void onExpandAllClicked();
    void onAttributesClicked();
    void onNodeClicked(const QModelIndex &index);
    void onElementsChanged(const ElementChanges &changes);
    void onDocumentComplete();
    // Redoes what the edits since the last look changed, or the whole tree when that is
    // simpler or the page cannot say.
    void followEdits();

    ToolsPanel *m_panel;
    DocumentHost *m_host;
    QTreeView *m_view;
    ElementTreeModel *m_model;
    QTimer *m_followUp;
    QPointer<HtmlEditor> m_editor;
    // Changes of its page's elements not yet shown, in the order they came.
    QList<ElementChanges> m_changes;
    // The page of the editor the tree was built from.
    qint64 m_page = 0;
    // One more with every rebuild.
    quint64 m_rebuilds = 0;
    bool m_updating = false;
    bool m_again = false;
};

} // namespace tesmyr
