/*
 * Turns a named SVG resource into a QIcon that is drawn on demand. icon() wraps the name in an
 * engine; when Qt wants a picture, pixmap() takes the text from drawingFor(), renders it at the
 * asked size and caches the result. The palette is read at each request and its darkness is part
 * of the cache key, so a switch between light and dark shows at the next paint.
 */
#include "core/Icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace tesmyr {

namespace {

// The outline colour every drawing uses, and what it becomes on a dark background.
constexpr char ink[] = "#37474F";
constexpr char lightInk[] = "#CFD8DC";

class DrawingEngine : public QIconEngine
{
public:
    explicit DrawingEngine(const QString &name) : m_name(name) {}

    // The copy starts with an empty cache and renders its own pictures.
    QIconEngine *clone() const override { return new DrawingEngine(m_name); }
    QString key() const override { return QStringLiteral("tesmyr-drawing"); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At a scale of 2, a 24x24 rect gets a 48x48 picture, which the ratio set on it maps back
        // to 24x24.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * scale, mode, state);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

    // Qt asks for the size in device pixels (the logical size times the screen's scale).
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // The state is left out of the key because on and off look the same.
        const QString cacheKey = QStringLiteral("%1/%2x%3/%4/%5")
                                     .arg(m_name)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(int(mode))
                                     .arg(Icons::isDark(palette));
        if (const auto cached = m_cache.constFind(cacheKey); cached != m_cache.cend())
            return *cached;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // A missing drawing gives empty text, so nothing is rendered and the picture stays
            // transparent.
            QSvgRenderer renderer(Icons::drawingFor(m_name, palette));
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        QPixmap picture = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            // The disabled and selected looks come from the widget style, which needs a
            // QApplication; without one the normal picture serves.
            if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = palette;
                picture = app->style()->generatedIconPixmap(mode, picture, &option);
            }
        }
        m_cache.insert(cacheKey, picture);
        return picture;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

private:
    QString m_name;
    QHash<QString, QPixmap> m_cache;
};

} // namespace

// The QIcon takes ownership of the engine.
QIcon Icons::icon(const QString &name) { return QIcon(new DrawingEngine(name)); }

// Lightness runs from 0 to 255: 127 is still dark, 128 is light.
bool Icons::isDark(const QPalette &palette) { return palette.color(QPalette::Window).lightness() < 128; }

QByteArray Icons::drawingFor(const QString &name, const QPalette &palette)
{
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray drawing = file.readAll();
    if (isDark(palette))
        drawing.replace(ink, lightInk);
    return drawing;
}

} // namespace tesmyr
