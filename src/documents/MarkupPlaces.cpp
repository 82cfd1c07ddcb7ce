#include "documents/MarkupPlaces.h"

#include "documents/GumboTree.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tesmyr {

namespace {

using namespace GumboTree;

// How many characters of the page the text's first `units` characters of source stand for,
// or, with `toPage` false, how many source characters the page's first `units` take.
int mapText(const QString &source, int units, bool toPage)
{
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
    int read = 0;
    int produced = 0;
    while (read < source.size()) {
        if ((toPage ? read : produced) >= units)
            break;
        int consumed = 1;
        int made = 1;
        if (source.at(read) == u'&') {
            const QRegularExpressionMatch match =
                reference.match(source, read, QRegularExpression::NormalMatch,
                                QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                consumed = int(match.capturedLength());
                const QString body = match.captured(1);
                const bool astral = body.startsWith(u'#') &&
                                    (body.at(1) == u'x' || body.at(1) == u'X'
                                         ? body.mid(2).toUInt(nullptr, 16)
                                         : body.mid(1).toUInt()) > 0xFFFF;
                made = astral ? 2 : 1;
            }
        } else if (source.at(read) == u'\r' && read + 1 < source.size() && source.at(read + 1) == u'\n') {
            consumed = 2;
        }
        read += consumed;
        produced += made;
    }
    return toPage ? produced : read;
}

int charsBefore(const QByteArray &utf8, qsizetype bytes)
{
    return int(QString::fromUtf8(utf8.left(bytes)).size());
}

} // namespace

std::optional<int> MarkupPlaces::sourceOffset(const QString &markup, const QJsonObject &place)
{
    const QByteArray utf8 = markup.toUtf8();
    const Output output = parse(utf8);
    if (!output || !output->root)
        return std::nullopt;
    const GumboNode *node = output->root;
    for (const QJsonValue step : place.value(QStringLiteral("path")).toArray()) {
        const int index = step.toInt(-1);
        if (!isElement(node) || index < 0 || unsigned(index) >= node->v.element.children.length)
            return std::nullopt;
        node = child(node, unsigned(index));
    }
    const int offset = place.value(QStringLiteral("offset")).toInt(-1);
    if (isElement(node) || offset < 0) {
        if (!isElement(node))
            return charsBefore(utf8, *startOf(node));
        // The start of an element: right after its start tag.
        const qsizetype at = qsizetype(node->v.element.start_pos.offset + node->v.element.original_tag.length);
        return charsBefore(utf8, hasOwnStartTag(node) ? at : startOf(node).value_or(0));
    }
    const qsizetype start = qsizetype(node->v.text.start_pos.offset);
    const QString text = QString::fromUtf8(pieceOf(node->v.text.original_text));
    return charsBefore(utf8, start) + mapText(text, offset, false);
}

QJsonObject MarkupPlaces::placeAt(const QString &markup, int offset)
{
    const QByteArray utf8 = markup.toUtf8();
    const qsizetype at = markup.left(offset).toUtf8().size();
    const Output output = parse(utf8);
    QJsonArray path;
    if (!output || !output->root)
        return {{QStringLiteral("path"), path}, {QStringLiteral("offset"), -1}};
    const GumboNode *node = output->root;
    for (;;) {
        const GumboElement &element = node->v.element;
        // Inside the start tag: the element's start.
        if (hasOwnStartTag(node) && at < qsizetype(element.start_pos.offset + element.original_tag.length))
            break;
        const GumboNode *inside = nullptr;
        unsigned index = 0;
        for (unsigned i = 0; i < element.children.length && !inside; ++i) {
            const GumboNode *candidate = child(node, i);
            const auto start = startOf(candidate);
            if (start && *start <= at && at < endOf(candidate)) {
                inside = candidate;
                index = i;
            } else if (start && !isElement(candidate) && at == endOf(candidate)) {
                // Just after a text: its end, not the next tag.
                inside = candidate;
                index = i;
            }
        }
        if (!inside)
            break;
        path.append(int(index));
        node = inside;
        if (!isElement(node)) {
            const QString text = QString::fromUtf8(pieceOf(node->v.text.original_text));
            const qsizetype within = QString::fromUtf8(
                                         utf8.mid(qsizetype(node->v.text.start_pos.offset),
                                                  at - qsizetype(node->v.text.start_pos.offset)))
                                         .size();
            return {{QStringLiteral("path"), path},
                    {QStringLiteral("offset"), mapText(text, int(within), true)}};
        }
    }
    return {{QStringLiteral("path"), path}, {QStringLiteral("offset"), -1}};
}

} // namespace tesmyr
