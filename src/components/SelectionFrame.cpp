#include "components/SelectionFrame.h"

#include <QPainter>

namespace tesmyr {

namespace {
constexpr int handle = 6;
}

SelectionFrame::SelectionFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectionFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void SelectionFrame::showAround(const QRect &rect)
{
    setGeometry(rect.adjusted(-handle / 2, -handle / 2, handle / 2, handle / 2));
    show();
    raise();
}

void SelectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box = rect().adjusted(handle / 2, handle / 2, -handle / 2 - 1, -handle / 2 - 1);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    const QList<QPoint> corners = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                   QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.bottom()),
                                   QPoint(box.left(), box.center().y()), QPoint(box.right(), box.center().y())};
    for (const QPoint &corner : corners)
        painter.drawRect(QRect(corner - QPoint(handle / 2, handle / 2), QSize(handle - 1, handle - 1)));
}

} // namespace tesmyr
