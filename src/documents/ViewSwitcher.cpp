#include "documents/ViewSwitcher.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/MarkupPlaces.h"
#include "documents/ViewMode.h"

#include <QPointer>

namespace tesmyr {

void ViewSwitcher::choose(ViewMode mode)
{
    const int number = m_registry->currentDocument();
    DocumentWindow *window = m_registry->window(number);
    const std::optional<ViewMode> shown = m_registry->mode(number);
    if (!window || !shown)
        return;
    const ViewMode previous = *shown;
    if (previous == mode) {
        showModeButtons(mode);
        return;
    }
    m_registry->setMode(number, mode);
    if (mode == ViewMode::Normal)
        switchToNormal(window);
    else if (mode == ViewMode::Html)
        switchToHtml(window);
    else if (mode == ViewMode::Preview)
        switchToPreview(window, previous);
}

void ViewSwitcher::showModeButtons(ViewMode mode)
{
    m_host->showViewMode(mode);
}

bool ViewSwitcher::switchToNormal(DocumentWindow *window)
{
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    SourceEditor *source = window->sourceEditor();
    html->setBrowseMode(false);
    // What was typed in the source view is the markup now, as typed.
    if (Document *document = m_registry->documentOf(window))
        document->setMarkup(source->text());
    html->setDocumentHtml(source->text());
    if (!html->waitUntilReady(busyTimeoutMs) || !guard)
        return false;
    source->hide();
    html->show();
    html->view()->setFocus();
    showModeButtons(ViewMode::Normal);
    // The caret goes to the same character of the page, or to the start of the element whose
    // tag it was in.
    return html->setCaretPlace(MarkupPlaces::placeAt(source->text(), source->curPosition()));
}

bool ViewSwitcher::switchToHtml(DocumentWindow *window)
{
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    SourceEditor *source = window->sourceEditor();
    const QJsonObject caret = html->caretPlace();
    // The source view shows the document's own markup; the page's serialization only once
    // the page was edited.
    Document *document = m_registry->documentOf(window);
    const QString page = document ? document->visualMarkup(busyTimeoutMs)
                                  : html->documentHtml(busyTimeoutMs);
    // A page always serializes to something; nothing back means the editor did not answer,
    // and the source text must not be replaced by it.
    if (!guard || page.isEmpty())
        return false;
    source->setText(page);
    if (document)
        document->setMarkup(page);
    if (!html->waitUntilReady(busyTimeoutMs) || !guard)
        return false;
    html->hide();
    source->show();
    source->setCurPosition(MarkupPlaces::sourceOffset(page, caret).value_or(0));
    // Typing goes on where the caret is, with its line in view.
    source->view()->setFocus();
    source->centerCaret();
    showModeButtons(ViewMode::Html);
    return true;
}

void ViewSwitcher::switchToPreview(DocumentWindow *window, ViewMode previousMode)
{
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    SourceEditor *source = window->sourceEditor();
    Document *document = m_registry->documentOf(window);
    if (previousMode == ViewMode::Html) {
        if (document)
            document->setMarkup(source->text());
        html->setDocumentHtml(source->text());
        html->waitUntilReady(busyTimeoutMs);
        if (!guard)
            return;
    }
    const QString page = document ? document->visualMarkup(busyTimeoutMs)
                                  : html->documentHtml(busyTimeoutMs);
    if (!guard)
        return;
    if (!page.isEmpty())
        source->setText(page);
    source->hide();
    html->setBrowseMode(true);
    html->show();
    html->view()->setFocus();
}

} // namespace tesmyr
