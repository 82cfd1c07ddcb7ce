#include "documents/RecoveryKeeper.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/Document.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryStore.h"
#include "documents/ViewMode.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tesmyr {

RecoveryKeeper::RecoveryKeeper(DocumentRegistry *registry, RecoveryStore *store, QObject *parent)
    : QObject(parent), m_registry(registry), m_store(store)
{
    connect(registry, &DocumentRegistry::documentAdded, this, &RecoveryKeeper::watch);
    connect(registry, &DocumentRegistry::documentRemoved, this, &RecoveryKeeper::onForgotten);
}

void RecoveryKeeper::watch(Document *document)
{
    const int number = document->number();
    if (DocumentWindow *window = document->window())
        window->installEventFilter(this);
    connect(document, &Document::contentChanged, this, [this, number] { onContentChanged(number); });
    connect(document, &Document::modifiedChanged, this,
            [this, number](bool modified) { onModifiedChanged(number, modified); });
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

void RecoveryKeeper::onForgotten(Document *document)
{
    const Copy copy = m_copies.take(document->number());
    // The timer may be the one whose timeout is writing this copy right now.
    if (copy.timer)
        copy.timer->deleteLater();
    // A modified document keeps its copy, also when its window went without closing.
    if (!document->isModified() && !copy.id.isEmpty())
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

QString RecoveryKeeper::currentText(Document *document)
{
    return document->currentMarkup(pageTimeoutMs);
}

bool RecoveryKeeper::writeCopy(int number)
{
    QPointer<Document> document = m_registry->document(number);
    if (!document || !document->window() || !document->isModified())
        return true;
    Copy &copy = m_copies[number];
    if (!copy.id.isEmpty() && copy.written == copy.changes &&
        copy.windowState == document->window()->stateNumber())
        return true;
    const quint64 changes = copy.changes;
    const QString text = currentText(document);
    // The page may have answered late, or its window may have gone meanwhile.
    if (!document || !document->window() || !m_registry->contains(number) ||
        !m_copies.contains(number))
        return false;
    Copy &current = m_copies[number];
    // A page always serializes to something; nothing means the editor did not answer.
    if (text.isEmpty() && document->kind() == DocumentKind::Page) {
        if (current.timer)
            current.timer->start();
        return false;
    }
    if (current.id.isEmpty())
        current.id = m_store->newId();
    RecoveryEntry entry;
    entry.id = current.id;
    entry.name = document->name();
    entry.filePath = document->filePath();
    entry.kind = document->kind();
    entry.mode = viewModeText(document->view());
    entry.windowState = document->window()->stateNumber();
    entry.format = document->format();
    entry.stamp = document->stamp();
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
    current.windowState = entry.windowState;
    if (current.changes != changes && current.timer && !current.timer->isActive())
        current.timer->start();
    return true;
}

} // namespace tesmyr
