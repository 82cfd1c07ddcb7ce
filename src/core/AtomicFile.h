#pragma once

#include <QByteArray>
#include <QString>

namespace tesmyr {

// Replaces a file's content all or nothing. The bytes go to a new file beside the target,
// are flushed to the disk, and only then take the target's place; a write, flush or sync that
// fails (a full disk, a quota, a removed medium) leaves the target exactly as it was and
// removes the partial copy.
class AtomicFile
{
public:
    // Writes `bytes` as `path`. Returns the reason of a failure in words, or empty text.
    // A symbolic link is followed: the file it points to is replaced and the link stays.
    // A file that exists keeps its permissions; a new one gets the user's default ones.
    static QString write(const QString &path, const QByteArray &bytes);

    // The reason for a system error number, in words a user understands.
    static QString reasonForError(int error);
};

} // namespace tesmyr
