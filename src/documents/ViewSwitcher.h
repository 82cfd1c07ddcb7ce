#pragma once

#include "documents/ViewMode.h"

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class DocumentWindow;

// Moves a document between its three views: the visual editor, the HTML source and the
// read-only preview, carrying the page text and the caret across.
class ViewSwitcher
{
public:
    // How long a switch waits for the visual editor to load the text it was given.
    static constexpr int busyTimeoutMs = 60000;

    ViewSwitcher(DocumentHost *host, DocumentRegistry *registry) : m_host(host), m_registry(registry) {}

    // A view button was chosen for the current document: records the mode, then switches.
    // Choosing the view already shown changes nothing, so no text can be lost by it.
    void choose(ViewMode mode);

    bool switchToNormal(DocumentWindow *window);
    bool switchToHtml(DocumentWindow *window);
    void switchToPreview(DocumentWindow *window, ViewMode previousMode);

    // Shows which view is in use.
    void showModeButtons(ViewMode mode);

private:
    DocumentHost *m_host;
    DocumentRegistry *m_registry;
};

} // namespace tesmyr
