#pragma once

#include <QObject>

namespace tesmyr {

class HtmlEditor;

// The visual editor's view preferences, one set for the whole program: every document window
// load reloads them from the settings store and applies them to its own editor, and the
// commands that switch one write it at once and announce the change (the buttons follow it).
// Windows already open keep their editor's own setting until they load again.
class EditorPreferences : public QObject
{
    Q_OBJECT
public:
    static EditorPreferences &current();

    bool snapToGrid() const { return m_snapToGrid; }
    int gridX() const { return m_gridX; }
    int gridY() const { return m_gridY; }
    bool showDetails() const { return m_showDetails; }
    bool showBorders() const { return m_showBorders; }
    // Unlike the others, one switch for every editor at once: the checker is the engine's.
    bool spellCheck() const { return m_spellCheck; }

    // Each stores the new value at once.
    void setSnapToGrid(bool on);
    void setShowDetails(bool on);
    void setShowBorders(bool on);
    void setSpellCheck(bool on);

    // Reloads them all from the store; a stored value that does not convert counts as its
    // default.
    void reload();
    void applyTo(HtmlEditor *editor) const;

signals:
    void changed();

private:
    EditorPreferences() = default;

    bool m_snapToGrid = false;
    int m_gridX = 5;
    int m_gridY = 5;
    bool m_showDetails = false;
    bool m_showBorders = true;
    bool m_spellCheck = false;
};

} // namespace tesmyr
