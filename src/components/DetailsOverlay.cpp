/*
 * Draws a small labelled box at each marker position, on a transparent layer that lets the mouse
 * through. A new marker list replaces the old one and decides whether the layer shows at all.
 */
#include "components/DetailsOverlay.h"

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

void DetailsOverlay::setMarkers(const QList<DetailMarker> &markers)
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
    for (const DetailMarker &marker : std::as_const(m_markers)) {
        // True for hidden fields as well as comments: both share the amber colours, and only line
        // breaks get the blue ones.
        const bool comment = marker.kind != DetailMarker::Break;
        const QString glyph = marker.kind == DetailMarker::Comment  ? QStringLiteral("<!>")
                              : marker.kind == DetailMarker::Hidden ? QStringLiteral("H")
                                                                    : QString(QChar(0x21B5));
        // The width follows the glyph, with two pixels spare on either side; the height is fixed
        // to suit the 9-pixel font.
        const QRect box(marker.at, QSize(painter.fontMetrics().horizontalAdvance(glyph) + 4, 12));
        painter.fillRect(box, comment ? QColor(0xff, 0xf3, 0xd0) : QColor(0xe3, 0xf2, 0xfd));
        painter.setPen(comment ? QColor(0x80, 0x50, 0x00) : QColor(0x20, 0x60, 0x90));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, glyph);
    }
}

} // namespace tesmyr
