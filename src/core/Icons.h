#pragma once

#include <QIcon>
#include <QPalette>
#include <QString>

namespace tesmyr {

// The program's pictures: our SVG drawings in resources/icons, drawn afresh at every size and
// screen scale (crisp at 2x), with their dark ink lightened where the window's palette is dark
// so outlines stay visible on a dark toolbar.
class Icons
{
public:
    // The picture `name` (a file icons/<name>.svg).
    static QIcon icon(const QString &name);
    // The drawing's text as it is drawn on a background of `palette`.
    static QByteArray drawingFor(const QString &name, const QPalette &palette);
    static bool isDark(const QPalette &palette);
};

} // namespace tesmyr
