/*
 * Holds one shared set of visual editor preferences between the settings store and the editors.
 * reload copies the store into the fields and applyTo copies the fields into one editor, so a load
 * calls them in that order. The setters change field and store but touch no editor.
 */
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
    // One bad value must not keep every page from loading.
    m_snapToGrid = Setting::DhtmlSnapToGrid.value();
    m_gridX = Setting::DhtmlSnapToGridX.value();
    m_gridY = Setting::DhtmlSnapToGridY.value();
    m_showDetails = Setting::DhtmlShowAll.value();
    m_showBorders = Setting::DhtmlShowBorders.value();
    m_spellCheck = Setting::DhtmlSpellCheck.value();
    // Raised once after all the fields are read, so listeners see a complete set.
    emit changed();
}

void EditorPreferences::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    Setting::DhtmlSnapToGrid.write(on);
    // Raised even when the value is the same as before, after both field and store hold it.
    emit changed();
}

void EditorPreferences::setShowDetails(bool on)
{
    m_showDetails = on;
    Setting::DhtmlShowAll.write(on);
    emit changed();
}

void EditorPreferences::setShowBorders(bool on)
{
    m_showBorders = on;
    Setting::DhtmlShowBorders.write(on);
    emit changed();
}

void EditorPreferences::setSpellCheck(bool on)
{
    m_spellCheck = on;
    Setting::DhtmlSpellCheck.write(on);
    emit changed();
}

void EditorPreferences::applyTo(HtmlEditor *editor) const
{
    // Spell checking is left out here because it is not a setting of a single editor.
    editor->setShowBorders(m_showBorders);
    editor->setShowDetails(m_showDetails);
    editor->setSnapToGrid(m_snapToGrid);
    editor->setSnapToGridX(m_gridX);
    editor->setSnapToGridY(m_gridY);
}

} // namespace tesmyr
