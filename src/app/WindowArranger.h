#pragma once

#include <QList>
#include <QRect>

class QMdiArea;

namespace tesmyr {

// Arranges the document windows of the main window's document area.
class WindowArranger
{
public:
    enum Arrangement { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

    static void arrange(QMdiArea *area, Arrangement how);

    // Tiling: horizontally the windows are stacked, each as wide as the area; vertically they
    // stand side by side, each as tall as the area. The last one takes what is left over.
    static QList<QRect> tileRects(int count, const QSize &area, Arrangement how);
    // Minimized windows in rows along the bottom of the area, left to right.
    static QList<QRect> iconRects(const QList<QSize> &icons, const QSize &area);
};

} // namespace tesmyr
