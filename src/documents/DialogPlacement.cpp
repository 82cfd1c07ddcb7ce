#include "documents/DialogPlacement.h"

#include "core/Twips.h"

#include <QMainWindow>
#include <QWidget>
#include <limits>

namespace tesmyr {

namespace {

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

} // namespace tesmyr
