#pragma once

#include "documents/TextFileCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tesmyr {

// Web pages are edited in the visual editor and saved from its serialization; every other file
// (style sheets, scripts, text) is edited as text in the source view and saved as that text.
enum class DocumentKind { Page, Text };

// What a file held when the editor last read or wrote it, to notice other programs' changes.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    QByteArray sha1;

    bool isKnown() const { return size >= 0; }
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
};

} // namespace tesmyr
