/*
 * Paints translucent highlight rectangles over a selected cell range, repainting only when the
 * list of cells changes.
 */
#include "components/CellRangeOverlay.h"

#include <QPainter>

namespace tesmyr {

CellRangeOverlay::CellRangeOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CellRangeOverlay"));
    // Clicks pass through to the view underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void CellRangeOverlay::setCells(const QList<QRect> &cells)
{
    if (cells == m_cells)
        return;
    m_cells = cells;
    setVisible(!cells.isEmpty());
    if (!cells.isEmpty()) {
        // Siblings created or raised later would otherwise cover the shading.
        raise();
        update();
    }
}

void CellRangeOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(80);
    QColor edge = palette().color(QPalette::Highlight);
    edge.setAlpha(160);
    painter.setPen(edge);
    painter.setBrush(fill);
    // A one-pixel outline reaches one pixel past its rectangle, so a 20-wide cell is drawn as 19.
    for (const QRect &cell : std::as_const(m_cells))
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
}

} // namespace tesmyr
