#include "documents/MarkupSplice.h"

#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <gumbo.h>
#include <memory>

namespace tesmyr {

namespace {

struct Replacement
{
    qsizetype start;
    qsizetype end;
    QByteArray bytes;
};

using Output = std::unique_ptr<GumboOutput, void (*)(GumboOutput *)>;

void destroy(GumboOutput *output) { gumbo_destroy_output(&kGumboDefaultOptions, output); }

QByteArray pieceOf(const GumboStringPiece &piece) { return QByteArray(piece.data, qsizetype(piece.length)); }

// The element's name as written, e.g. "P" of "<P class=x>".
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

std::optional<Replacement> replacementFor(const QByteArray &source, const GumboNode *root,
                                          const QJsonObject &region)
{
    const GumboNode *node = find(root, region.value(QStringLiteral("indices")).toArray(),
                                 region.value(QStringLiteral("names")).toArray());
    // An element the parser made up (an implied <tbody>) has no bytes of its own to replace.
    if (!node || node->v.element.original_tag.length == 0)
        return std::nullopt;
    const GumboElement &element = node->v.element;
    const qsizetype tagStart = qsizetype(element.start_pos.offset);
    const qsizetype tagEnd = tagStart + qsizetype(element.original_tag.length);
    if (region.contains(QStringLiteral("attributes")))
        return Replacement{tagStart, tagEnd,
                           startTag(element, region.value(QStringLiteral("attributes")).toArray())};
    // The content ends where the end tag starts, or, with none written, where the next token
    // closed the element.
    const qsizetype contentEnd = qsizetype(element.end_pos.offset);
    if (contentEnd < tagEnd || contentEnd > source.size())
        return std::nullopt;
    return Replacement{tagEnd, contentEnd,
                       region.value(QStringLiteral("content")).toString().toUtf8()};
}

} // namespace

std::optional<QString> MarkupSplice::apply(const QString &markup, const QJsonArray &regions)
{
    QByteArray source = markup.toUtf8();
    const Output output(gumbo_parse_with_options(&kGumboDefaultOptions, source.constData(),
                                                 size_t(source.size())),
                        destroy);
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT)
        return std::nullopt;
    QList<Replacement> replacements;
    for (const QJsonValue &region : regions) {
        const std::optional<Replacement> replacement =
            replacementFor(source, output->root, region.toObject());
        if (!replacement)
            return std::nullopt;
        replacements.append(*replacement);
    }
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    for (qsizetype i = 1; i < replacements.size(); ++i)
        if (replacements.at(i).end > replacements.at(i - 1).start)
            return std::nullopt;
    for (const Replacement &replacement : replacements)
        source.replace(replacement.start, replacement.end - replacement.start, replacement.bytes);
    return QString::fromUtf8(source);
}

} // namespace tesmyr
