/*
 * Keeps a page's element tree as a Qt item model and updates it in place from change lists. Nodes
 * live in one vector and refer to each other by position; that id is also what a model index
 * carries, and Top is the unseen parent of the root. reset() builds the tree from an outline
 * listing each element before its children, while apply() edits it from one version to the next
 * and returns false when it cannot. The handle map and the document order are caches, built on
 * demand, that changes to the tree must update or mark invalid.
 */
#include "tools_panel/ElementTreeModel.h"

namespace tesmyr {

// Top must exist before a view asks for anything, as even an empty model reads its child list.
ElementTreeModel::ElementTreeModel(QObject *parent) : QAbstractItemModel(parent) { resetNodes(); }

QString ElementTreeModel::attributeListText(const QStringList &pairs)
{
    QStringList items;
    // Names and values alternate: id, a, onclick, x, class, and an empty value give "id=a". A last
    // name without a value is left out.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString &name = pairs.at(i);
        const QString &value = pairs.at(i + 1);
        // Event handlers are the page's scripts, which the editor never shows or runs.
        if (name.startsWith(QLatin1String("on")) || value.isEmpty())
            continue;
        items.append(name + QLatin1Char('=') + value);
    }
    return items.join(QLatin1String(", "));
}

// Sends no signals, so once a view may be attached it has to run between beginResetModel and
// endResetModel.
void ElementTreeModel::resetNodes()
{
    m_nodes.clear();
    m_free.clear();
    m_attributes.clear();
    m_byHandle.clear();
    // Valid because it is empty and there is no element yet; newNode keeps it up to date from
    // here.
    m_byHandleValid = true;
    // The first slot becomes Top, which no element may take.
    m_nodes.push_back(Node{});
    m_orderValid = false;
    // Lets apply() notice that the tree was rebuilt while it waited for fetched nodes.
    ++m_generation;
}

void ElementTreeModel::clear()
{
    beginResetModel();
    resetNodes();
    m_version = 0;
    endResetModel();
}

// Rebuilds the nesting from child counts. Each open entry holds a node and how many of its
// children are still to come. For root(2), A(1), B(0), C(0), A opens below root, B closes A, and C
// closes root. True only means that no node was refused: entries left in `open` show that the
// outline ended too early.
template <typename Make>
bool ElementTreeModel::readOpen(const ElementOutline &outline, qsizetype &position, OpenNodes &open, const Make &make)
{
    // No recursion, as pages nest deep.
    while (!open.empty() && position < outline.nodes.size()) {
        const int under = open.back().first;
        // The entry goes before its last child is opened, so `open` is empty exactly when the tree
        // is complete.
        if (--open.back().second == 0)
            open.pop_back();
        const ElementOutline::Node &from = outline.nodes.at(position++);
        const int node = make(from, under);
        if (node < 0)
            return false;
        // Nodes are reached by id here, as `make` may have grown the vector and moved them. The
        // row is the child count before this one is added.
        m_nodes[node].row = int(m_nodes[under].children.size());
        m_nodes[under].children.push_back(node);
        if (from.childCount > 0)
            open.emplace_back(node, from.childCount);
    }
    return true;
}

ElementTreeModel::Node ElementTreeModel::nodeFor(const ElementOutline &outline, const ElementOutline::Node &from,
                                                 int parent, int attributeShift)
{
    Node node;
    node.handle = from.handle;
    node.tagName = outline.tagName(from);
    // The outline counts from the start of its own attribute list; the shift moves that into
    // m_attributes. With 40 strings already there, position 6 becomes 46.
    node.firstAttribute = from.firstAttribute + attributeShift;
    node.attributeCount = from.attributeCount;
    node.parent = parent;
    if (from.childCount > 0)
        node.children.reserve(from.childCount);
    return node;
}

bool ElementTreeModel::reset(const ElementOutline &outline, bool withAttributes)
{
    beginResetModel();
    resetNodes();
    m_withAttributes = withAttributes;
    m_version = outline.version;
    if (withAttributes)
        m_attributes = outline.attributes;
    m_nodes.reserve(outline.nodes.size() + 1);
    // A whole outline names every element once; the nodes by handle wait until asked for.
    m_byHandleValid = false;
    // The outline of a page has one root, the page's root element; a page without one has none.
    OpenNodes open{{Top, 1}};
    qsizetype position = 0;
    const bool read = readOpen(outline, position, open, [&](const ElementOutline::Node &from, int parent) {
        return from.handle.isNull() ? -1 : newNode(nodeFor(outline, from, parent, 0));
    });
    // Ends the reset on failure too, as views must always see the pair; what was read until then
    // stays in the model.
    endResetModel();
    // Nodes after the whole tree belong to no tree.
    return read && position == outline.nodes.size() && (open.empty() || outline.nodes.isEmpty());
}

// Prefers a released slot. An id stays the same for as long as its node lives, which is why model
// indexes can carry it. Linking the node into its parent's child list is left to readOpen or
// attach.
int ElementTreeModel::newNode(Node &&node)
{
    int id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
        m_nodes[id] = std::move(node);
    } else {
        id = int(m_nodes.size());
        m_nodes.push_back(std::move(node));
    }
    if (m_byHandleValid)
        m_byHandle.insert(m_nodes[id].handle, id);
    return id;
}

const QHash<ElementHandle, int> &ElementTreeModel::byHandle() const
{
    if (!m_byHandleValid) {
        m_byHandle.clear();
        m_byHandle.reserve(qsizetype(m_nodes.size()));
        // Released slots have a null handle and are skipped.
        for (int id = Top + 1; id < int(m_nodes.size()); ++id)
            if (!m_nodes[id].handle.isNull())
                m_byHandle.insert(m_nodes[id].handle, id);
        m_byHandleValid = true;
    }
    return m_byHandle;
}

// Reads one subtree and returns its root's id, or -1. The root is not yet in the parent's child
// list: attach() puts it there between the insert signals, so views do not see it early.
int ElementTreeModel::readSubtree(const ElementOutline &outline, qsizetype &position, int parent, int attributeShift)
{
    if (position >= outline.nodes.size())
        return -1;
    const auto make = [&](const ElementOutline::Node &from, int under) {
        // A handle may stand for one node only, so an element still in the tree is refused; its
        // old place must be removed first.
        if (from.handle.isNull() || (m_byHandleValid && m_byHandle.contains(from.handle)))
            return -1;
        return newNode(nodeFor(outline, from, under, attributeShift));
    };
    const ElementOutline::Node &first = outline.nodes.at(position++);
    const int root = make(first, parent);
    if (root < 0)
        return -1;
    OpenNodes open;
    if (first.childCount > 0)
        open.emplace_back(root, first.childCount);
    m_orderValid = false;
    // Entries still open mean that the outline ended inside this subtree.
    if (!readOpen(outline, position, open, make) || !open.empty())
        return -1;
    return root;
}

// Counts the nodes still owed: each one read settles itself and adds its children. For root(2),
// A(1), B(0), C(0) the count runs 1, 2, 2, 1, 0.
void ElementTreeModel::skipSubtree(const ElementOutline &outline, qsizetype &position)
{
    qsizetype pending = 1;
    while (pending > 0 && position < outline.nodes.size())
        pending += outline.nodes.at(position++).childCount - 1;
}

// Returns where the new strings begin. Between resets the list only grows at its end, so the
// positions held by older nodes stay right.
int ElementTreeModel::takeAttributes(const ElementOutline &outline)
{
    const int shift = int(m_attributes.size());
    if (m_withAttributes)
        m_attributes += outline.attributes;
    return shift;
}

// Rows are stored in the nodes, so after an insertion or removal the siblings from there on must
// be numbered again before an index is made from them.
void ElementTreeModel::renumber(int parent, int from)
{
    const std::vector<int> &children = m_nodes[parent].children;
    for (int row = from; row < int(children.size()); ++row)
        m_nodes[children[row]].row = row;
}

void ElementTreeModel::attach(int parent, int row, const std::vector<int> &nodes)
{
    if (nodes.empty())
        return;
    // Must be announced before the child list changes. The last row is inclusive: three nodes at
    // row 2 are rows 2 to 4.
    beginInsertRows(indexOfNode(parent), row, row + int(nodes.size()) - 1);
    std::vector<int> &children = m_nodes[parent].children;
    children.insert(children.begin() + row, nodes.begin(), nodes.end());
    for (int node : nodes)
        m_nodes[node].parent = parent;
    renumber(parent, row);
    m_orderValid = false;
    endInsertRows();
}

void ElementTreeModel::release(int node)
{
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        Node &gone = m_nodes[id];
        if (m_byHandleValid)
            m_byHandle.remove(gone.handle);
        // The children are noted before the node is cleared, as clearing drops its list.
        pending.insert(pending.end(), gone.children.begin(), gone.children.end());
        gone = Node{};
        m_free.push_back(id);
    }
}

void ElementTreeModel::removeRows(int parent, int first, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows(indexOfNode(parent), first, first + count - 1);
    std::vector<int> &children = m_nodes[parent].children;
    // Copied, since the ids are still needed for release() once the list has lost them.
    const std::vector<int> gone(children.begin() + first, children.begin() + first + count);
    children.erase(children.begin() + first, children.begin() + first + count);
    renumber(parent, first);
    for (int node : gone)
        release(node);
    m_orderValid = false;
    endRemoveRows();
}

// Compares child lists, finds an outline for each new subtree, removes, inserts, then updates
// attributes. The version moves on only at the end, and a failure while inserting leaves the
// removals done, so after false it takes reset() with a whole outline to get a full tree.
bool ElementTreeModel::apply(const ElementChanges &changes, const Fetch &fetch, QList<QModelIndex> *inserted)
{
    if (changes.whole || changes.from != m_version)
        return false;
    // Builds the map if needed. The code below reads m_byHandle directly, and newNode and release
    // keep it current only while it is valid.
    byHandle();
    // What each changed element's children became: the same ones at both ends stay, with all
    // that is below them; the ones between go, and the new ones between come from the page.
    struct Edit
    {
        // A handle rather than an id, as a removal can release the parent and a new node can then
        // take over its id.
        ElementHandle parent;
        // The first row to remove, and also the row where the new children go in.
        int first = 0;
        int removed = 0;
        QList<ElementHandle> added;
    };
    QList<Edit> edits;
    QList<ElementHandle> added;
    for (const ElementChanges::Children &change : changes.children) {
        const int parent = m_byHandle.value(change.element, -1);
        // Not in the tree: it is new, and comes with the new subtree that holds it.
        if (parent < 0)
            continue;
        const std::vector<int> &old = m_nodes[parent].children;
        const QList<ElementHandle> &now = change.children;
        const int oldCount = int(old.size());
        const int newCount = int(now.size());
        // Old a b c d and new a x d share one child at the front and one at the back, so two are
        // removed from row 1 and x is added there. Children that only swapped places count as
        // removed and added.
        int front = 0;
        while (front < oldCount && front < newCount && m_nodes[old[front]].handle == now.at(front))
            ++front;
        // The limits leave out what the front already took, so no child is counted at both ends.
        int back = 0;
        while (back < oldCount - front && back < newCount - front
               && m_nodes[old[oldCount - 1 - back]].handle == now.at(newCount - 1 - back))
            ++back;
        Edit edit{change.element, front, oldCount - front - back, now.mid(front, newCount - front - back)};
        if (edit.removed == 0 && edit.added.isEmpty())
            continue;
        added += edit.added;
        edits.append(edit);
    }

    // Where each new subtree is told: mostly with the changes, the rest asked for.
    struct Source
    {
        const ElementOutline *outline;
        qsizetype position;
        int attributeShift;
    };
    QHash<ElementHandle, Source> sources;
    const auto index = [this, &sources](const ElementOutline &outline) {
        const int shift = takeAttributes(outline);
        // An outline may hold several subtrees one after another; only the start of each is
        // recorded, by its root's handle.
        for (qsizetype position = 0; position < outline.nodes.size();) {
            const qsizetype root = position;
            skipSubtree(outline, position);
            if (!outline.nodes.at(root).handle.isNull())
                sources.insert(outline.nodes.at(root).handle, {&outline, root, shift});
        }
    };
    index(changes.outline);
    QList<ElementHandle> missing;
    for (const ElementHandle &element : std::as_const(added))
        if (!sources.contains(element))
            missing.append(element);
    // Declared out here because the sources point into it until the insertions are done.
    std::optional<ElementOutline> fetched;
    if (!missing.isEmpty()) {
        const quint64 generation = m_generation;
        // Without a fetch function the missing subtrees cannot be had, and the update fails before
        // any row has changed.
        fetched = fetch ? fetch(missing) : std::nullopt;
        // The page was asked while events ran; the tree may have been rebuilt meanwhile.
        if (!fetched || generation != m_generation)
            return false;
        index(*fetched);
    }

    // Everything that goes, goes first: an element that moved must leave its old place before
    // it can be shown at its new one.
    for (const Edit &edit : std::as_const(edits))
        if (const int parent = m_byHandle.value(edit.parent, -1); parent >= 0)
            removeRows(parent, edit.first, edit.removed);
    for (const Edit &edit : std::as_const(edits)) {
        // Its parent may have gone with another change.
        const int parent = m_byHandle.value(edit.parent, -1);
        if (parent < 0)
            continue;
        std::vector<int> roots;
        for (const ElementHandle &element : edit.added) {
            // An element gone again since is no longer in the page.
            const auto source = sources.constFind(element);
            if (source == sources.cend())
                continue;
            qsizetype position = source->position;
            const int root = readSubtree(*source->outline, position, parent, source->attributeShift);
            if (root < 0)
                return false;
            roots.push_back(root);
        }
        // The shared children at the front were not touched, so `first` is still the right row.
        attach(parent, edit.first, roots);
        if (inserted)
            for (int root : roots)
                inserted->append(indexOfNode(root));
    }

    // Runs after the insertions, so elements that have just come in are found as well.
    if (m_withAttributes) {
        for (const ElementChanges::Attributes &change : changes.attributes) {
            const int id = m_byHandle.value(change.element, -1);
            if (id < 0)
                continue;
            Node &node = m_nodes[id];
            // The new pairs go to the end and the node is pointed at them: with 120 strings
            // stored, three pairs give first 120 and count 3, which data() reads as strings 120 to
            // 125.
            node.firstAttribute = int(m_attributes.size());
            node.attributeCount = int(change.pairs.size() / 2);
            m_attributes += change.pairs;
            const QModelIndex index = indexOfNode(id);
            emit dataChanged(index, index, {Qt::DisplayRole});
        }
    }
    m_version = changes.version;
    return true;
}

QModelIndex ElementTreeModel::indexOf(ElementHandle element) const
{
    const int node = byHandle().value(element, -1);
    return node < 0 ? QModelIndex() : indexOfNode(node);
}

ElementHandle ElementTreeModel::handleAt(const QModelIndex &index) const
{
    // An id from another model would mean nothing here, so its index gives a null handle.
    return index.isValid() && index.model() == this ? m_nodes[nodeOf(index)].handle : ElementHandle();
}

// The element's place in document order, counted from 0, or -1 for an index that is not this
// model's. One walk numbers all nodes, and later calls reuse it until the structure changes.
int ElementTreeModel::sourceIndexAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    if (!m_orderValid) {
        // Document order is the order of a depth-first walk, each node before its children.
        m_order.assign(m_nodes.size(), -1);
        int next = 0;
        // Children are pushed in reverse, so the first one is popped first: root with A (holding
        // B) and C is numbered root 0, A 1, B 2, C 3.
        std::vector<int> pending(m_nodes[Top].children.rbegin(), m_nodes[Top].children.rend());
        while (!pending.empty()) {
            const int node = pending.back();
            pending.pop_back();
            m_order[node] = next++;
            const std::vector<int> &children = m_nodes[node].children;
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        m_orderValid = true;
    }
    return m_order[nodeOf(index)];
}

// An invalid index stands for Top, which is how Qt asks for the top level.
int ElementTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : Top;
}

QModelIndex ElementTreeModel::indexOfNode(int node) const
{
    return node == Top ? QModelIndex() : createIndex(m_nodes[node].row, 0, quintptr(node));
}

QModelIndex ElementTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid parent has column -1 and is allowed; by Qt's convention only column 0 has
    // children.
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    const std::vector<int> &children = m_nodes[nodeOf(parent)].children;
    return row < int(children.size()) ? createIndex(row, 0, quintptr(children[row])) : QModelIndex();
}

QModelIndex ElementTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int parent = m_nodes[nodeOf(child)].parent;
    // The root element's parent is Top, which has no index of its own.
    return parent <= Top ? QModelIndex() : indexOfNode(parent);
}

int ElementTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(m_nodes[nodeOf(parent)].children.size());
}

int ElementTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool ElementTreeModel::hasChildren(const QModelIndex &parent) const
{
    return parent.column() <= 0 && !m_nodes[nodeOf(parent)].children.empty();
}

QVariant ElementTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const Node &node = m_nodes[nodeOf(index)];
        if (!m_withAttributes)
            return node.tagName;
        const QStringList pairs = m_attributes.mid(node.firstAttribute, 2 * node.attributeCount);
        // Gives for example "div (id=a)", and "div ()" when there is nothing to list.
        return node.tagName + QLatin1String(" (") + attributeListText(pairs) + QLatin1Char(')');
    }
    case KeyRole:
        // The key follows document order, so it changes when elements before this one come or go;
        // the handle does not.
        return QStringLiteral("E%1").arg(sourceIndexAt(index));
    default:
        return {};
    }
}

Qt::ItemFlags ElementTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Worked out at each call, so a leaf loses the flag as soon as it gets children.
    return m_nodes[nodeOf(index)].children.empty() ? flags | Qt::ItemNeverHasChildren : flags;
}

} // namespace tesmyr
