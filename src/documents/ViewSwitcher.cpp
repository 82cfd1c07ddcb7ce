#include "documents/ViewSwitcher.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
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

bool ViewSwitcher::pageFromSource(DocumentWindow *window, const QString &text)
{
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    Document *document = m_registry->documentOf(window);
    // The page the source came from is still there and the source was not changed: the page
    // already is that markup, and loading it again would only cost time and the undo history.
    const bool pageCurrent = document && html->isReady() &&
                             m_sourceFromPage.value(document->number(), -1) == html->pageNumber() &&
                             text == document->markup();
    if (document) {
        m_sourceFromPage.remove(document->number());
        // What was typed in the source view is the markup now, as typed.
        document->setMarkup(text);
    }
    if (pageCurrent)
        return true;
    HostProgress progress(m_host, QStringLiteral("Preparing the visual view"));
    const auto reporting = QObject::connect(html, &HtmlEditor::loadProgress, html,
                                            [&progress](int percent) { progress.report(percent); });
    html->setDocumentHtml(text);
    const bool ready = html->waitUntilLoaded() && guard;
    QObject::disconnect(reporting);
    if (guard && html->isBusy())
        html->abandonLoad();
    return ready && html->isReady();
}

bool ViewSwitcher::stayInSource(DocumentWindow *window)
{
    HtmlEditor *html = window->htmlEditor();
    Document *document = m_registry->documentOf(window);
    if (!document || !html->loadGivenUp())
        return false;
    // The page is more than the visual editor can hold; the source view keeps working on it.
    m_registry->setMode(document->number(), ViewMode::Html);
    html->setBrowseMode(false);
    html->hide();
    window->sourceEditor()->show();
    showModeButtons(ViewMode::Html);
    m_host->showMessage(DocumentFiles::givenUpText(document->name(), *html));
    return true;
}

bool ViewSwitcher::switchToNormal(DocumentWindow *window)
{
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    SourceEditor *source = window->sourceEditor();
    html->setBrowseMode(false);
    const QString text = source->text();
    if (!pageFromSource(window, text) || !guard) {
        if (guard)
            stayInSource(window);
        return false;
    }
    source->hide();
    html->show();
    html->view()->setFocus();
    showModeButtons(ViewMode::Normal);
    // The caret goes to the same character of the page, or to the start of the element whose
    // tag it was in.
    return html->setCaretPlace(MarkupPlaces::placeAt(text, source->curPosition()));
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
    const QString before = document ? document->markup() : QString();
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
    // Only a page that is still its markup may be kept for the way back: an edited page can
    // hold a tree its markup does not parse into, and the changes counted from that markup
    // would then be written to the wrong places.
    if (document && page == before)
        m_sourceFromPage.insert(document->number(), html->pageNumber());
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
        if (!pageFromSource(window, source->text()) && guard && stayInSource(window))
            return;
        if (!guard)
            return;
    }
    const QString page = document ? document->visualMarkup(busyTimeoutMs)
                                  : html->documentHtml(busyTimeoutMs);
    if (!guard)
        return;
    if (!page.isEmpty()) {
        source->setText(page);
        if (document && html->isReady())
            m_sourceFromPage.insert(document->number(), html->pageNumber());
    }
    source->hide();
    html->setBrowseMode(true);
    html->show();
    html->view()->setFocus();
}

} // namespace tesmyr
