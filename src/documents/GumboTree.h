#pragma once

#include <QByteArray>
#include <QString>
#include <gumbo.h>
#include <memory>
#include <optional>

// Reading the tree an HTML5 parser builds from a page's markup, with where each node stands
// in the text. Only documents/ sees the parser.
namespace tesmyr::GumboTree {

using Output = std::unique_ptr<GumboOutput, void (*)(GumboOutput *)>;

// The parse of UTF-8 markup; the bytes must outlive it.
Output parse(const QByteArray &utf8);

inline QByteArray pieceOf(const GumboStringPiece &piece)
{
    return QByteArray(piece.data, qsizetype(piece.length));
}

inline bool isElement(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

inline const GumboNode *child(const GumboNode *node, unsigned index)
{
    return static_cast<const GumboNode *>(node->v.element.children.data[index]);
}

// The element's name as written, e.g. "P" of "<P class=x>".
QByteArray writtenName(const GumboElement &element);
// Its name in lower case.
QByteArray nameOf(const GumboElement &element);
// Where a node's bytes start; nothing for a node the parser made up with nothing inside.
std::optional<qsizetype> startOf(const GumboNode *node);
// Where a node's bytes end: after its end tag, or where the token that closed it begins.
qsizetype endOf(const GumboNode *node);

} // namespace tesmyr::GumboTree
