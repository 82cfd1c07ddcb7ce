#pragma once

#include "documents/ViewMode.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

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
    // Gives the visual editor the source view's text as its page, the document's markup now;
    // whether the page is ready.
    bool pageFromSource(DocumentWindow *window, const QString &text);
    // After a page the visual editor gave up: the document goes back to the source view with
    // a message (true); false when nothing was given up.
    bool stayInSource(DocumentWindow *window);

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    // By document number: the visual editor's page whose markup the source view was given.
    // While that page is still shown and the source text was left as it was, going back to
    // the visual view keeps the page (and its undo history) instead of loading it again.
    QHash<int, qint64> m_sourceFromPage;
};

} // namespace tesmyr
