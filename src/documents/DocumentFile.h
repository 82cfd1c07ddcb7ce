#pragma once

#include "documents/TextFileCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tesmyr {

// Web pages are edited in the visual editor and saved from its serialization; every other file
// (style sheets, scripts, text) is edited as text in the source view and saved as that text.
enum class DocumentKind { Page, Text };

// A digest worked out when it is first asked for, on whichever thread asks; the bytes are let
// go then.
class PendingDigest
{
public:
    explicit PendingDigest(const QByteArray &bytes) : m_bytes(bytes) {}
    QByteArray sha1() const;

private:
    mutable std::once_flag m_once;
    mutable QByteArray m_bytes;
    mutable QByteArray m_sha1;
};

// What a file held when the editor last read or wrote it, to notice other programs' changes.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    // The digest of the bytes, or, after a write, what makes it when first needed: a save
    // need not wait for it, only a later look at the file that reads it does.
    QByteArray sha1;
    std::shared_ptr<const PendingDigest> pendingSha1 = nullptr;
    // The file as the system saw it then: any write or replacement since moves its change
    // time on, unless it fell within the clock tick the stamp was taken in.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    // When the stamp was taken, and whether that tick is over with the file still holding
    // these bytes: then the system's record alone tells a change, without reading the file.
    qint64 takenNs = 0;
    bool settled = false;

    bool isKnown() const { return size >= 0; }
    QByteArray digest() const { return sha1.isEmpty() && pendingSha1 ? pendingSha1->sha1() : sha1; }
    // The same record of the same file (whether settled aside).
    bool sameFile(const FileStamp &other) const;
};

// Reading and writing document files. Nothing here shows a message: every operation returns
// the reason of a failure as text, and the caller decides how to tell the user.
class DocumentFile
{
public:
    // Larger files are refused rather than read into memory and into the editors.
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;

    struct ReadResult {
        QString text;
        TextFormat format;
        FileStamp stamp;
        // Why the file could not be read; empty on success.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    static DocumentKind kindOf(const QString &path);

    // True for an existing file that is neither hidden nor a folder; a name with wild-card
    // characters is true when any such file matches it. False for an empty path.
    static bool fileExists(const QString &path);

    static ReadResult read(const QString &path);
    // What a file of that name holding these bytes reads as: its text and format, or why it
    // cannot be edited. The stamp is left unknown.
    static ReadResult fromBytes(const QByteArray &bytes, const QString &path);
    // Writes all or nothing: the old file stays as it was unless every byte was written.
    // Returns the reason of a failure, or an empty text; `stamp` gets the written file's, with
    // `knownSha1` as its digest when the caller has the digest of these bytes already.
    static QString write(const QString &path, const QByteArray &bytes, FileStamp *stamp = nullptr,
                         const QByteArray &knownSha1 = {});

    // True when the file no longer holds what the stamp recorded. A file that is gone counts
    // as unchanged: writing it again replaces nothing. `read`, when given, gets the file's
    // bytes whenever they were read to tell.
    static bool changedSince(const QString &path, const FileStamp &stamp, QByteArray *read = nullptr);
    // The file as the system sees it now, without its bytes (unknown when it is not there):
    // whether it changed since an earlier look is one comparison (FileStamp::sameFile).
    static FileStamp status(const QString &path);

    // A stamp taken within the file system's clock tick of the file's last change cannot
    // tell a write that followed in the same tick; once the tick is over, reading the file
    // once more tells whether one came. The milliseconds until that can be done (0: now).
    static int msUntilSettling(const FileStamp &stamp);
    // The stamp, settled, when the file still holds its bytes; nothing when it does not or
    // the tick is not over yet. Reads the file: for a worker thread.
    static std::optional<FileStamp> settle(const QString &path, const FileStamp &stamp);
};

} // namespace tesmyr
