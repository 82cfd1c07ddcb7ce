#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>

namespace tesmyr {

// An element of the page in the visual editor, as the editing layer hands it out. It keeps
// addressing the same element while the page is edited around it, undone and redone; once
// the element has left the page, or another page was loaded, operations on it fail rather
// than reach some other element.
class ElementHandle
{
public:
    ElementHandle() = default;

    // The handle in an element description ({handle, sourceIndex, tagName, ...}).
    static ElementHandle of(const QJsonObject &element)
    {
        return fromJson(element.value(QLatin1String("handle")));
    }
    static ElementHandle fromJson(const QJsonValue &value)
    {
        return ElementHandle(value.isDouble() ? value.toInteger() : 0);
    }
    QJsonValue toJson() const { return QJsonValue(m_number); }

    bool isNull() const { return m_number <= 0; }
    bool operator==(const ElementHandle &other) const { return m_number == other.m_number; }
    bool operator!=(const ElementHandle &other) const { return m_number != other.m_number; }
    friend size_t qHash(const ElementHandle &handle, size_t seed = 0) noexcept
    {
        return ::qHash(handle.m_number, seed);
    }

private:
    explicit ElementHandle(qint64 number) : m_number(number) {}

    qint64 m_number = 0;
};

} // namespace tesmyr
