#include "FuzzChoices.h"
#include "FuzzTargets.h"

#include "documents/GumboTree.h"
#include "documents/MarkupPlaces.h"

#include <QJsonArray>

namespace tesmyr::fuzz {

namespace {

QString outside(int offset, int size)
{
    return QStringLiteral("the caret went to character %1 of a markup of %2").arg(offset).arg(size);
}

} // namespace

// Every character of the markup, and every offset past its ends, has a place in the page
// that leads back into the markup; a place the markup lacks leads nowhere or into it.
QString markupPlaces(const QByteArray &input)
{
    const QString markup = QString::fromUtf8(input);
    const int size = int(markup.size());
    FuzzChoices choices(input);
    // Markup too costly to parse has no places: the caret goes to the start.
    if (!GumboTree::parse(markup.toUtf8()))
        return MarkupPlaces::sourceOffset(markup, MarkupPlaces::placeAt(markup, choices.below(size + 1)))
                   ? QStringLiteral("markup left unparsed led the caret somewhere")
                   : QString();
    for (int round = 0; round < 4; ++round) {
        const int offset = choices.below(size + 3) - 1;
        QJsonObject place = MarkupPlaces::placeAt(markup, offset);
        const std::optional<int> back = MarkupPlaces::sourceOffset(markup, place);
        if (!back)
            return QStringLiteral("the place of character %1 is not found again").arg(offset);
        if (*back < 0 || *back > size)
            return outside(*back, size);
        // The page may hold a place the markup does not: one step further, a sibling, a
        // character past a text's end.
        QJsonArray path = place.value(QStringLiteral("path")).toArray();
        switch (choices.below(4)) {
        case 0:
            path.append(choices.below(8) - 1);
            break;
        case 1:
            if (!path.isEmpty())
                path.replace(path.size() - 1, path.last().toInt() + choices.below(5) - 2);
            break;
        case 2:
            if (!path.isEmpty())
                path.removeLast();
            break;
        default:
            break;
        }
        place.insert(QStringLiteral("path"), path);
        place.insert(QStringLiteral("offset"), choices.below(size + 3) - 1);
        const std::optional<int> moved = MarkupPlaces::sourceOffset(markup, place);
        if (moved && (*moved < 0 || *moved > size))
            return outside(*moved, size);
    }
    return QString();
}

} // namespace tesmyr::fuzz
