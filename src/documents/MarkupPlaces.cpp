#include "documents/MarkupPlaces.h"

#include "documents/GumboTree.h"

#include <QJsonArray>
#include <algorithm>

namespace tesmyr {

namespace {

using namespace GumboTree;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The length of the character reference at `at` ("&amp;", "&#38;", "&#x26;"), 0 when there is
// none; `astral` says whether it stands for a character beyond the basic plane, which the page
// holds as two. Read by hand: a regular expression would look through the rest of the text
// at every '&'.
int referenceAt(const QString &source, int at, bool *astral)
{
    const int size = int(source.size());
    int i = at + 1;
    *astral = false;
    if (i < size && source.at(i) == u'#') {
        const bool hex = i + 1 < size && (source.at(i + 1) == u'x' || source.at(i + 1) == u'X');
        i += hex ? 2 : 1;
        const int digits = i;
        uint value = 0;
        for (; i < size; ++i) {
            const char16_t c = source.at(i).unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0)
                break;
            // Past the last character there is none; the page shows a replacement for it.
            value = std::min<uint>(value * (hex ? 16 : 10) + uint(digit), 0x110000);
        }
        if (i == digits || i >= size || source.at(i) != u';')
            return 0;
        *astral = value > 0xFFFF && value < 0x110000;
        return i + 1 - at;
    }
    if (i >= size || !isAsciiLetter(source.at(i)))
        return 0;
    while (i < size && (isAsciiLetter(source.at(i)) || (source.at(i) >= u'0' && source.at(i) <= u'9')))
        ++i;
    return i < size && source.at(i) == u';' ? i + 1 - at : 0;
}

// How many characters of the page the text's first `units` characters of source stand for,
// or, with `toPage` false, how many source characters the page's first `units` take.
int mapText(const QString &source, int units, bool toPage)
{
    int read = 0;
    int produced = 0;
    while (read < source.size()) {
        if ((toPage ? read : produced) >= units)
            break;
        int consumed = 1;
        int made = 1;
        bool astral = false;
        if (source.at(read) == u'&') {
            if (const int length = referenceAt(source, read, &astral)) {
                consumed = length;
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
