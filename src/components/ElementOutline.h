#pragma once

#include "components/ElementHandle.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

namespace tesmyr {

// The page's elements as a tree of them needs them, compactly (HtmlEditor::elementOutline):
// one node per element in document order, each before its children, which follow it as its
// child count says.
struct ElementOutline
{
    struct Node
    {
        // Null for a root that was asked for but is no longer in the page; such a node has
        // no name and no children.
        ElementHandle handle;
        int name = -1; // its tag name's place in `names`
        int childCount = 0;
        int firstAttribute = 0; // its first name's place in `attributes`
        int attributeCount = 0;
    };

    // The page's count of element changes this outline is up to date with.
    qint64 version = 0;
    QStringList names;
    QList<Node> nodes;
    // Names and values, one after the other; present only when asked for.
    QStringList attributes;

    QString tagName(const Node &node) const { return names.value(node.name); }
    // The node's attributes as name, value, name, value ...
    QStringList attributePairs(const Node &node) const
    {
        return attributes.mid(node.firstAttribute, 2 * node.attributeCount);
    }

    // Nothing when the answer does not hold together (a name or an attribute out of range, a
    // number cut off or written otherwise than the page writes it).
    static std::optional<ElementOutline> fromJson(const QJsonObject &json);
};

// What changed in the page's elements between two looks of a tree of them; the first look is
// a whole outline. The state pushed after a change carries it.
struct ElementChanges
{
    struct Children
    {
        ElementHandle element;
        QList<ElementHandle> children; // all of them, as they are now
    };
    struct Attributes
    {
        ElementHandle element;
        QStringList pairs; // name, value, ...
    };

    // The page's count of element changes at the last look, and now.
    qint64 from = 0;
    qint64 version = 0;
    // Too much changed to tell: only a whole new outline is right.
    bool whole = false;
    QList<Children> children;
    QList<Attributes> attributes;
    // The subtrees of the children put into the page since the last look, as far as the page
    // could tell them apart.
    ElementOutline outline;

    static ElementChanges fromJson(const QJsonObject &json);
};

} // namespace tesmyr
