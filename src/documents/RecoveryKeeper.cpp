#include "documents/RecoveryKeeper.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentTracker.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryStore.h"
#include "documents/ViewMode.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tesmyr {

RecoveryKeeper::RecoveryKeeper(DocumentRegistry *registry, DocumentTracker *tracker,
                               RecoveryStore *store, QObject *parent)
    : QObject(parent), m_registry(registry), m_tracker(tracker), m_store(store)
{
    connect(registry, &DocumentRegistry::documentAdded, this, &RecoveryKeeper::watch);
    connect(tracker, &DocumentTracker::contentChanged, this, &RecoveryKeeper::onContentChanged);
    connect(tracker, &DocumentTracker::modifiedChanged, this, &RecoveryKeeper::onModifiedChanged);
    connect(tracker, &DocumentTracker::documentForgotten, this, &RecoveryKeeper::onForgotten);
}

void RecoveryKeeper::watch(int number)
{
    if (DocumentWindow *window = m_registry->window(number))
        window->installEventFilter(this);
}

void RecoveryKeeper::adopt(int number, const QString &id)
{
    Copy &copy = m_copies[number];
    copy.id = id;
    copy.written = copy.changes;
}

void RecoveryKeeper::onContentChanged(int number)
{
    Copy &copy = m_copies[number];
    ++copy.changes;
    if (!copy.timer) {
        copy.timer = new QTimer(this);
        copy.timer->setSingleShot(true);
        copy.timer->setInterval(copyDelayMs);
        connect(copy.timer, &QTimer::timeout, this, [this, number] { writeCopy(number); });
    }
    // Not restarted by later changes: steady typing must not put the copy off for ever.
    if (!copy.timer->isActive())
        copy.timer->start();
}

void RecoveryKeeper::onModifiedChanged(int number, bool modified)
{
    if (modified || !m_copies.contains(number))
        return;
    // Saved: the file holds the work now.
    Copy &copy = m_copies[number];
    if (!copy.id.isEmpty())
        m_store->remove(copy.id);
    copy.id.clear();
    copy.written = copy.changes;
    if (copy.timer)
        copy.timer->stop();
}

void RecoveryKeeper::onForgotten(int number, const TrackedDocument &last)
{
    const Copy copy = m_copies.take(number);
    // The timer may be the one whose timeout is writing this copy right now.
    if (copy.timer)
        copy.timer->deleteLater();
    // A modified document keeps its copy, also when its window went without closing.
    if (!last.modified && !copy.id.isEmpty())
        m_store->remove(copy.id);
}

bool RecoveryKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (auto *window = qobject_cast<DocumentWindow *>(watched); window && window->number())
            writeCopy(*window->number());
    }
    return QObject::eventFilter(watched, event);
}

QString RecoveryKeeper::currentText(DocumentWindow *window, int number)
{
    const TrackedDocument *tracked = m_tracker->document(number);
    // In the source view its text is the document, exactly as typed.
    if (tracked->kind == DocumentKind::Text || m_registry->mode(number) == ViewMode::Html)
        return window->sourceEditor()->text();
    return window->htmlEditor()->documentHtml(pageTimeoutMs);
}

bool RecoveryKeeper::writeCopy(int number)
{
    const TrackedDocument *tracked = m_tracker->document(number);
    DocumentWindow *window = m_registry->window(number);
    if (!tracked || !window || !tracked->modified)
        return true;
    Copy &copy = m_copies[number];
    if (!copy.id.isEmpty() && copy.written == copy.changes)
        return true;
    const quint64 changes = copy.changes;
    QPointer<DocumentWindow> guard(window);
    const QString text = currentText(window, number);
    // The page may have answered late, or its window may have gone meanwhile.
    tracked = m_tracker->document(number);
    if (!guard || !tracked || !m_copies.contains(number))
        return false;
    Copy &current = m_copies[number];
    // A page always serializes to something; nothing means the editor did not answer.
    if (text.isEmpty() && tracked->kind == DocumentKind::Page) {
        if (current.timer)
            current.timer->start();
        return false;
    }
    if (current.id.isEmpty())
        current.id = m_store->newId();
    RecoveryEntry entry;
    entry.id = current.id;
    entry.name = m_registry->file(number);
    entry.filePath = tracked->filePath;
    entry.kind = tracked->kind;
    entry.mode = m_registry->mode(number);
    entry.format = tracked->format;
    entry.stamp = tracked->stamp;
    entry.text = text;
    const QString error = m_store->write(entry);
    if (!error.isEmpty()) {
        if (!current.failing) {
            current.failing = true;
            emit copyFailed(
                QStringLiteral("The recovery copy of \"%1\" could not be written: %2 "
                               "An earlier copy, if any, is kept.")
                    .arg(entry.name, error));
        }
        if (current.timer)
            current.timer->start();
        return false;
    }
    current.failing = false;
    current.written = changes;
    if (current.changes != changes && current.timer && !current.timer->isActive())
        current.timer->start();
    return true;
}

} // namespace tesmyr
