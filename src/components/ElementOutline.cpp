#include "components/ElementOutline.h"

#include <QJsonArray>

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

} // namespace

std::optional<ElementOutline> ElementOutline::fromJson(const QJsonObject &json)
{
    ElementOutline outline;
    outline.version = json.value(QLatin1String("version")).toInteger();
    outline.names = strings(json.value(QLatin1String("names")).toArray());
    outline.attributes = strings(json.value(QLatin1String("attributes")).toArray());
    // Handle, name and child count, and the attribute count when attributes come along.
    const int stride = json.value(QLatin1String("stride")).toInt();
    const QJsonArray nodes = json.value(QLatin1String("nodes")).toArray();
    if ((stride != 3 && stride != 4) || nodes.size() % stride)
        return std::nullopt;
    outline.nodes.reserve(nodes.size() / stride);
    qsizetype nextAttribute = 0;
    qint64 handle = 0;
    for (qsizetype i = 0; i < nodes.size(); i += stride) {
        Node node;
        // Each handle comes as the difference from the one before.
        handle += nodes.at(i).toInteger();
        node.handle = ElementHandle::fromJson(QJsonValue(handle));
        node.name = nodes.at(i + 1).toInt(-1);
        node.childCount = nodes.at(i + 2).toInt(-1);
        node.attributeCount = stride == 4 ? nodes.at(i + 3).toInt(-1) : 0;
        node.firstAttribute = int(nextAttribute);
        nextAttribute += 2 * qsizetype(node.attributeCount);
        const bool named = node.name >= 0 && node.name < outline.names.size();
        if (node.childCount < 0 || node.childCount > nodes.size() / stride || node.attributeCount < 0
            || nextAttribute > outline.attributes.size() || named == node.handle.isNull())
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
