#include "FuzzChoices.h"
#include "FuzzTargets.h"

#include "core/MarkupCost.h"
#include "documents/GumboTree.h"
#include "documents/MarkupSplice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace tesmyr::fuzz {

namespace {

using namespace GumboTree;

// An element of the markup's tree as the editing layer names it: its element-child indices
// from the root element and the names on the way.
struct Located {
    const GumboNode *node;
    QJsonArray indices;
    QJsonArray names;
};

QString nodeName(const GumboNode *node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return QString::fromUtf8(nameOf(node->v.element));
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
        return QStringLiteral("#text");
    case GUMBO_NODE_COMMENT:
        return QStringLiteral("#comment");
    case GUMBO_NODE_CDATA:
        return QStringLiteral("#cdata-section");
    default:
        return QStringLiteral("#document");
    }
}

// The elements in breadth-first order, at most `limit` of them.
QList<Located> elementsOf(const GumboNode *root, qsizetype limit)
{
    QList<Located> found{{root, {}, {}}};
    for (qsizetype k = 0; k < found.size() && found.size() < limit; ++k) {
        const Located at = found.at(k);
        int index = 0;
        for (unsigned i = 0; i < at.node->v.element.children.length; ++i) {
            const GumboNode *next = child(at.node, i);
            if (!isElement(next))
                continue;
            QJsonArray indices = at.indices;
            QJsonArray names = at.names;
            indices.append(index++);
            names.append(nodeName(next));
            found.append({next, indices, names});
        }
    }
    return found;
}

// Markup the page may write afresh: what the editing commands insert, text that needs
// references, line breaks, raw text, and pieces of the page itself.
QString fresh(FuzzChoices &choices, const QString &markup)
{
    static const char *const snippets[] = {
        "",
        "x",
        "new text",
        "<b>bold</b>",
        "<br>",
        "<img src=\"a.png\" alt=\"\">",
        "&amp; &lt; \" '",
        "<p>open",
        "</div>",
        "<!-- note -->",
        "<script>if (a < b) go('</p>');</script>",
        "<style>p > a { color: red }</style>",
        "<table><tr><td>1</td></tr></table>",
        "\r\n",
        "<pre>\nkept</pre>",
        "<input type=text name=q>",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "<P CLASS=x>Upper</P>",
        "<textarea>\n</textarea>",
        "<![CDATA[x]]>",
        "<hr/>",
        "<svg><circle r=\"1\"/></svg>",
    };
    constexpr int count = int(sizeof(snippets) / sizeof(snippets[0]));
    const int pick = choices.below(count + 1);
    if (pick < count)
        return QString::fromUtf8(snippets[pick]);
    return markup.mid(choices.below(int(markup.size()) + 1), choices.below(80));
}

QJsonArray attributesOf(const GumboElement &element, FuzzChoices &choices, const QString &markup)
{
    QJsonArray attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name);
        const QString value = QString::fromUtf8(attribute->value);
        switch (choices.below(6)) {
        case 3:
            attributes.append(QJsonArray{name, fresh(choices, markup)});
            break;
        case 4:
            break;
        case 5:
            attributes.append(QJsonArray{name.toUpper(), value});
            break;
        default:
            attributes.append(QJsonArray{name, value});
            break;
        }
    }
    if (choices.oneIn(3))
        attributes.append(QJsonArray{QStringLiteral("data-new"), fresh(choices, markup)});
    return attributes;
}

// The element's children as the editing layer describes them. With `same`, every child is
// kept where it was, and kept elements are described the same way inside. The children kept
// as they were, with nothing changed inside, are added to `kept` in the order of the markup.
QJsonArray piecesOf(const GumboNode *element, FuzzChoices &choices, const QString &markup,
                    int depth, bool same, QList<const GumboNode *> *kept)
{
    QJsonArray pieces;
    const GumboVector &children = element->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const GumboNode *node = child(element, i);
        const int what = same ? 0 : choices.below(10);
        if (what == 7 || what == 8)
            pieces.append(QJsonObject{{QStringLiteral("html"), fresh(choices, markup)}});
        // Written afresh, or gone.
        if (what == 7 || what == 9)
            continue;
        QJsonObject piece{{QStringLiteral("keep"), int(i)}, {QStringLiteral("name"), nodeName(node)}};
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
            piece.insert(QStringLiteral("length"), QString::fromUtf8(node->v.text.text).size());
        if (what == 6) {
            // What the page has there is not what the markup has.
            switch (choices.below(3)) {
            case 0:
                piece.insert(QStringLiteral("keep"), int(i) + choices.below(5) - 2);
                break;
            case 1:
                piece.insert(QStringLiteral("name"), QStringLiteral("span"));
                break;
            default:
                piece.insert(QStringLiteral("length"), piece.value(QStringLiteral("length")).toInt() + 1);
                break;
            }
        }
        if (isElement(node) && depth < 4) {
            if (what == 4 || (same && choices.oneIn(2)))
                piece.insert(QStringLiteral("children"),
                             piecesOf(node, choices, markup, depth + 1, same, kept));
            if (what == 5)
                piece.insert(QStringLiteral("attributes"), attributesOf(node->v.element, choices, markup));
        }
        if (what != 6 && !piece.contains(QStringLiteral("children")) &&
            !piece.contains(QStringLiteral("attributes")))
            kept->append(node);
        pieces.append(piece);
    }
    if (!same && choices.oneIn(4))
        pieces.append(QJsonObject{{QStringLiteral("html"), fresh(choices, markup)}});
    return pieces;
}

QJsonObject regionFor(const Located &at, FuzzChoices &choices, const QString &markup, bool same,
                      QList<const GumboNode *> *kept = nullptr)
{
    QList<const GumboNode *> ignored;
    QJsonObject region{{QStringLiteral("indices"), at.indices}, {QStringLiteral("names"), at.names}};
    if (!same && choices.oneIn(3))
        region.insert(QStringLiteral("attributes"), attributesOf(at.node->v.element, choices, markup));
    else
        region.insert(QStringLiteral("children"),
                      piecesOf(at.node, choices, markup, 0, same, kept ? kept : &ignored));
    return region;
}

// The node's own bytes in the markup, up to where its parent's end tag begins (the parser puts
// what follows </body> and </html> into the body); empty for a node the parser made up with
// nothing inside.
QByteArray bytesOf(const QByteArray &utf8, const GumboNode *node)
{
    const std::optional<qsizetype> start = startOf(node);
    if (!start)
        return QByteArray();
    qsizetype end = endOf(node);
    const GumboNode *parent = node->parent;
    if (parent && isElement(parent) && !(parent->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) &&
        parent->v.element.original_end_tag.length)
        end = std::min(end, qsizetype(parent->v.element.end_pos.offset));
    return end > *start && end <= utf8.size() ? utf8.mid(*start, end - *start) : QByteArray();
}

// The path names another element than the page's, or none.
QJsonObject misplaced(QJsonObject region, FuzzChoices &choices)
{
    QJsonArray indices = region.value(QStringLiteral("indices")).toArray();
    QJsonArray names = region.value(QStringLiteral("names")).toArray();
    switch (choices.below(3)) {
    case 0:
        if (!indices.isEmpty())
            indices.replace(choices.below(int(indices.size())), choices.below(6) - 1);
        break;
    case 1:
        if (!names.isEmpty())
            names.replace(choices.below(int(names.size())), QStringLiteral("div"));
        break;
    default:
        indices.append(choices.below(3));
        break;
    }
    region.insert(QStringLiteral("indices"), indices);
    region.insert(QStringLiteral("names"), names);
    return region;
}

QString where(const Located &at, const QJsonObject &region)
{
    return QStringLiteral("<%1> at %2, change %3")
        .arg(nodeName(at.node),
             QString::fromUtf8(QJsonDocument(at.indices).toJson(QJsonDocument::Compact)),
             QString::fromUtf8(QJsonDocument(region).toJson(QJsonDocument::Compact)));
}

} // namespace

QString markupSplice(const QByteArray &input)
{
    const QString markup = QString::fromUtf8(input);
    if (MarkupSplice::apply(markup, {}) != std::optional<QString>(markup))
        return QStringLiteral("an empty change set did not give back the markup");
    const QByteArray utf8 = markup.toUtf8();
    // The depth asked about is low, so that the model behind the quick bound runs too.
    MarkupCost::nestsDeeperThan(utf8, 8);
    const Output output = parse(utf8);
    if (!output || !output->root || !isElement(output->root))
        return QString();
    FuzzChoices choices(input);
    const QList<Located> elements = elementsOf(output->root, 2000);

    // Every child kept where it was: the markup comes back, or the splice declines.
    const Located &unchanged = elements.at(choices.below(int(elements.size())));
    const QJsonObject same = regionFor(unchanged, choices, markup, true);
    if (const auto result = MarkupSplice::apply(markup, {same}); result && *result != markup)
        return QStringLiteral("keeping every child changed the markup: ") + where(unchanged, same);

    // A change inside an element leaves every byte outside it as it was, and the children it
    // keeps keep their bytes.
    const Located &changed = elements.at(choices.below(int(elements.size())));
    QList<const GumboNode *> kept;
    const QJsonObject region = regionFor(changed, choices, markup, false, &kept);
    if (const auto result = MarkupSplice::apply(markup, {region})) {
        const QByteArray out = result->toUtf8();
        const std::optional<qsizetype> start = startOf(changed.node);
        const qsizetype end = endOf(changed.node);
        if (start && *start <= end && end <= utf8.size() &&
            (!out.startsWith(utf8.left(*start)) || !out.endsWith(utf8.mid(end))))
            return QStringLiteral("a change wrote outside its element: ") + where(changed, region);
        qsizetype from = 0;
        for (const GumboNode *node : std::as_const(kept)) {
            const QByteArray bytes = bytesOf(utf8, node);
            const qsizetype found = out.indexOf(bytes, from);
            if (found < 0)
                return QStringLiteral("a kept <%1> lost its bytes: ").arg(nodeName(node)) +
                       where(changed, region);
            from = found + bytes.size();
        }
    }

    // Several changes at once, some of them placed where the markup has no such element.
    QJsonArray regions;
    for (int count = 1 + choices.below(4); count > 0; --count) {
        QJsonObject next = regionFor(elements.at(choices.below(int(elements.size()))), choices, markup, false);
        regions.append(choices.oneIn(4) ? misplaced(next, choices) : next);
    }
    MarkupSplice::apply(markup, regions);
    return QString();
}

} // namespace tesmyr::fuzz
