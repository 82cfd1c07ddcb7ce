/*
 * Places an overlay widget over a set of rectangles and paints their outlines and handles.
 * showAround() sizes the widget to the rectangles' union plus room for the handles and stores them
 * relative to its own corner; paintEvent() draws from that list alone.
 */
#include "components/SelectionFrame.h"

#include <QPainter>

namespace tesmyr {

namespace {

// With a handleSize of 6 around (10, 10), the rectangle starts at (7, 7) and is 5 wide, so the
// drawn pixels run from 7 to 12 each way.
QRect handleAround(const QPoint &centre)
{
    constexpr int half = SelectionFrame::handleSize / 2;
    // A 1-pixel pen draws one pixel beyond the rectangle's size.
    return QRect(centre - QPoint(half, half), QSize(SelectionFrame::handleSize - 1, SelectionFrame::handleSize - 1));
}

} // namespace

SelectionFrame::SelectionFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectionFrame"));
    // Mouse events pass through to the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void SelectionFrame::showAround(const QList<QRect> &rects)
{
    if (rects.isEmpty()) {
        hide();
        return;
    }
    QRect area;
    for (const QRect &rect : rects)
        area |= rect;
    constexpr int half = handleSize / 2;
    // Handles reach half their size past a rectangle's edge and would be cut off without this
    // margin.
    area.adjust(-half, -half, half, half);
    m_rects.clear();
    // A single rectangle at (20, 30) gives an area starting at (17, 27) and is stored at (3, 3).
    // The order is kept because paintEvent() treats index 0 as the primary selection.
    for (const QRect &rect : rects)
        m_rects.append(rect.translated(-area.topLeft()));
    setGeometry(area);
    update();
    show();
    raise();
}

void SelectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect &box = m_rects.at(i);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The pen adds a pixel to the right and bottom, so the box is shrunk by one to keep the
        // outline inside it.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // The primary selection's handles are white, the others' take the highlight colour.
        painter.setPen(Qt::black);
        painter.setBrush(i == 0 ? QBrush(Qt::white) : QBrush(palette().color(QPalette::Highlight)));
        const QPoint centre = box.center();
        const QList<QPoint> handles = {box.topLeft(),
                                       box.topRight(),
                                       box.bottomLeft(),
                                       box.bottomRight(),
                                       QPoint(centre.x(), box.top()),
                                       QPoint(centre.x(), box.bottom()),
                                       QPoint(box.left(), centre.y()),
                                       QPoint(box.right(), centre.y())};
        for (const QPoint &handle : handles)
            painter.drawRect(handleAround(handle));
    }
}

} // namespace tesmyr
