#pragma once

#include "components/ElementHandle.h"
#include "components/ElementOutline.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace tesmyr {

// The elements of one page as a tree: one node per element, nested as the elements are, each
// holding the element's handle, so that it keeps naming the same element while the page is
// edited around it. Built from an outline of the page; after an edit only the elements that
// changed are redone (apply()).
class ElementTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // "E" followed by the element's source index (its place among all the page's elements).
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit ElementTreeModel(QObject *parent = nullptr);

    // The attribute list of a node's text, from names and values one after the other: event
    // handlers (names beginning with "on") and empty values are left out, the others are
    // "name=value" joined by ", ".
    static QString attributeListText(const QStringList &pairs);

    // Replaces the whole tree with the outline's; with `withAttributes` each node's text lists
    // the element's attributes. False when the outline does not hold together; the nodes
    // read until then stay.
    bool reset(const ElementOutline &outline, bool withAttributes);
    void clear();
    bool showsAttributes() const { return m_withAttributes; }
    // The page's count of element changes the tree is up to date with.
    qint64 version() const { return m_version; }

    // Subtrees of the page's elements, one per handle in that order, as elementOutline() gives.
    using Fetch = std::function<std::optional<ElementOutline>(const QList<ElementHandle> &)>;
    // Brings the tree from the look the changes start at to the one they end at: of the
    // children of a changed element, those the same at both ends stay as they are, those
    // between are taken out and the new ones put in, from the changes' own subtrees or, for
    // any they lack, fetched. The inserted nodes go to `inserted`. False when the tree cannot
    // follow (too much changed, changes from another look, changes that do not match the
    // tree); then only a rebuild is right.
    bool apply(const ElementChanges &changes, const Fetch &fetch, QList<QModelIndex> *inserted = nullptr);

    QModelIndex indexOf(ElementHandle element) const;
    ElementHandle handleAt(const QModelIndex &index) const;
    // The element's place in document order, counted from 0; -1 for no node.
    int sourceIndexAt(const QModelIndex &index) const;
    // How many nodes the tree holds.
    int nodeCount() const { return int(m_nodes.size() - 1 - m_free.size()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A node without children says it never has any, which spares a view that expands every
    // node keeping the leaves' state; a node that gains children says otherwise from then on.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        ElementHandle handle;
        QString tagName;
        // The element's attributes among the model's (names and values), when they are shown.
        int firstAttribute = 0;
        int attributeCount = 0;
        int parent = -1;
        int row = 0;
        std::vector<int> children;
    };
    // Nodes whose children are still to come while an outline is read, and how many.
    using OpenNodes = std::vector<std::pair<int, int>>;
    // Node 0 stands above the top-level nodes and is never shown.
    static constexpr int Top = 0;

    int nodeOf(const QModelIndex &index) const;
    QModelIndex indexOfNode(int node) const;
    // Reads the outline's nodes at `position` on, in document order: each made by
    // `make(from, parent)` (-1 when it cannot be) and put last under the innermost of `open`,
    // opening in its turn when children follow it. Stops when nothing is open any more or the
    // outline ends; false at a node that could not be made.
    template <typename Make>
    bool readOpen(const ElementOutline &outline, qsizetype &position, OpenNodes &open, const Make &make);
    // The node for an element of the outline, whose attributes are `attributeShift` further
    // on among the model's than among the outline's.
    static Node nodeFor(const ElementOutline &outline, const ElementOutline::Node &from, int parent,
                        int attributeShift);
    int newNode(Node &&node);
    // Reads the subtree at `position` into nodes of their own under `parent`, without making
    // the subtree's root one of its children yet; -1 when the outline ends early or names an
    // element the tree already has.
    int readSubtree(const ElementOutline &outline, qsizetype &position, int parent, int attributeShift);
    static void skipSubtree(const ElementOutline &outline, qsizetype &position);
    // Takes in the outline's attributes, when the tree shows them; gives how much further on
    // they are among the model's.
    int takeAttributes(const ElementOutline &outline);
    void attach(int parent, int row, const std::vector<int> &nodes);
    void removeRows(int parent, int first, int count);
    void release(int node);
    void renumber(int parent, int from);
    void resetNodes();
    // Nodes by handle; made when first needed, as showing the tree never needs it.
    const QHash<ElementHandle, int> &byHandle() const;

    std::vector<Node> m_nodes;
    std::vector<int> m_free;
    // The attributes of the nodes, names and values, when they are shown; a node's text is
    // made from them only when it is asked for.
    QStringList m_attributes;
    mutable QHash<ElementHandle, int> m_byHandle;
    mutable bool m_byHandleValid = false;
    bool m_withAttributes = false;
    qint64 m_version = 0;
    // One more with every rebuild, so that an update waiting for the page can tell that the
    // tree it started on is gone.
    quint64 m_generation = 0;
    // Source indexes by node, worked out again after the tree changed shape.
    mutable std::vector<int> m_order;
    mutable bool m_orderValid = false;
};

} // namespace tesmyr
