#include "documents/EditorPreferences.h"

#include "components/HtmlEditor.h"
#include "core/Settings.h"

namespace tesmyr {

EditorPreferences &EditorPreferences::current()
{
    static EditorPreferences preferences;
    return preferences;
}

void EditorPreferences::reload()
{
    // A value that does not convert counts as its default: one bad value must not keep every
    // page from loading.
    EditorPreferences &p = current();
    p.snapToGrid = Settings::booleanOrDefault(QStringLiteral("DhtmlSnapToGrid"));
    p.gridX = Settings::numberOrDefault(QStringLiteral("DhtmlSnapToGridX"));
    p.gridY = Settings::numberOrDefault(QStringLiteral("DhtmlSnapToGridY"));
    p.showDetails = Settings::booleanOrDefault(QStringLiteral("DhtmlShowAll"));
    p.showBorders = Settings::booleanOrDefault(QStringLiteral("DhtmlShowBorders"));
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
