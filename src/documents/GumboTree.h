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

// Markup that would keep the parser busy longer than this many steps (a second or so), or
// make it copy more formatting elements than this (tens of megabytes), is not parsed.
constexpr qint64 maxParseWork = 100'000'000;
constexpr qint64 maxParseCopies = 100'000;

// The parse of UTF-8 markup; the bytes must outlive it. Nothing for markup that would cost
// more than the limits above.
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
// Whether the element's start tag stands in the markup where the element does. Not for one
// the parser made up (an implied <tbody>, a <p> for a stray </p>) or copied from an element
// before it (a formatting element reopened in the next paragraph: its tag is the first one's,
// its bytes are only its children's).
bool hasOwnStartTag(const GumboNode *node);
// Where a node's bytes start; nothing for a node the parser made up with nothing inside.
std::optional<qsizetype> startOf(const GumboNode *node);
// Where a node's bytes end: after its end tag, or where the token that closed it begins; not
// before the end of its start tag (an empty element: <br>) or of its last child.
qsizetype endOf(const GumboNode *node);

} // namespace tesmyr::GumboTree
