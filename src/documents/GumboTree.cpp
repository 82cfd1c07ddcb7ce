#include "documents/GumboTree.h"

#include <QByteArrayView>
#include <QList>
#include <algorithm>

namespace tesmyr::GumboTree {

namespace {

void destroy(GumboOutput *output) { gumbo_destroy_output(&kGumboDefaultOptions, output); }

bool isOneOf(QByteArrayView name, std::initializer_list<QByteArrayView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The kinds of open element a start tag closes, the nearest one of them: a new <li> closes
// the open <li>, a block closes the open <p>.
struct Closed {
    QByteArrayView kinds[2];
    // Rows and cells are looked for up to their table, past the cells open in it.
    bool inTable = false;

    bool any() const { return !kinds[0].isEmpty(); }
    bool contains(QByteArrayView name) const { return name == kinds[0] || name == kinds[1]; }
};

Closed closedBy(QByteArrayView name)
{
    if (isOneOf(name, {"dt", "dd"}))
        return {{"dt", "dd"}};
    if (isOneOf(name, {"td", "th"}))
        return {{"td", "th"}, true};
    for (const QByteArrayView kind : {"tr", "tbody", "thead", "tfoot"})
        if (kind == name)
            return {{kind, {}}, true};
    if (name == "optgroup")
        return {{"optgroup", "option"}};
    for (const QByteArrayView kind : {"li", "option", "a", "button", "nobr"})
        if (kind == name)
            return {{kind, {}}};
    if (isOneOf(name, {"p", "div", "ul", "ol", "dl", "table", "blockquote", "pre", "form", "hr",
                       "h1", "h2", "h3", "h4", "h5", "h6", "address", "article", "aside",
                       "center", "details", "dialog", "dir", "fieldset", "figcaption", "figure",
                       "footer", "header", "hgroup", "main", "menu", "nav", "section", "summary",
                       "listing", "xmp"}))
        return {{"p", {}}};
    return {};
}

// Elements that stop the search for one to close.
bool endsSearch(QByteArrayView open)
{
    return isOneOf(open, {"html", "table", "td", "th", "caption", "button", "applet", "marquee",
                          "object", "template", "svg", "math"});
}

// Whether parsing the markup would take more than `budget` steps. The parser looks through
// its stack of open elements at a tag, so a tag costs as many steps as elements are open;
// which are open is told from the tags alone: a start tag opens an element unless it is empty
// or closes a sibling of its kind (<li>, <p>, <td>), an end tag closes up to its element, and
// raw text (<script>) holds no tags. It may count a few elements too many, never many too few.
bool costsMore(const QByteArray &utf8, qint64 budget)
{
    const QByteArray text = utf8.toLower();
    const QByteArrayView view(text);
    const qsizetype size = text.size();
    struct Open {
        QByteArray name;
        bool endsSearch;
    };
    QList<Open> open;
    int foreign = 0;
    qint64 work = 0;
    const auto nameAt = [&](qsizetype at) {
        qsizetype end = at;
        while (end < size && !QByteArrayView(" \t\n\r\f/>").contains(text.at(end)))
            ++end;
        return text.mid(at, end - at);
    };
    // Past the '>' that ends the tag from `at`, whose quoted attribute values may hold one.
    const auto tagEnd = [&](qsizetype at) {
        while (at < size && text.at(at) != '>') {
            if (text.at(at) == '=') {
                do
                    ++at;
                while (at < size && QByteArrayView(" \t\n\r\f").contains(text.at(at)));
                if (at < size && (text.at(at) == '"' || text.at(at) == '\'')) {
                    const qsizetype close = text.indexOf(text.at(at), at + 1);
                    at = close < 0 ? size : close + 1;
                }
                continue;
            }
            ++at;
        }
        return std::min(at + 1, size);
    };
    const auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
    qsizetype at = text.indexOf('<');
    while (at >= 0 && at + 1 < size) {
        const char next = text.at(at + 1);
        if (view.sliced(at).startsWith("<!--")) {
            const qsizetype close = text.indexOf("-->", at + 4);
            at = close < 0 ? size : close + 3;
        } else if (next == '/' && at + 2 < size && isLetter(text.at(at + 2))) {
            const QByteArray name = nameAt(at + 2);
            work += open.size();
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                if (open.at(k).name != name)
                    continue;
                for (qsizetype drop = open.size() - k; drop > 0; --drop)
                    foreign -= isOneOf(open.takeLast().name, {"svg", "math"});
                break;
            }
            at = tagEnd(at + 2);
        } else if (isLetter(next)) {
            const QByteArray name = nameAt(at + 1);
            const qsizetype end = tagEnd(at + 1);
            work += open.size();
            const Closed closed = closedBy(name);
            for (qsizetype k = open.size() - 1; closed.any() && k >= 0; --k) {
                if (!closed.contains(open.at(k).name)) {
                    if (closed.inTable ? open.at(k).name == "table" : open.at(k).endsSearch)
                        break;
                    continue;
                }
                for (qsizetype drop = open.size() - k; drop > 0; --drop)
                    foreign -= isOneOf(open.takeLast().name, {"svg", "math"});
                break;
            }
            at = end;
            const bool selfClosed = foreign > 0 && end >= 2 && text.at(end - 2) == '/';
            if (selfClosed || isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img",
                                             "input", "keygen", "link", "meta", "param", "source",
                                             "track", "wbr", "basefont", "bgsound", "frame",
                                             "image", "isindex"}))
                ;
            else if (name == "plaintext")
                break;
            else if (foreign == 0 && isOneOf(name, {"script", "style", "xmp", "iframe", "noembed",
                                                    "noframes", "textarea", "title"})) {
                const qsizetype close = text.indexOf("</" + name, at);
                at = close < 0 ? size : close;
            } else {
                open.append({name, endsSearch(name)});
                foreign += isOneOf(name, {"svg", "math"});
            }
        } else {
            ++at;
        }
        if (work > budget)
            return true;
        at = text.indexOf('<', at);
    }
    return false;
}

} // namespace

Output parse(const QByteArray &utf8)
{
    // Its time grows with the square of the nesting: a page of 20,000 unclosed <div> takes
    // seconds, 100,000 half a minute. Browsers stop nesting at a few hundred levels, so such a
    // page never has the parser's tree in the visual editor anyway.
    if (costsMore(utf8, maxParseWork))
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
