#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tesmyr {

// Layout values are kept in twips (1440 to the inch), as the settings store holds them;
// widgets work in logical pixels of the screen they are on.
class Twips
{
public:
    static constexpr int perInch = 1440;

    static int toPixelsX(int twips, const QWidget *on = nullptr);
    static int toPixelsY(int twips, const QWidget *on = nullptr);
    static int fromPixelsX(int pixels, const QWidget *on = nullptr);
    static int fromPixelsY(int pixels, const QWidget *on = nullptr);

    static int toPixels(int twips, double dpi);
    // Sets a child widget's geometry from a design given in twips, on its parent's screen.
    static void place(QWidget *widget, int left, int top, int width, int height);
    static int fromPixels(int pixels, double dpi);

private:
    static double dpiX(const QWidget *on);
    static double dpiY(const QWidget *on);
};

} // namespace tesmyr
