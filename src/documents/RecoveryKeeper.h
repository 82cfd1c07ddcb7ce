#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

class QTimer;

namespace tesmyr {

class Document;
class DocumentRegistry;
class DocumentWindow;
class RecoveryStore;

// Keeps a recovery copy of every modified document: a few seconds after a change, and when its
// window closes. Closing asks nothing and cannot be refused, so the copy is what keeps the
// work; it goes away when the document is saved or closed unmodified. The copies made while
// the user edits are written to disk off the GUI thread, one after another, so typing goes on
// while a long page's copy is written.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    // How long after a change the copy is written; changes within it share one write. A long
    // page waits longer, up to `longestDelayMs`: its copy costs more to take.
    static constexpr int copyDelayMs = 2000;
    static constexpr int longestDelayMs = 5000;
    // How long a copy waits for the visual editor's page before it gives up for now.
    static constexpr int pageTimeoutMs = 10000;

    RecoveryKeeper(DocumentRegistry *registry, RecoveryStore *store, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // The document's copy is already in the store under `id` (a recovered document).
    void adopt(int number, const QString &id);
    // Writes the copy now if the document changed since the last one; true when the store
    // holds its current state.
    bool writeCopy(int number);
    // The id of the document's copy; empty when it has none.
    QString copyId(int number) const { return m_copies.value(number).id; }

signals:
    // A copy could not be written (said once until a copy of that document is written again).
    void copyFailed(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Copy {
        QString id;
        // Counts the document's changes; the copy holds the state at `written`.
        quint64 changes = 0;
        quint64 written = 0;
        // The window state the copy holds.
        int windowState = -1;
        QTimer *timer = nullptr;
        // The last write failed and the user was told.
        bool failing = false;
        // A write of this copy is under way off the GUI thread.
        bool writing = false;
        // The length of the text last written, for the delay of the next copy.
        qsizetype length = 0;
    };

    enum class Write { Now, InBackground };
    bool writeCopy(int number, Write how);
    // A background write ended; `error` is empty when the copy is on disk.
    void written(int number, const QString &id, quint64 changes, int windowState, const QString &name,
                 const QString &error);
    void writeFailed(Copy &copy, const QString &name, const QString &error);
    // Lets every background write end and its outcome be taken in.
    void finishWrites();
    void removeCopy(const Copy &copy);
    void watch(Document *document);
    void onContentChanged(int number);
    void onModifiedChanged(int number, bool modified);
    void onForgotten(Document *document);
    QString currentText(Document *document);

    DocumentRegistry *m_registry;
    RecoveryStore *m_store;
    QHash<int, Copy> m_copies;
    // One thread: copies reach the disk in the order they were taken.
    QThreadPool m_writer;
    // Copies no longer wanted while their write was under way: removed once it ends.
    QSet<QString> m_unwanted;
};

} // namespace tesmyr
