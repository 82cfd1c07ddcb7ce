#include "components/ElementOutline.h"

#include <QJsonArray>

#include <limits>

namespace tesmyr {

namespace {

QStringList strings(const QJsonArray &array)
{
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &value : array)
        list.append(value.toString());
    return list;
}

// The numbers the page writes as text (NumberWriter in web/page.js): base 32, the most
// significant digit first, the last digit of each from its own run of characters.
class NumberReader
{
public:
    explicit NumberReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    // The next number; false at the end or at anything the page does not write.
    bool next(qint64 &value)
    {
        quint64 number = 0;
        for (int digits = 0; m_at < m_text.size() && digits < 12; ++digits) {
            const char16_t c = m_text[m_at++].unicode();
            if (c >= Last && c < Last + 32) {
                value = qint64(number * 32 + (c - Last));
                return true;
            }
            if (c < More || c >= More + 32)
                return false;
            number = number * 32 + (c - More);
        }
        return false;
    }
    bool next(int &value)
    {
        qint64 number = 0;
        if (!next(number) || number > std::numeric_limits<int>::max())
            return false;
        value = int(number);
        return true;
    }
    bool nextSigned(qint64 &value)
    {
        if (!next(value))
            return false;
        value = value % 2 ? -(value + 1) / 2 : value / 2;
        return true;
    }

private:
    static constexpr char16_t More = 0x23;
    static constexpr char16_t Last = 0x5d;
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<ElementOutline> ElementOutline::fromJson(const QJsonObject &json)
{
    ElementOutline outline;
    if (!outline.appendJson(json))
        return std::nullopt;
    return outline;
}

bool ElementOutline::appendJson(const QJsonObject &part)
{
    // Only the last part of an outline sent in parts tells the version.
    if (const QJsonValue given = part.value(QLatin1String("version")); !given.isUndefined())
        version = given.toInteger();
    names += strings(part.value(QLatin1String("names")).toArray());
    const qsizetype attributesBefore = attributes.size();
    attributes += strings(part.value(QLatin1String("attributes")).toArray());
    // Handle, name and child count, and the attribute count when attributes come along.
    const int stride = part.value(QLatin1String("stride")).toInt();
    if (stride != 3 && stride != 4)
        return false;
    const QString text = part.value(QLatin1String("nodes")).toString();
    // Every number takes one character at least.
    nodes.reserve(nodes.size() + text.size() / stride);
    NumberReader numbers(text);
    qsizetype nextAttribute = attributesBefore;
    qint64 handle = 0;
    while (!numbers.atEnd()) {
        Node node;
        qint64 step = 0;
        int name = 0;
        // Each handle comes as the difference from the one before.
        if (!numbers.nextSigned(step) || !numbers.next(name) || !numbers.next(node.childCount)
            || (stride == 4 && !numbers.next(node.attributeCount)))
            return false;
        handle += step;
        node.handle = ElementHandle::fromJson(QJsonValue(handle));
        node.name = name - 1;
        node.firstAttribute = int(nextAttribute);
        nextAttribute += 2 * qsizetype(node.attributeCount);
        const bool named = node.name >= 0 && node.name < names.size();
        if (nextAttribute > attributes.size() || named == node.handle.isNull())
            return false;
        nodes.append(node);
    }
    return true;
}

void ElementOutline::append(const ElementOutline &part)
{
    version = part.version;
    names = part.names;
    const int shift = int(attributes.size());
    nodes.reserve(nodes.size() + part.nodes.size());
    for (Node node : part.nodes) {
        node.firstAttribute += shift;
        nodes.append(node);
    }
    attributes += part.attributes;
}

ElementChanges ElementChanges::fromJson(const QJsonObject &json)
{
    ElementChanges changes;
    changes.from = json.value(QLatin1String("from")).toInteger();
    changes.version = json.value(QLatin1String("version")).toInteger();
    changes.whole = json.value(QLatin1String("whole")).toBool();
    for (const QJsonValue &value : json.value(QLatin1String("children")).toArray()) {
        const QJsonObject entry = value.toObject();
        Children children{ElementHandle::of(entry), {}};
        for (const QJsonValue &child : entry.value(QLatin1String("children")).toArray())
            children.children.append(ElementHandle::fromJson(child));
        changes.children.append(children);
    }
    for (const QJsonValue &value : json.value(QLatin1String("attributes")).toArray()) {
        const QJsonObject entry = value.toObject();
        changes.attributes.append({ElementHandle::of(entry), strings(entry.value(QLatin1String("attributes")).toArray())});
    }
    const QJsonObject outline = json.value(QLatin1String("outline")).toObject();
    if (!outline.isEmpty()) {
        // New subtrees that do not hold together are as good as none: they are asked for again.
        if (std::optional<ElementOutline> subtrees = ElementOutline::fromJson(outline))
            changes.outline = std::move(*subtrees);
    }
    return changes;
}

} // namespace tesmyr
