/*
 * Keeps one record per document number with its file, format, kind and modified flag, and turns
 * editor signals into that flag, the caption and the tab text. The registry's signals start, end
 * and refresh a record, and edits reach onContentChanged, which sets the flag and announces the
 * change. Loading and saving come in through setFile and setSaved, which clear the flag again.
 * Names and modes stay in the registry and are looked up by number when needed, so the registry
 * must hold a new name before showName runs.
 */
#include "documents/DocumentTracker.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"

#include <QPointer>
#include <QTabBar>

namespace tesmyr {

DocumentTracker::DocumentTracker(DocumentHost *host, DocumentRegistry *registry, QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry)
{
    connect(registry, &DocumentRegistry::documentAdded, this, &DocumentTracker::track);
    connect(registry, &DocumentRegistry::documentRemoved, this, [this](int number) {
        // The record is taken out before the signal, so a handler that asks document() for this
        // number gets null and has to use the copy it is handed.
        const TrackedDocument last = m_documents.take(number);
        emit documentForgotten(number, last);
    });
    connect(registry, &DocumentRegistry::documentActivated, this,
            &DocumentTracker::applyViewButtons);
}

void DocumentTracker::track(int number)
{
    DocumentWindow *window = m_registry->window(number);
    if (!window)
        return;
    // Starts as an unmodified page with no path; setFile fills in the rest for a document that
    // comes from a file.
    m_documents.insert(number, TrackedDocument());
    connect(window->htmlEditor(), &HtmlEditor::contentChanged, this,
            [this, number] { onContentChanged(number); });
    // Loading text into the source editor leaves it unmodified; only the user's edits count,
    // and only in the source view, where its text is the document's.
    QPointer<SourceEditor> source = window->sourceEditor();
    // The queued connection below can deliver its call after the editor has been destroyed,
    // because the receiver is the tracker; the guarded pointer then reads null.
    const auto sourceEdited = [this, number, source] {
        if (source && source->isModified() && m_registry->mode(number) == ViewMode::Html)
            onContentChanged(number);
    };
    connect(source, &SourceEditor::textChanged, this, sourceEdited);
    // Replacing the whole text reports "modified" for a moment before it settles unmodified;
    // by the time a queued call runs, only a real edit still reads as one.
    connect(source, &SourceEditor::modificationChanged, this, sourceEdited, Qt::QueuedConnection);
}

const TrackedDocument *DocumentTracker::document(int number) const
{
    // The pointer leads into the hash, so use it at once and do not keep it while documents are
    // added or removed.
    const auto found = m_documents.constFind(number);
    return found == m_documents.constEnd() ? nullptr : &found.value();
}

void DocumentTracker::setFile(int number, DocumentKind kind, const TextFormat &format,
                              const QString &filePath, const FileStamp &stamp)
{
    // Indexing the hash with an unknown number would create a record for a document that does not
    // exist.
    if (!m_documents.contains(number))
        return;
    TrackedDocument &document = m_documents[number];
    document.kind = kind;
    document.format = format;
    document.filePath = filePath;
    document.stamp = stamp;
    setModified(number, false);
    // The kind may just have changed, and the activation signal that otherwise sets the buttons
    // need not follow.
    applyViewButtons(number);
}

void DocumentTracker::setSaved(int number, const QString &filePath, const TextFormat &format,
                               const FileStamp &stamp)
{
    if (!m_documents.contains(number))
        return;
    TrackedDocument &document = m_documents[number];
    document.filePath = filePath;
    document.format = format;
    document.stamp = stamp;
    setModified(number, false);
    // setModified redraws the name when the flag changes, so an unmodified document saved under a
    // new name depends on this call.
    showName(number);
}

void DocumentTracker::onContentChanged(int number)
{
    if (!m_documents.contains(number))
        return;
    // On the first change modifiedChanged goes out before contentChanged; on later ones the flag
    // already stands and contentChanged goes out alone.
    setModified(number, true);
    emit contentChanged(number);
}

void DocumentTracker::setModified(int number, bool modified)
{
    if (!m_documents.contains(number) || m_documents[number].modified == modified)
        return;
    m_documents[number].modified = modified;
    // The caption is brought up to date before the signal, so handlers find the new text in place.
    showName(number);
    emit modifiedChanged(number, modified);
}

bool DocumentTracker::isModified(int number) const
{
    const TrackedDocument *tracked = document(number);
    return tracked && tracked->modified;
}

void DocumentTracker::showName(int number)
{
    DocumentWindow *window = m_registry->window(number);
    if (!window)
        return;
    // A modified "a.htm" reads "a.htm*" in caption and tab, while the tool tip keeps the plain
    // name.
    const QString name =
        m_registry->file(number) + (isModified(number) ? QString(modifiedMark) : QString());
    window->setWindowTitle(name);
    const int tab = m_registry->tabIndex(number);
    if (tab >= 0) {
        m_host->filesTabs()->setTabText(tab, name);
        m_host->filesTabs()->setTabToolTip(tab, m_registry->file(number));
    }
}

void DocumentTracker::applyViewButtons(int number)
{
    const TrackedDocument *tracked = document(number);
    if (!tracked)
        return;
    m_host->setVisualViewsAvailable(tracked->kind == DocumentKind::Page);
}

} // namespace tesmyr
