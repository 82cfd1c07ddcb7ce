#pragma once

namespace tesmyr {

class HtmlEditor;

// The visual editor's view preferences, shared by all document windows: every window load
// reloads them from the settings store, and the commands that toggle one write it at once.
struct EditorPreferences
{
    bool snapToGrid = false;
    int gridX = 5;
    int gridY = 5;
    bool showDetails = false;
    bool showBorders = true;

    static EditorPreferences &current();
    // Reloads all five from the store.
    static void reload();
    void applyTo(HtmlEditor *editor) const;
};

} // namespace tesmyr
