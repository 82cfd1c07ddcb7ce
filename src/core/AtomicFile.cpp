#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesmyr {

namespace {

// The user's file-creation mask; reading it means setting it, so it is put back at once.
mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const char *data, qint64 size, int *error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (written == 0) {
            // A write that makes no progress and reports nothing is a device out of space.
            *error = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

class TemporaryFile
{
public:
    explicit TemporaryFile(const QByteArray &pattern) : m_path(pattern)
    {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            m_error = errno;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const QByteArray &path() const { return m_path; }
    // Closes the descriptor; a close can report a write that failed late (NFS, quotas).
    bool close(int *error)
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            *error = errno;
            return false;
        }
        return true;
    }
    void keep() { m_kept = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_kept = false;
};

} // namespace

QString AtomicFile::reasonForError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EDQUOT:
        return QStringLiteral("The disk quota is used up.");
    case EFBIG:
        return QStringLiteral("The file is larger than this system allows.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied.");
    case EISDIR:
        return QStringLiteral("A folder of that name is in the way.");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long.");
    case EIO:
        return QStringLiteral("The disk reported an input/output error.");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

QString AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target =
            info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
        if (!target.isEmpty())
            info = QFileInfo(target);
    }
    if (info.isDir())
        return reasonForError(EISDIR);
    const QString target = info.absoluteFilePath();
    const QByteArray nativeTarget = QFile::encodeName(target);

    struct stat existing;
    const bool exists = ::stat(nativeTarget.constData(), &existing) == 0;

    TemporaryFile temporary(
        QFile::encodeName(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName())) +
        QByteArrayLiteral(".XXXXXX"));
    if (temporary.fd() < 0)
        return reasonForError(temporary.error());

    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(temporary.fd(), mode);
    // Keeping the owner works only for the owner itself or an administrator; else the file
    // becomes the saving user's, as any editor's save would make it.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0) {
        // Not ours to keep: the save goes on.
    }

    int error = 0;
    if (!writeAll(temporary.fd(), bytes.constData(), bytes.size(), &error))
        return reasonForError(error);
    if (::fsync(temporary.fd()) != 0)
        return reasonForError(errno);
    if (!temporary.close(&error))
        return reasonForError(error);
    if (::rename(temporary.path().constData(), nativeTarget.constData()) != 0)
        return reasonForError(errno);
    temporary.keep();
    // The new name is on disk only once the folder is; a failure here loses nothing the
    // rename did not already show.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return QString();
}

} // namespace tesmyr
