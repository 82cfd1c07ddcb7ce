#include "documents/EditorPreferences.h"

#include "components/HtmlEditor.h"
#include "core/Settings.h"

namespace tesmyr {

EditorPreferences &EditorPreferences::current()
{
    static EditorPreferences preferences;
    return preferences;
}

bool EditorPreferences::reload()
{
    EditorPreferences &p = current();
    const auto snap = Settings::readBoolean(QStringLiteral("DhtmlSnapToGrid"));
    const auto x = Settings::readNumber(QStringLiteral("DhtmlSnapToGridX"));
    const auto y = Settings::readNumber(QStringLiteral("DhtmlSnapToGridY"));
    const auto details = Settings::readBoolean(QStringLiteral("DhtmlShowAll"));
    const auto borders = Settings::readBoolean(QStringLiteral("DhtmlShowBorders"));
    // Assigned in order, each as far as it converts, like a load that stops at a bad value.
    if (!snap)
        return false;
    p.snapToGrid = *snap;
    if (!x)
        return false;
    p.gridX = *x;
    if (!y)
        return false;
    p.gridY = *y;
    if (!details)
        return false;
    p.showDetails = *details;
    if (!borders)
        return false;
    p.showBorders = *borders;
    return true;
}

void EditorPreferences::applyTo(HtmlEditor *editor) const
{
    editor->setShowBorders(showBorders);
    editor->setShowDetails(showDetails);
    editor->setSnapToGrid(snapToGrid);
    editor->setSnapToGridX(gridX);
    editor->setSnapToGridY(gridY);
}

} // namespace tesmyr
