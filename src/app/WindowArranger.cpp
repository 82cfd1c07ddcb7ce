/*
 * Places the subwindows of an MDI area in one of four arrangements. Cascading is handed to Qt,
 * while tiles and icon rows are computed as plain rectangles by two functions that touch no
 * widgets, and arrange() applies them by index. The viewport's size is the area they divide.
 */
#include "app/WindowArranger.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tesmyr {

QList<QRect> WindowArranger::tileRects(int count, const QSize &area, Arrangement how)
{
    QList<QRect> rects;
    if (count <= 0 || (how != TileHorizontal && how != TileVertical))
        return rects;
    const bool stacked = how == TileHorizontal;
    const int total = stacked ? area.height() : area.width();
    const int step = total / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        // Integer division drops a remainder, which goes to the last window: a total of 100 for
        // three windows gives extents 33, 33 and 34, so no strip stays uncovered.
        const int extent = (i == count - 1) ? total - start : step;
        rects.append(stacked ? QRect(0, start, area.width(), extent)
                             : QRect(start, 0, extent, area.height()));
    }
    return rects;
}

QList<QRect> WindowArranger::iconRects(const QList<QSize> &icons, const QSize &area)
{
    QList<QRect> rects;
    int x = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (const QSize &icon : icons) {
        // An icon that no longer fits starts a new row above the tallest icon of the finished one.
        // In an area 300 wide and 200 high, three 120 x 30 icons get y 170, 170 and, after
        // wrapping, 140.
        if (x > 0 && x + icon.width() > area.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        rects.append(QRect(QPoint(x, bottom - icon.height()), icon));
        x += icon.width();
        rowHeight = qMax(rowHeight, icon.height());
    }
    return rects;
}

void WindowArranger::arrange(QMdiArea *area, Arrangement how)
{
    if (!area)
        return;
    if (how == Cascade) {
        // Maximized windows would stay stacked full size, each hiding the others.
        for (QMdiSubWindow *window : area->subWindowList())
            if (window->isMaximized())
                window->showNormal();
        area->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow *> open;
    QList<QMdiSubWindow *> minimized;
    for (QMdiSubWindow *window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible())
            continue;
        (window->isMinimized() ? minimized : open).append(window);
    }
    const QSize size = area->viewport()->size();
    if (how == ArrangeIcons) {
        QList<QSize> sizes;
        for (const QMdiSubWindow *window : minimized)
            sizes.append(window->size());
        const QList<QRect> rects = iconRects(sizes, size);
        for (int i = 0; i < minimized.size(); ++i)
            minimized[i]->move(rects[i].topLeft());
        return;
    }
    const QList<QRect> rects = tileRects(open.size(), size, how);
    for (int i = 0; i < open.size(); ++i) {
        // A maximized window returns to normal first, so the tile becomes its normal geometry.
        if (open[i]->isMaximized())
            open[i]->showNormal();
        open[i]->setGeometry(rects[i]);
    }
}

} // namespace tesmyr
