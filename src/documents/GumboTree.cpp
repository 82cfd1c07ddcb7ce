#include "documents/GumboTree.h"

#include "core/MarkupCost.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <algorithm>

namespace tesmyr::GumboTree {

namespace {

void destroy(GumboOutput *output) { gumbo_destroy_output(&kGumboDefaultOptions, output); }

} // namespace

Output parse(const QByteArray &utf8)
{
    // Its time grows with the square of the nesting: a page of 20,000 unclosed <div> takes
    // seconds, 100,000 half a minute. Formatting elements it opens again in every paragraph
    // grow with the square of their number: 3,000 <b> of different attributes, each before a
    // paragraph, make millions of copies and take gigabytes. The visual editor's own parser
    // stops nesting at a few hundred levels, so such a page never has this tree there anyway.
    if (MarkupCost::exceeds(utf8, maxParseWork, maxParseCopies))
        return Output(nullptr, destroy);
    GumboOptions options = kGumboDefaultOptions;
    // Every parse error would keep a copy of the open elements: gigabytes for a deep page.
    options.max_errors = 0;
    return Output(gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size())), destroy);
}

QByteArray writtenName(const GumboElement &element)
{
    const QByteArray tag = pieceOf(element.original_tag);
    qsizetype end = 1;
    while (end < tag.size() && !QByteArrayView(" \t\n\r\f/>").contains(tag.at(end)))
        ++end;
    return tag.mid(1, end - 1);
}

QByteArray nameOf(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QByteArray(gumbo_normalized_tagname(element.tag));
    return writtenName(element).toLower();
}

bool hasOwnStartTag(const GumboNode *node)
{
    return isElement(node) && node->v.element.original_tag.length &&
           !(node->parse_flags & GUMBO_INSERTION_BY_PARSER);
}

std::optional<qsizetype> startOf(const GumboNode *node)
{
    if (!isElement(node))
        return qsizetype(node->v.text.start_pos.offset);
    if (hasOwnStartTag(node))
        return qsizetype(node->v.element.start_pos.offset);
    const GumboElement &element = node->v.element;
    for (unsigned i = 0; i < element.children.length; ++i)
        if (const auto start = startOf(child(node, i)))
            return start;
    return std::nullopt;
}

qsizetype endOf(const GumboNode *node)
{
    if (!isElement(node))
        return qsizetype(node->v.text.start_pos.offset + node->v.text.original_text.length);
    const GumboElement &element = node->v.element;
    qsizetype end = qsizetype(element.end_pos.offset);
    // An element closed by another token does not own that token (the </p> that closes an
    // open <b> too).
    if (!(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG))
        end += qsizetype(element.original_end_tag.length);
    if (hasOwnStartTag(node))
        end = std::max(end, qsizetype(element.start_pos.offset + element.original_tag.length));
    // An element the parser closed early and reopened elsewhere may report an end before its
    // own children.
    if (element.children.length)
        end = std::max(end, endOf(child(node, element.children.length - 1)));
    return end;
}

} // namespace tesmyr::GumboTree
