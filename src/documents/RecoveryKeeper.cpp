#include "documents/RecoveryKeeper.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/Document.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryStore.h"
#include "documents/ViewMode.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tesmyr {

RecoveryKeeper::RecoveryKeeper(DocumentRegistry *registry, RecoveryStore *store, QObject *parent)
    : QObject(parent), m_registry(registry), m_store(store)
{
    connect(registry, &DocumentRegistry::documentAdded, this, &RecoveryKeeper::watch);
    connect(registry, &DocumentRegistry::documentRemoved, this, &RecoveryKeeper::onForgotten);
    m_writer.setMaxThreadCount(1);
}

RecoveryKeeper::~RecoveryKeeper()
{
    // A copy half written would leave the earlier one; the write is let end.
    m_writer.waitForDone();
}

void RecoveryKeeper::finishWrites()
{
    m_writer.waitForDone();
    // Their outcomes are queued to this object; take them in before going on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryKeeper::removeCopy(const Copy &copy)
{
    if (copy.id.isEmpty())
        return;
    m_store->remove(copy.id);
    // A write under way would put it back.
    if (copy.writing)
        m_unwanted.insert(copy.id);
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
        connect(copy.timer, &QTimer::timeout, this, [this, number] { writeCopy(number, Write::InBackground); });
    }
    // Taking the copy of a long page costs more: it is taken less often.
    copy.timer->setInterval(int(std::min<qsizetype>(longestDelayMs, copyDelayMs + copy.length / 2000)));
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
    removeCopy(copy);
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
    if (!document->isModified())
        removeCopy(copy);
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
    // A page too busy to answer gets its copy on a later tick; that is no news for the user.
    const HtmlEditor::QuietRequests quiet(document->window() ? document->window()->htmlEditor() : nullptr);
    return document->currentMarkup(pageTimeoutMs);
}

bool RecoveryKeeper::writeCopy(int number)
{
    return writeCopy(number, Write::Now);
}

bool RecoveryKeeper::writeCopy(int number, Write how)
{
    QPointer<Document> document = m_registry->document(number);
    if (!document || !document->window() || !document->isModified())
        return true;
    if (how == Write::Now) {
        finishWrites();
        if (!m_registry->contains(number) || !document)
            return true;
    }
    Copy &copy = m_copies[number];
    // A save is taking the page's markup (waiting for the page meanwhile): the copy comes
    // after it, as does the next one while the last is still being written, or while the
    // markup's parse is still being made (a long page's takes seconds), or while a page loads
    // (the pages' process answers none of them until it is through).
    if (how == Write::InBackground &&
        (copy.writing || document->isTakingMarkup() || !document->isSpliceReady() || HtmlEditor::anyLoading())) {
        if (copy.timer)
            copy.timer->start();
        return false;
    }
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
    current.length = text.size();
    if (how == Write::InBackground) {
        current.writing = true;
        const QString path = m_store->copyPath(entry.id);
        m_writer.start([this, number, entry, path, changes] {
            const QString error = RecoveryStore::writeEntry(path, entry);
            QMetaObject::invokeMethod(this, [=, this] {
                written(number, entry.id, changes, entry.windowState, entry.name, error);
            }, Qt::QueuedConnection);
        });
        return true;
    }
    const QString error = m_store->write(entry);
    if (!error.isEmpty()) {
        writeFailed(current, entry.name, error);
        return false;
    }
    current.failing = false;
    current.written = std::max(current.written, changes);
    current.windowState = entry.windowState;
    if (current.changes != changes && current.timer && !current.timer->isActive())
        current.timer->start();
    return true;
}

void RecoveryKeeper::written(int number, const QString &id, quint64 changes, int windowState, const QString &name,
                             const QString &error)
{
    if (m_unwanted.remove(id)) {
        m_store->remove(id);
        if (auto copy = m_copies.find(number); copy != m_copies.end())
            copy->writing = false;
        return;
    }
    auto copy = m_copies.find(number);
    if (copy == m_copies.end())
        return;
    copy->writing = false;
    if (!error.isEmpty()) {
        writeFailed(*copy, name, error);
        return;
    }
    copy->failing = false;
    copy->written = std::max(copy->written, changes);
    copy->windowState = windowState;
    if (copy->changes != copy->written && copy->timer && !copy->timer->isActive())
        copy->timer->start();
}

void RecoveryKeeper::writeFailed(Copy &copy, const QString &name, const QString &error)
{
    if (!copy.failing) {
        copy.failing = true;
        emit copyFailed(QStringLiteral("The recovery copy of \"%1\" could not be written: %2 "
                                       "An earlier copy, if any, is kept.")
                            .arg(name, error));
    }
    if (copy.timer)
        copy.timer->start();
}

} // namespace tesmyr
