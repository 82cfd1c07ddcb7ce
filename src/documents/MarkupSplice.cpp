#include "documents/MarkupSplice.h"

#include "documents/GumboTree.h"

#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace tesmyr {

namespace {

using namespace GumboTree;

struct Replacement
{
    qsizetype start;
    qsizetype end;
    QByteArray bytes;
};

// The element at the path, or null when the markup's tree differs from the page's there.
const GumboNode *find(const GumboNode *root, const QJsonArray &indices, const QJsonArray &names)
{
    const GumboNode *node = root;
    if (indices.size() != names.size())
        return nullptr;
    for (qsizetype step = 0; step < indices.size(); ++step) {
        const GumboVector &children = node->v.element.children;
        const int wanted = indices.at(step).toInt(-1);
        int seen = -1;
        const GumboNode *next = nullptr;
        for (unsigned i = 0; i < children.length && !next; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                if (++seen == wanted)
                    next = child;
        }
        if (!next ||
            nameOf(next->v.element).compare(names.at(step).toString().toUtf8(), Qt::CaseInsensitive) != 0)
            return nullptr;
        node = next;
    }
    return node;
}

QByteArray escapedValue(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text.toUtf8();
}

// The start tag with the page's attributes: the name and the closing as written, attributes
// whose value did not change as written, others in double quotes.
QByteArray startTag(const GumboElement &element, const QJsonArray &attributes)
{
    const QByteArray original = pieceOf(element.original_tag);
    QByteArray tag = '<' + writtenName(element);
    for (const QJsonValue &entry : attributes) {
        const QJsonArray pair = entry.toArray();
        const QByteArray name = pair.at(0).toString().toUtf8();
        const QByteArray value = pair.at(1).toString().toUtf8();
        QByteArray written;
        for (unsigned i = 0; i < element.attributes.length && written.isEmpty(); ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            if (name.compare(attribute->name, Qt::CaseInsensitive) == 0 && value == attribute->value)
                written = pieceOf(attribute->original_name) +
                          (attribute->original_value.length ? '=' + pieceOf(attribute->original_value)
                                                            : QByteArray());
        }
        if (written.isEmpty())
            written = name + "=\"" + escapedValue(pair.at(1).toString()) + '"';
        tag += ' ' + written;
    }
    if (original.endsWith("/>"))
        tag += original.size() > 2 && QByteArrayView(" \t\n").contains(original.at(original.size() - 3))
                   ? QByteArray(" />")
                   : QByteArray("/>");
    else
        tag += '>';
    return tag;
}

// The page's node at a kept place is the markup's: the same element, or text of the same
// length. Anything else means the two trees differ there.
bool samePlace(const GumboNode *node, const QJsonObject &piece)
{
    const QString name = piece.value(QStringLiteral("name")).toString();
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return nameOf(node->v.element).compare(name.toUtf8(), Qt::CaseInsensitive) == 0;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
        return name == QLatin1String("#text") &&
               QString::fromUtf8(node->v.text.text).size() ==
                   piece.value(QStringLiteral("length")).toInteger(-1);
    case GUMBO_NODE_COMMENT:
        return name == QLatin1String("#comment");
    case GUMBO_NODE_CDATA:
        return name == QLatin1String("#cdata-section");
    default:
        return false;
    }
}

struct Range
{
    qsizetype start;
    qsizetype end;
};

// The element's content: from its start tag to where its end tag starts, or, with none
// written, to where the next token closed it; for an element without a start tag of its own
// (an implied <tbody>, a <b> the parser reopened in the next paragraph), its children's bytes.
std::optional<Range> contentOf(const QByteArray &source, const GumboNode *node)
{
    const GumboElement &element = node->v.element;
    Range range{qsizetype(element.start_pos.offset + element.original_tag.length),
                qsizetype(element.end_pos.offset)};
    if (!hasOwnStartTag(node)) {
        if (element.children.length == 0)
            return std::nullopt;
        const auto first = startOf(child(node, 0));
        if (!first)
            return std::nullopt;
        range = {*first, endOf(child(node, element.children.length - 1))};
    }
    if (range.end < range.start || range.end > source.size())
        return std::nullopt;
    return range;
}

std::optional<QByteArray> childrenOf(const QByteArray &source, const GumboNode *node,
                                     Range content, const QJsonArray &pieces);

// A kept element changed inside or in its attributes: its own bytes with the changed parts
// written anew, within [from, to).
std::optional<QByteArray> keptElement(const QByteArray &source, const GumboNode *node,
                                      qsizetype from, qsizetype to, const QJsonObject &piece)
{
    const GumboElement &element = node->v.element;
    const std::optional<Range> content = contentOf(source, node);
    if (!content || content->start < from || content->end > to)
        return std::nullopt;
    QByteArray out = source.mid(from, content->start - from);
    if (piece.contains(QStringLiteral("attributes"))) {
        if (!hasOwnStartTag(node))
            return std::nullopt;
        const qsizetype tagStart = qsizetype(element.start_pos.offset);
        out = source.mid(from, tagStart - from) +
              startTag(element, piece.value(QStringLiteral("attributes")).toArray());
    }
    if (piece.contains(QStringLiteral("children"))) {
        const auto children =
            childrenOf(source, node, *content, piece.value(QStringLiteral("children")).toArray());
        if (!children)
            return std::nullopt;
        out += *children;
    } else {
        out += source.mid(content->start, content->end - content->start);
    }
    return out + source.mid(content->end, to - content->end);
}

// The element's children as the page has them now: kept children with their own bytes (and
// what stands between two kept neighbours), the others as the page wrote them.
std::optional<QByteArray> childrenOf(const QByteArray &source, const GumboNode *node,
                                     Range content, const QJsonArray &allPieces)
{
    const GumboElement &element = node->v.element;
    // Children the parser put in after the end tag (the white space after </body>) stand
    // outside the content; they may only stay where they are. Children out of the markup's
    // order (text the parser moved out of a table), or one inside the bytes of the one before
    // (a comment after </body> amid what the parser put into the body), cannot be told apart
    // by their bytes.
    qsizetype count = 0;
    QList<qsizetype> starts;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto start = startOf(static_cast<const GumboNode *>(element.children.data[i]));
        if (!start || *start < content.start ||
            (i > 0 && *start < endOf(static_cast<const GumboNode *>(element.children.data[i - 1]))))
            return std::nullopt;
        if (*start > content.end)
            break;
        starts.append(*start);
        ++count;
    }
    QJsonArray pieces = allPieces;
    for (qsizetype after = qsizetype(element.children.length) - 1; after >= count; --after) {
        const QJsonObject last = pieces.isEmpty() ? QJsonObject() : pieces.last().toObject();
        if (last.value(QStringLiteral("keep")).toInteger(-1) != after ||
            last.contains(QStringLiteral("children")) || last.contains(QStringLiteral("attributes")))
            return std::nullopt;
        pieces.removeLast();
    }
    // Still without children: what stands there (a stray end tag) stays.
    if (count == 0 && pieces.isEmpty())
        return source.mid(content.start, content.end - content.start);
    QByteArray out;
    // The line break right after <pre>, <textarea> or <listing> is the parser's, not the text's:
    // it stays even when the text after it is written anew.
    const bool swallowsBreak = element.tag == GUMBO_TAG_PRE || element.tag == GUMBO_TAG_TEXTAREA ||
                               element.tag == GUMBO_TAG_LISTING;
    const bool firstKept = !pieces.isEmpty() &&
                           pieces.first().toObject().value(QStringLiteral("keep")).toInteger(-1) == 0;
    if (swallowsBreak && !firstKept && count > 0) {
        const QByteArray gap = source.mid(content.start, starts.first() - content.start);
        if (gap == "\n" || gap == "\r\n" || gap == "\r")
            out += gap;
    }
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QJsonObject piece = pieces.at(k).toObject();
        if (!piece.contains(QStringLiteral("keep"))) {
            out += piece.value(QStringLiteral("html")).toString().toUtf8();
            continue;
        }
        const qsizetype i = piece.value(QStringLiteral("keep")).toInteger(-1);
        if (i < 0 || i >= count)
            return std::nullopt;
        const auto *child = static_cast<const GumboNode *>(element.children.data[i]);
        if (!samePlace(child, piece))
            return std::nullopt;
        const QJsonObject next = k + 1 < pieces.size() ? pieces.at(k + 1).toObject() : QJsonObject();
        const bool nextKept = next.value(QStringLiteral("keep")).toInteger(-1) == i + 1;
        const bool lastKept = k + 1 == pieces.size() && i + 1 == count;
        const qsizetype from = k == 0 && i == 0 ? content.start : starts.at(i);
        qsizetype to = nextKept ? starts.at(i + 1) : lastKept ? content.end : endOf(child);
        // A child closed by what follows it ends where its next sibling or its parent's end
        // begins.
        if (!nextKept && !lastKept)
            to = std::min(std::max(to, from), i + 1 < count ? starts.at(i + 1) : content.end);
        if (from > to || to > source.size())
            return std::nullopt;
        if (piece.contains(QStringLiteral("children")) || piece.contains(QStringLiteral("attributes"))) {
            if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
                return std::nullopt;
            const auto kept = keptElement(source, child, from, to, piece);
            if (!kept)
                return std::nullopt;
            out += *kept;
        } else {
            out += source.mid(from, to - from);
        }
    }
    return out;
}

// Where each node's own bytes are in the markup: the text of a text node, the start and the
// end tag of an element. Made with the parse, in one walk over every node.
struct Span
{
    qsizetype from;
    qsizetype length;
    const GumboNode *node;
};

std::vector<Span> spansOf(const GumboNode *document)
{
    std::vector<Span> spans;
    QList<const GumboNode *> pending{document};
    while (!pending.isEmpty()) {
        const GumboNode *node = pending.takeLast();
        if (node->type == GUMBO_NODE_DOCUMENT) {
            for (unsigned i = 0; i < node->v.document.children.length; ++i)
                pending.append(static_cast<const GumboNode *>(node->v.document.children.data[i]));
            continue;
        }
        if (!isElement(node)) {
            spans.push_back({qsizetype(node->v.text.start_pos.offset), qsizetype(node->v.text.original_text.length), node});
            continue;
        }
        const GumboElement &tags = node->v.element;
        if (hasOwnStartTag(node))
            spans.push_back({qsizetype(tags.start_pos.offset), qsizetype(tags.original_tag.length), node});
        if (!(node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG))
            spans.push_back({qsizetype(tags.end_pos.offset), qsizetype(tags.original_end_tag.length), node});
        for (unsigned i = 0; i < tags.children.length; ++i)
            pending.append(child(node, i));
    }
    return spans;
}

// Whether a node outside the element has bytes in [start, end): text or an element the parser
// moved out of a table stands before the table in the tree but inside it in the markup, and
// writing the table's content anew would drop it. A scan of the spans, not a walk of the tree:
// on a long page the walk cost more than the rest of a save.
bool othersWithin(const std::vector<Span> &spans, const GumboNode *element, qsizetype start, qsizetype end)
{
    const auto inside = [element](const GumboNode *node) {
        for (; node; node = node->parent)
            if (node == element)
                return true;
        return false;
    };
    for (const Span &span : spans)
        if (span.length > 0 && span.from < end && span.from + span.length > start && !inside(span.node))
            return true;
    return false;
}

std::optional<Replacement> replacementFor(const QByteArray &source, const GumboOutput &output,
                                          const std::vector<Span> &spans, const QJsonObject &region)
{
    const GumboNode *node = find(output.root, region.value(QStringLiteral("indices")).toArray(),
                                 region.value(QStringLiteral("names")).toArray());
    if (!node)
        return std::nullopt;
    const GumboElement &element = node->v.element;
    if (region.contains(QStringLiteral("attributes"))) {
        // An element the parser made up (an implied <tbody>) has no start tag to rewrite.
        if (!hasOwnStartTag(node))
            return std::nullopt;
        const qsizetype tagStart = qsizetype(element.start_pos.offset);
        return Replacement{tagStart, tagStart + qsizetype(element.original_tag.length),
                           startTag(element, region.value(QStringLiteral("attributes")).toArray())};
    }
    const std::optional<Range> content = contentOf(source, node);
    if (!content)
        return std::nullopt;
    if (othersWithin(spans, node, content->start, content->end))
        return std::nullopt;
    const std::optional<QByteArray> children =
        childrenOf(source, node, *content, region.value(QStringLiteral("children")).toArray());
    if (!children)
        return std::nullopt;
    return Replacement{content->start, content->end, *children};
}

} // namespace

namespace {

// A page whose tags are mostly written in capitals gets its new tags in capitals too.
bool upperCaseTags(const GumboNode *node, int *upper, int *lower)
{
    if (!isElement(node))
        return false;
    const QByteArray name = writtenName(node->v.element);
    if (!name.isEmpty() && name.at(0) >= 'A' && name.at(0) <= 'Z')
        ++*upper;
    else if (!name.isEmpty())
        ++*lower;
    for (unsigned i = 0; i < node->v.element.children.length && *upper + *lower < 40; ++i)
        upperCaseTags(child(node, i), upper, lower);
    return *upper > *lower;
}

// How the page writes its tags.
struct Style
{
    bool upper = false;
    // XHTML: empty elements close themselves (<br />).
    bool selfClosing = false;
};

bool isXhtml(const QByteArray &source, const GumboNode *root)
{
    if (source.trimmed().startsWith("<?xml"))
        return true;
    const GumboVector &attributes = root->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
        if (qstrcmp(attribute->name, "xmlns") == 0 &&
            qstrcmp(attribute->value, "http://www.w3.org/1999/xhtml") == 0)
            return true;
    }
    return false;
}

QJsonArray inStyle(const QJsonArray &pieces, const Style &style);

QJsonObject inStyle(QJsonObject region, const Style &style)
{
    const bool upper = style.upper;
    if (region.contains(QStringLiteral("html"))) {
        QString html = region.value(QStringLiteral("html")).toString();
        if (style.selfClosing) {
            static const QRegularExpression empty(QStringLiteral(
                "<(area|base|br|col|embed|hr|img|input|link|meta|param|source|track|wbr)\\b([^>]*[^/>])?>"));
            html.replace(empty, QStringLiteral("<\\1\\2 />"));
        }
        // Script and style text is not markup; it stays as it is.
        if (upper && !html.contains(QLatin1String("<script"), Qt::CaseInsensitive) &&
            !html.contains(QLatin1String("<style"), Qt::CaseInsensitive)) {
            static const QRegularExpression tagName(QStringLiteral("(</?)([a-z][a-z0-9]*)"));
            QString styled;
            qsizetype last = 0;
            for (const QRegularExpressionMatch &match : tagName.globalMatch(html)) {
                styled += html.mid(last, match.capturedStart(2) - last) + match.captured(2).toUpper();
                last = match.capturedEnd(2);
            }
            html = styled + html.mid(last);
        }
        region.insert(QStringLiteral("html"), html);
    }
    if (region.contains(QStringLiteral("children")))
        region.insert(QStringLiteral("children"),
                      inStyle(region.value(QStringLiteral("children")).toArray(), style));
    return region;
}

QJsonArray inStyle(const QJsonArray &pieces, const Style &style)
{
    QJsonArray styled;
    for (const QJsonValue &piece : pieces)
        styled.append(inStyle(piece.toObject(), style));
    return styled;
}

} // namespace

class MarkupSplice::Parsed
{
public:
    explicit Parsed(const QString &text)
        : markup(text), source(text.toUtf8()), output(GumboTree::parse(source)), style(styleOf(source, output)),
          spans(output && output->document ? spansOf(output->document) : std::vector<Span>{})
    {
    }

    const QString markup;
    const QByteArray source;
    const GumboTree::Output output;
    // How the page writes its tags: read with the parse, as it takes a walk over every element.
    const Style style;
    const std::vector<Span> spans;

private:
    static Style styleOf(const QByteArray &source, const GumboTree::Output &output)
    {
        if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT)
            return {};
        int upper = 0;
        int lower = 0;
        return {upperCaseTags(output->root, &upper, &lower), isXhtml(source, output->root)};
    }
};

std::shared_ptr<const MarkupSplice::Parsed> MarkupSplice::parse(const QString &markup)
{
    return std::make_shared<const Parsed>(markup);
}

std::optional<QString> MarkupSplice::apply(const QString &markup, const QJsonArray &regions)
{
    // Nothing to place: the markup stands, even where it is too deep to parse.
    if (regions.isEmpty())
        return markup;
    return apply(*parse(markup), regions);
}

std::optional<QString> MarkupSplice::apply(const Parsed &parsed, const QJsonArray &regions)
{
    if (regions.isEmpty())
        return parsed.markup;
    const GumboTree::Output &output = parsed.output;
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT)
        return std::nullopt;
    const QByteArray &source = parsed.source;
    const Style &style = parsed.style;
    QList<Replacement> replacements;
    for (const QJsonValue &region : regions) {
        const std::optional<Replacement> replacement =
            replacementFor(source, *output, parsed.spans, inStyle(region.toObject(), style));
        if (!replacement)
            return std::nullopt;
        replacements.append(*replacement);
    }
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start < b.start; });
    for (qsizetype i = 1; i < replacements.size(); ++i)
        if (replacements.at(i).start < replacements.at(i - 1).end)
            return std::nullopt;
    // Put together in one pass rather than by replacing in a copy, which moves the rest of a
    // long page once for every region.
    QByteArray spliced;
    qsizetype size = source.size();
    for (const Replacement &replacement : std::as_const(replacements))
        size += replacement.bytes.size() - (replacement.end - replacement.start);
    spliced.reserve(size);
    qsizetype from = 0;
    for (const Replacement &replacement : std::as_const(replacements)) {
        spliced.append(source.constData() + from, replacement.start - from);
        spliced.append(replacement.bytes);
        from = replacement.end;
    }
    spliced.append(source.constData() + from, source.size() - from);
    return QString::fromUtf8(spliced);
}

} // namespace tesmyr
