#pragma once

#include "documents/DocumentFile.h"
#include "documents/TextFileCodec.h"

#include <QList>
#include <QString>
#include <optional>
#include <memory>

class QLockFile;

namespace tesmyr {

// The unsaved state of one document, enough to open it again as it was.
struct RecoveryEntry {
    QString id;
    // The name the document had in the registry (its path, or a new page's name).
    QString name;
    // The file the document belongs to; empty for a page that was never saved.
    QString filePath;
    DocumentKind kind = DocumentKind::Page;
    QString mode;
    // The document window's state (0 normal, 1 minimized, 2 maximized); -1 when unknown.
    int windowState = -1;
    TextFormat format;
    // What the file held when it was last read or written, for the check before saving.
    FileStamp stamp;
    QString text;
};

// Copies of modified documents on disk, so that a program that ends without saving (killed,
// crashed, or closed with unsaved work) loses nothing. Each running program has its own
// session folder, locked while it runs; sessions whose program has ended are picked up by the
// next program that starts.
class RecoveryStore
{
public:
    // Opens a new session under `root` (by default the application data folder's "recovery").
    explicit RecoveryStore(const QString &root = defaultRoot());
    // Releases the session. Its copies stay for the next start; an empty session is removed.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    static QString defaultRoot();
    QString root() const { return m_root; }
    QString sessionPath() const { return m_session; }

    // Replaces the copy with the entry's id. Returns the reason of a failure, or empty text.
    QString write(const RecoveryEntry &entry);
    // Where the copy with that id is kept, and the write to there on its own: it needs no
    // store, so it may run on another thread.
    QString copyPath(const QString &id) const { return entryPath(id); }
    static QString writeEntry(const QString &path, const RecoveryEntry &entry);
    void remove(const QString &id);
    QList<RecoveryEntry> entries() const;
    // One copy of this session; nothing when it is missing or cannot be read.
    std::optional<RecoveryEntry> read(const QString &id) const;
    // A fresh id for a document of this session.
    QString newId();

    // Takes over the copies of every ended session: they move into this session under new
    // ids (so that a crash now still keeps them) and are returned in the order they were
    // written. Sessions of this program itself are left alone: they are recovered at the next
    // start, not by another main window of the same run. A session whose lock is left by a
    // program that is gone, or is not a lock at all, has ended. A copy that cannot be read is
    // moved into the "damaged" folder under the root, never deleted, and `unrestored` gets a
    // line saying which document it was and where the copy is now.
    QList<RecoveryEntry> adoptEndedSessions(QStringList *unrestored = nullptr);

    // Where copies that could not be read are kept.
    QString damagedPath() const;

private:
    static RecoveryEntry readEntry(const QString &path, bool *ok);
    // Moves an unreadable copy aside; returns the line that tells the user about it.
    QString setAside(const QString &session, const QString &file);
    QString entryPath(const QString &id) const;

    QString m_root;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    int m_nextId = 0;
};

} // namespace tesmyr
