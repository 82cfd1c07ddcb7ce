#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tesmyr {

// Places a dialog over the window that owns it.
class DialogPlacement
{
public:
    // The form's new top-left corner, all in twips: centred over the parent's inner area
    // (for a main window, the area holding the document windows), measured from the parent's
    // outer top-left corner. Nothing when the form keeps its place: when a coordinate comes
    // out as 0, or does not fit a 16-bit signed number.
    static std::optional<QPoint> centeredPosition(const QPoint &parentOuterTopLeft,
                                                  const QSize &parentInner, const QSize &formOuter);

    // centerForm: moves the form (not yet shown, or shown) over its parent.
    static void centerForm(QWidget *form, QWidget *parent);

    // Where a window with the outer rectangle `frame` goes so that its title bar can be
    // reached: unchanged while at least a title bar's worth of its top edge shows on one of
    // the screens (their available areas); else moved, and shrunk where it is larger, onto
    // the screen nearest to it. All in pixels.
    static QRect reachable(const QRect &frame, const QList<QRect> &screens, int titleHeight);
};

} // namespace tesmyr
