/*
 * Works out window positions in two independent ways: centring a form over its parent, and
 * bringing a frame back within reach on a screen. Centring measures in pixels, calculates in twips
 * and converts back for the move, using the parent's dpi throughout so that both conversions
 * agree. The reach test stays in pixels and only returns a rectangle, leaving the move to its
 * caller.
 */
#include "documents/DialogPlacement.h"

#include <algorithm>

#include "core/Twips.h"

#include <QMainWindow>
#include <QWidget>
#include <limits>

namespace tesmyr {

namespace {

// Rejects instead of clamping; at 96 dpi the upper limit of 32767 twips is about 2184 pixels.
std::optional<int> fitsShort(long long value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

std::optional<QPoint> DialogPlacement::centeredPosition(const QPoint &parentOuterTopLeft,
                                                        const QSize &parentInner,
                                                        const QSize &formOuter)
{
    // Integer division truncates toward zero, as the halving must.
    const auto top = fitsShort(parentOuterTopLeft.y() +
                               (long long)(parentInner.height() - formOuter.height()) / 2);
    const auto left = fitsShort(parentOuterTopLeft.x() +
                                (long long)(parentInner.width() - formOuter.width()) / 2);
    // One failing axis cancels the whole move. With the parent at (1500, 1000), an inner area of
    // 9000 by 6000 and a form of 3000 by 8000, left is 4500 but top is 1000 - 1000 = 0, so nothing
    // is returned.
    if (!top || !left || *top == 0 || *left == 0)
        return std::nullopt;
    return QPoint(*left, *top);
}

void DialogPlacement::centerForm(QWidget *form, QWidget *parent)
{
    if (!form || !parent)
        return;
    const auto *main = qobject_cast<const QMainWindow *>(parent);
    const QWidget *inner = main && main->centralWidget() ? main->centralWidget() : parent;
    const QRect outer = parent->frameGeometry();
    const QSize formSize = form->frameGeometry().size();
    const auto position = centeredPosition(
        QPoint(Twips::fromPixelsX(outer.x(), parent), Twips::fromPixelsY(outer.y(), parent)),
        QSize(Twips::fromPixelsX(inner->width(), parent),
              Twips::fromPixelsY(inner->height(), parent)),
        QSize(Twips::fromPixelsX(formSize.width(), parent),
              Twips::fromPixelsY(formSize.height(), parent)));
    if (position)
        form->move(Twips::toPixelsX(position->x(), parent),
                   Twips::toPixelsY(position->y(), parent));
}

QRect DialogPlacement::reachable(const QRect &frame, const QList<QRect> &screens, int titleHeight)
{
    if (screens.isEmpty())
        return frame;
    // Enough of the title bar to grab it: its full height, and as wide as a few buttons.
    const QRect title(frame.topLeft(), QSize(frame.width(), titleHeight));
    // The minimum lets a frame narrower than three title heights still count as reachable.
    const int grabWidth = std::min(frame.width(), 3 * titleHeight);
    for (const QRect &screen : screens) {
        // Each screen is tested alone, so parts of the title bar split between two screens do not
        // add up.
        const QRect shown = title.intersected(screen);
        if (shown.width() >= grabWidth && shown.height() >= titleHeight)
            return frame;
    }
    // Squared gap between frame and screen; an axis on which they overlap adds 0. The 64-bit type
    // keeps the differences and squares from overflowing int.
    const auto distance = [&frame](const QRect &screen) {
        const qint64 dx = std::max<qint64>(
            {0, qint64(screen.left()) - frame.right(), qint64(frame.left()) - screen.right()});
        const qint64 dy = std::max<qint64>(
            {0, qint64(screen.top()) - frame.bottom(), qint64(frame.top()) - screen.bottom()});
        return dx * dx + dy * dy;
    };
    // On equal distances the first screen in the list wins.
    const QRect nearest = *std::min_element(
        screens.begin(), screens.end(),
        [&](const QRect &a, const QRect &b) { return distance(a) < distance(b); });
    // Shrinking comes first because std::clamp needs its upper bound not to be below the lower
    // one.
    const QSize size = frame.size().boundedTo(nearest.size());
    // QRect::right() is left + width - 1, hence the + 1: on a screen spanning 0 to 1919 a frame
    // 800 wide can start at 1120 at most.
    const int x = std::clamp(frame.left(), nearest.left(), nearest.right() - size.width() + 1);
    const int y = std::clamp(frame.top(), nearest.top(), nearest.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

} // namespace tesmyr
