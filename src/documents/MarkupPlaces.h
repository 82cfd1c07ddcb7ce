#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tesmyr {

// Carries the caret between the source view and the visual view: a character of the markup
// and a place in the page's tree ({path: child indices from the root element, offset:
// character in that text or -1 for an element's start}) name the same spot, character
// references counted as the characters they stand for.
class MarkupPlaces
{
public:
    // The character of the markup where the page place stands; nothing when the markup's tree
    // has no such place.
    static std::optional<int> sourceOffset(const QString &markup, const QJsonObject &place);
    // The page place of a character of the markup; inside a tag, the start of its element.
    static QJsonObject placeAt(const QString &markup, int offset);
};

} // namespace tesmyr
