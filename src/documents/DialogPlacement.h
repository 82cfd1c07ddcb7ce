#pragma once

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
};

} // namespace tesmyr
