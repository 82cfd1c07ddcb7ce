/*
 * Converts between twips and logical pixels, taking the dots per inch of each axis from the screen
 * a widget is on. The X and Y forms look up that value and pass it to the two plain conversions,
 * and placing a widget builds on them.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tesmyr {

namespace {

const QScreen *screenOf(const QWidget *on)
{
    if (on && on->screen())
        return on->screen();
    // Reached for a null widget or one without a screen; the result may itself be null, in which
    // case the callers assume 96.
    return QGuiApplication::primaryScreen();
}

} // namespace

double Twips::dpiX(const QWidget *on)
{
    const QScreen *screen = screenOf(on);
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double Twips::dpiY(const QWidget *on)
{
    const QScreen *screen = screenOf(on);
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// At 96 dpi 1000 twips are 66.67 pixels, rounded to 67, which convert back to 1005: a round trip
// need not restore the value.
int Twips::toPixels(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / perInch)); }

int Twips::fromPixels(int pixels, double dpi)
{
    return static_cast<int>(std::lround(pixels * perInch / dpi));
}

int Twips::toPixelsX(int twips, const QWidget *on) { return toPixels(twips, dpiX(on)); }
int Twips::toPixelsY(int twips, const QWidget *on) { return toPixels(twips, dpiY(on)); }
int Twips::fromPixelsX(int pixels, const QWidget *on) { return fromPixels(pixels, dpiX(on)); }
int Twips::fromPixelsY(int pixels, const QWidget *on) { return fromPixels(pixels, dpiY(on)); }

void Twips::place(QWidget *widget, int left, int top, int width, int height)
{
    const QWidget *on = widget->parentWidget() ? widget->parentWidget() : widget;
    widget->setGeometry(toPixelsX(left, on), toPixelsY(top, on), toPixelsX(width, on), toPixelsY(height, on));
}

} // namespace tesmyr
