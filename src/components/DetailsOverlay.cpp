#include "components/DetailsOverlay.h"

#include <QJsonObject>
#include <QPainter>

namespace tesmyr {

DetailsOverlay::DetailsOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DetailsOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DetailsOverlay::setMarkers(const QJsonArray &markers)
{
    m_markers = markers;
    setVisible(!markers.isEmpty());
    if (!markers.isEmpty()) {
        raise();
        update();
    }
}

void DetailsOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (const QJsonValue &value : m_markers) {
        const QJsonObject marker = value.toObject();
        const QString kind = marker.value(QStringLiteral("kind")).toString();
        const bool comment = kind != QLatin1String("break");
        const QPoint at(marker.value(QStringLiteral("x")).toInt(), marker.value(QStringLiteral("y")).toInt());
        const QString glyph = kind == QLatin1String("comment") ? QStringLiteral("<!>")
                              : kind == QLatin1String("hidden") ? QStringLiteral("H")
                                                                 : QString(QChar(0x21B5));
        const QRect box(at, QSize(painter.fontMetrics().horizontalAdvance(glyph) + 4, 12));
        painter.fillRect(box, comment ? QColor(0xff, 0xf3, 0xd0) : QColor(0xe3, 0xf2, 0xfd));
        painter.setPen(comment ? QColor(0x80, 0x50, 0x00) : QColor(0x20, 0x60, 0x90));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, glyph);
    }
}

} // namespace tesmyr
