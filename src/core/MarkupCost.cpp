#include "core/MarkupCost.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <algorithm>
#include <limits>
#include <vector>

namespace tesmyr::MarkupCost {

namespace {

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

// What parsing the markup would cost, told from its tags alone, without building a tree.
// The parser looks through its stack of open elements at a tag, so a tag costs as many
// steps as elements are open. A start tag opens an element unless it is empty or closes a
// sibling of its kind (<li>, <p>, <td>); an end tag closes up to its element; raw text
// (<script>) holds no tags. Formatting elements (<b>, <font>) that something else closed
// are opened again as copies before the next text or inline tag, as the parser does, and
// every copy is a new element. The estimate may come out a little high, never much too low.
class ParseCost
{
public:
    // Whether the markup takes more than `steps` steps, makes more than `copies` copies or
    // nests more than `depth` elements.
    static bool exceeds(const QByteArray &utf8, qint64 steps, qint64 copies, qsizetype depth)
    {
        ParseCost cost(utf8);
        return cost.run(steps, copies, depth);
    }

private:
    struct Open {
        QByteArray name;
        bool endsSearch;
        // The formatting entry the element stands for, or -1.
        qint64 formatting;
        bool marker;
    };
    // An entry of the active formatting elements; a marker (a cell begins) has id -1. The
    // kind and the hash of the tag spare comparing bytes: a page may hold thousands.
    struct Formatting {
        qint64 id;
        QByteArray name;
        int kind;
        size_t tagHash;
        QByteArrayView tag;
    };

    explicit ParseCost(const QByteArray &utf8) : m_text(utf8.toLower()), m_view(m_text) {}

    // Which formatting element the name is, or -1.
    static int formattingKind(QByteArrayView name)
    {
        static const QByteArrayView kinds[] = {"a",  "b",     "big",    "code",  "em",
                                               "font", "i",   "nobr",   "s",     "small",
                                               "strike", "strong", "tt", "u"};
        const auto found = std::find(std::begin(kinds), std::end(kinds), name);
        return found == std::end(kinds) ? -1 : int(found - std::begin(kinds));
    }

    static bool isMarker(QByteArrayView name)
    {
        return isOneOf(name, {"td", "th", "caption", "applet", "object", "marquee", "template"});
    }

    QByteArray nameAt(qsizetype at) const
    {
        qsizetype end = at;
        while (end < m_view.size() && !QByteArrayView(" \t\n\r\f/>").contains(m_view.at(end)))
            ++end;
        return m_text.mid(at, end - at);
    }

    // Past the '>' that ends the tag from `at`, whose quoted attribute values may hold one.
    qsizetype tagEnd(qsizetype at) const
    {
        const qsizetype size = m_view.size();
        while (at < size && m_view.at(at) != '>') {
            if (m_view.at(at) == '=') {
                do
                    ++at;
                while (at < size && QByteArrayView(" \t\n\r\f").contains(m_view.at(at)));
                if (at < size && (m_view.at(at) == '"' || m_view.at(at) == '\'')) {
                    const qsizetype close = m_text.indexOf(m_view.at(at), at + 1);
                    at = close < 0 ? size : close + 1;
                }
                continue;
            }
            ++at;
        }
        return std::min(at + 1, size);
    }

    void push(const QByteArray &name, qint64 formatting)
    {
        const bool marker = isMarker(name);
        m_open.append({name, endsSearch(name), formatting, marker});
        m_foreign += isOneOf(name, {"svg", "math"});
        if (marker)
            m_active.append({-1, {}, -1, 0, {}});
    }

    // Closes the open elements from index `k` up.
    void popTo(qsizetype k)
    {
        while (m_open.size() > k) {
            const Open closed = m_open.takeLast();
            m_foreign -= isOneOf(closed.name, {"svg", "math"});
            if (closed.marker) {
                while (!m_active.isEmpty() && m_active.last().id >= 0) {
                    m_closed.remove(m_active.takeLast().id);
                    ++m_work;
                }
                if (!m_active.isEmpty())
                    m_active.removeLast();
            } else if (closed.formatting >= 0) {
                m_closed.insert(closed.formatting);
            }
        }
    }

    // Opens again the formatting elements that were closed since the last cell began.
    void reopen()
    {
        qsizetype first = m_active.size();
        while (first > 0 && m_closed.contains(m_active.at(first - 1).id))
            --first;
        for (qsizetype e = first; e < m_active.size(); ++e) {
            m_closed.remove(m_active.at(e).id);
            m_open.append({m_active.at(e).name, false, m_active.at(e).id, false});
            ++m_copies;
            ++m_work;
        }
    }

    // A new formatting entry; at most three alike follow the last marker.
    void remember(const QByteArray &name, int kind, QByteArrayView tag)
    {
        const size_t hash = qHash(tag);
        int alike = 0;
        qsizetype earliest = -1;
        for (qsizetype e = m_active.size() - 1; e >= 0 && m_active.at(e).id >= 0; --e, ++m_work) {
            const Formatting &entry = m_active.at(e);
            if (entry.kind == kind && entry.tagHash == hash && entry.tag == tag) {
                ++alike;
                earliest = e;
            }
        }
        if (alike >= 3)
            m_closed.remove(m_active.takeAt(earliest).id);
        m_active.append({m_nextId, name, kind, hash, tag});
        m_open.last().formatting = m_nextId++;
    }

    void endTag(const QByteArray &name)
    {
        m_work += m_open.size();
        if (const int kind = formattingKind(name); kind >= 0) {
            for (qsizetype e = m_active.size() - 1; e >= 0 && m_active.at(e).id >= 0; --e, ++m_work) {
                if (m_active.at(e).kind != kind)
                    continue;
                const qint64 id = m_active.takeAt(e).id;
                m_closed.remove(id);
                for (qsizetype k = m_open.size() - 1; k >= 0; --k)
                    if (m_open.at(k).formatting == id)
                        return popTo(k);
                return;
            }
        }
        for (qsizetype k = m_open.size() - 1; k >= 0; --k)
            if (m_open.at(k).name == name)
                return popTo(k);
    }

    // The start tag at `at`; returns where reading goes on.
    qsizetype startTag(const QByteArray &name, qsizetype at, qsizetype end)
    {
        m_work += m_open.size();
        const Closed closed = closedBy(name);
        for (qsizetype k = m_open.size() - 1; closed.any() && k >= 0; --k) {
            if (closed.contains(m_open.at(k).name)) {
                popTo(k);
                break;
            }
            if (closed.inTable ? m_open.at(k).name == "table" : m_open.at(k).endsSearch)
                break;
        }
        // Blocks (what closes a <p>) and table parts do not open formatting again.
        if (!closed.contains("p") && !closed.inTable)
            reopen();
        const bool selfClosed = m_foreign > 0 && end >= 2 && m_view.at(end - 2) == '/';
        if (selfClosed || isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img",
                                         "input", "keygen", "link", "meta", "param", "source",
                                         "track", "wbr", "basefont", "bgsound", "frame",
                                         "image", "isindex"}))
            return end;
        if (name == "plaintext")
            return m_view.size();
        if (m_foreign == 0 && isOneOf(name, {"script", "style", "xmp", "iframe", "noembed",
                                             "noframes", "textarea", "title"})) {
            const qsizetype close = m_text.indexOf("</" + name, end);
            return close < 0 ? m_view.size() : close;
        }
        push(name, -1);
        if (const int kind = formattingKind(name); kind >= 0)
            remember(name, kind, m_view.sliced(at, end - at));
        return end;
    }

    bool run(qint64 steps, qint64 copies, qsizetype depth)
    {
        const auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
        const qsizetype size = m_view.size();
        // Where the last tag ended: anything between it and the next is text.
        qsizetype afterTag = 0;
        qsizetype at = m_text.indexOf('<');
        while (at >= 0 && at + 1 < size) {
            const char next = m_view.at(at + 1);
            const bool tag = isLetter(next) || (next == '/' && at + 2 < size && isLetter(m_view.at(at + 2)));
            if (at > afterTag && (tag || m_view.sliced(at).startsWith("<!--")))
                reopen();
            if (m_view.sliced(at).startsWith("<!--")) {
                const qsizetype close = m_text.indexOf("-->", at + 4);
                at = afterTag = close < 0 ? size : close + 3;
            } else if (next == '/' && tag) {
                endTag(nameAt(at + 2));
                at = afterTag = tagEnd(at + 2);
            } else if (tag) {
                at = afterTag = startTag(nameAt(at + 1), at, tagEnd(at + 1));
            } else {
                ++at;
            }
            if (m_work > steps || m_copies > copies || m_open.size() > depth)
                return true;
            at = m_text.indexOf('<', at);
        }
        return false;
    }

    const QByteArray m_text;
    const QByteArrayView m_view;
    QList<Open> m_open;
    QList<Formatting> m_active;
    // The entries whose element something else closed: they are opened again as copies.
    QSet<qint64> m_closed;
    qint64 m_nextId = 0;
    int m_foreign = 0;
    qint64 m_work = 0;
    qint64 m_copies = 0;
};

// How deep the markup nests, told quickly and mostly too high: every start tag opens an
// element unless it is empty, and an end tag closes up to the nearest open element of its
// name among the last few. Elements the parser closes by themselves (a <p> before the next,
// an <li>) stay open here. Like the model above, it does close an element that a table
// between would keep the parser from closing. Counting stops past `stopAt`.
qsizetype nestingBound(QByteArrayView text, qsizetype stopAt)
{
    const auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    const auto same = [&lower](QByteArrayView a, QByteArrayView b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i]))
                return false;
        return true;
    };
    const auto isVoid = [&](QByteArrayView name) {
        if (name.size() < 2 || name.size() > 8)
            return false;
        for (const char *empty : {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link",
                                  "meta", "param", "source", "track", "wbr", "basefont", "bgsound", "frame",
                                  "image", "isindex"})
            if (*empty == lower(name[0]) && same(name, QByteArrayView(empty)))
                return true;
        return false;
    };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isNameEnd = [](char c) {
        return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    constexpr qsizetype endTagReach = 64;
    std::vector<QByteArrayView> open;
    const qsizetype size = text.size();
    qsizetype at = text.indexOf('<');
    while (at >= 0 && at + 1 < size) {
        const bool endTag = text.at(at + 1) == '/';
        const qsizetype name = at + 1 + (endTag ? 1 : 0);
        if (name >= size || !isLetter(text.at(name))) {
            at = text.indexOf('<', at + 1);
            continue;
        }
        qsizetype nameEnd = name;
        while (nameEnd < size && !isNameEnd(text.at(nameEnd)))
            ++nameEnd;
        const QByteArrayView tag = text.sliced(name, nameEnd - name);
        if (endTag) {
            const qsizetype last = qsizetype(open.size());
            for (qsizetype k = last - 1; k >= 0 && k >= last - endTagReach; --k)
                if (same(open[size_t(k)], tag)) {
                    open.resize(size_t(k));
                    break;
                }
        } else if (!isVoid(tag)) {
            open.push_back(tag);
            if (qsizetype(open.size()) > stopAt)
                break;
        }
        at = text.indexOf('<', nameEnd);
    }
    return qsizetype(open.size());
}

} // namespace

bool exceeds(const QByteArray &utf8, qint64 steps, qint64 copies)
{
    return ParseCost::exceeds(utf8, steps, copies, std::numeric_limits<qsizetype>::max());
}

bool nestsDeeperThan(const QByteArray &utf8, qsizetype depth)
{
    // Most pages close what they open: the quick bound settles them, in milliseconds where
    // the parser's model takes a tenth of a second for a few megabytes.
    if (nestingBound(utf8, depth) <= depth)
        return false;
    return ParseCost::exceeds(utf8, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), depth);
}

} // namespace tesmyr::MarkupCost
