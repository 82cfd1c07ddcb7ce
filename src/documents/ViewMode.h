#pragma once

#include <QString>

namespace tesmyr {

// A document's view: the visual editor, the HTML source or the read-only preview.
enum class ViewMode { Normal = 1, Html = 2, Preview = 3 };

// The view as text ("1", "2", "3"), as recovery copies keep it.
inline QString viewModeText(ViewMode mode) { return QString::number(int(mode)); }
// The view a text names; the visual view for a text that names none.
inline ViewMode viewModeFromText(const QString &text)
{
    const int number = text.toInt();
    return number == 2 ? ViewMode::Html : number == 3 ? ViewMode::Preview : ViewMode::Normal;
}

} // namespace tesmyr
