#include "documents/GumboTree.h"

#include <QByteArrayView>

namespace tesmyr::GumboTree {

namespace {

void destroy(GumboOutput *output) { gumbo_destroy_output(&kGumboDefaultOptions, output); }

} // namespace

Output parse(const QByteArray &utf8)
{
    return Output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
                  destroy);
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

std::optional<qsizetype> startOf(const GumboNode *node)
{
    if (!isElement(node))
        return qsizetype(node->v.text.start_pos.offset);
    const GumboElement &element = node->v.element;
    if (element.original_tag.length)
        return qsizetype(element.start_pos.offset);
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
    return qsizetype(element.end_pos.offset + element.original_end_tag.length);
}

} // namespace tesmyr::GumboTree
