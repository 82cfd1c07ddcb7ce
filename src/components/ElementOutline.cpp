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
    outline.version = json.value(QLatin1String("version")).toInteger();
    outline.names = strings(json.value(QLatin1String("names")).toArray());
    outline.attributes = strings(json.value(QLatin1String("attributes")).toArray());
    // Handle, name and child count, and the attribute count when attributes come along.
    const int stride = json.value(QLatin1String("stride")).toInt();
    if (stride != 3 && stride != 4)
        return std::nullopt;
    const QString text = json.value(QLatin1String("nodes")).toString();
    // Every number takes one character at least.
    outline.nodes.reserve(text.size() / stride);
    NumberReader numbers(text);
    qsizetype nextAttribute = 0;
    qint64 handle = 0;
    while (!numbers.atEnd()) {
        Node node;
        qint64 step = 0;
        int name = 0;
        // Each handle comes as the difference from the one before.
        if (!numbers.nextSigned(step) || !numbers.next(name) || !numbers.next(node.childCount)
            || (stride == 4 && !numbers.next(node.attributeCount)))
            return std::nullopt;
        handle += step;
        node.handle = ElementHandle::fromJson(QJsonValue(handle));
        node.name = name - 1;
        node.firstAttribute = int(nextAttribute);
        nextAttribute += 2 * qsizetype(node.attributeCount);
        const bool named = node.name >= 0 && node.name < outline.names.size();
        if (nextAttribute > outline.attributes.size() || named == node.handle.isNull())
            return std::nullopt;
        outline.nodes.append(node);
    }
    return outline;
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
