#include "documents/DocumentFile.h"

#include "core/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <time.h>

namespace tesmyr {

namespace {

QByteArray sha1Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

qint64 nsOf(const struct timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

qint64 nowNs()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nsOf(now);
}

// How far a change may lag behind the time the file system gives it. Kernels stamp files from
// a clock that moves in steps of up to 10 ms; file systems that keep only whole seconds (or
// two) show no fraction, and are given more than their step.
qint64 tickNs(const FileStamp &stamp)
{
    return stamp.changedNs % 1000000000 != 0 ? 50000000 : 2500000000;
}

bool statOf(const QString &path, struct stat *status)
{
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

// The stamp of a file whose status was taken at `takenNs`: the change time, which no program
// can set, moves past it with every later write once the tick the stamp was taken in is over.
FileStamp stampOf(const struct stat &status, qint64 takenNs, qint64 size, const QByteArray &sha1)
{
    FileStamp stamp;
    stamp.size = size;
    stamp.modifiedNs = nsOf(status.st_mtim);
    stamp.changedNs = nsOf(status.st_ctim);
    stamp.modified = QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000);
    stamp.sha1 = sha1;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.takenNs = takenNs;
    stamp.settled = size == status.st_size && takenNs - stamp.changedNs >= tickNs(stamp);
    return stamp;
}

} // namespace

QByteArray PendingDigest::sha1() const
{
    std::call_once(m_once, [this] {
        m_sha1 = sha1Of(m_bytes);
        m_bytes = QByteArray();
    });
    return m_sha1;
}

bool FileStamp::sameFile(const FileStamp &other) const
{
    return size == other.size && device == other.device && inode == other.inode &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

DocumentKind DocumentFile::kindOf(const QString &path)
{
    static const QStringList pageSuffixes = {
        QStringLiteral("htm"),  QStringLiteral("html"),  QStringLiteral("shtml"),
        QStringLiteral("shtm"), QStringLiteral("stm"),   QStringLiteral("asp"),
        QStringLiteral("aspx"), QStringLiteral("xhtml"), QStringLiteral("xht"),
    };
    return pageSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)
               ? DocumentKind::Page
               : DocumentKind::Text;
}

bool DocumentFile::fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.fileName().contains(QLatin1Char('*')) || info.fileName().contains(QLatin1Char('?')))
        return !info.dir().entryList({info.fileName()}, QDir::Files).isEmpty();
    return info.isFile() && !info.isHidden();
}

DocumentFile::ReadResult DocumentFile::read(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("The file does not exist.");
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("It is a folder, not a file.");
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("It is not a regular file.");
        return result;
    }
    if (info.size() > maxFileBytes) {
        result.error =
            QStringLiteral("The file is too large to edit (%1 MB; at most %2 MB can be opened).")
                .arg(info.size() / (1024 * 1024))
                .arg(maxFileBytes / (1024 * 1024));
        return result;
    }
    // The status before the bytes: a write while they are read moves the change time on.
    struct stat status;
    const bool known = statOf(path, &status);
    const qint64 takenNs = nowNs();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result = fromBytes(bytes, path);
    if (result.ok() && known)
        result.stamp = stampOf(status, takenNs, bytes.size(), sha1Of(bytes));
    return result;
}

namespace {

// Text has control characters only here and there (a stray NUL in hand-made markup opens
// and is kept as it is); a file where more than a few of them make up more than one character
// in a hundred is taken for binary data, which editing as text would destroy.
bool looksBinary(const QString &text)
{
    const qsizetype length = qMin<qsizetype>(text.size(), 65536);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != 0x0B && c != 0x1B)
            ++controls;
    }
    return controls > 3 && controls * 100 > length;
}

} // namespace

DocumentFile::ReadResult DocumentFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    ReadResult result;
    // A declaration is written in ASCII whatever the encoding, so Latin-1 finds it.
    const QString head = QString::fromLatin1(bytes.left(1024));
    QByteArray declared;
    if (kindOf(path) == DocumentKind::Page)
        declared = TextFileCodec::declaredHtmlCharset(head);
    else if (QFileInfo(path).suffix().compare(QLatin1String("css"), Qt::CaseInsensitive) == 0)
        declared = TextFileCodec::declaredCssCharset(head);
    TextFileCodec::Decoded decoded = TextFileCodec::decode(bytes, declared);
    if (looksBinary(decoded.text)) {
        result.error = QStringLiteral("It holds binary data, not text.");
        return result;
    }
    // The declaration a save compares with is the one in the text, read as the save reads it:
    // in UTF-16 it cannot be seen in the bytes, after a byte-order mark or many multi-byte
    // characters the bytes show it elsewhere. Had the save found another one, it would take it
    // for the user's change and write the page in that encoding.
    if (kindOf(path) == DocumentKind::Page)
        decoded.format.declaredCharset =
            TextFileCodec::declaredHtmlCharset(QStringView(decoded.text).left(1024));
    result.text = std::move(decoded.text);
    result.format = decoded.format;
    return result;
}

QString DocumentFile::write(const QString &path, const QByteArray &bytes, FileStamp *stamp,
                           const QByteArray &knownSha1)
{
    if (const QString error = AtomicFile::write(path, bytes); !error.isEmpty())
        return error;
    if (stamp) {
        struct stat status;
        const bool known = statOf(path, &status);
        const qint64 takenNs = nowNs();
        *stamp = known ? stampOf(status, takenNs, bytes.size(), knownSha1) : FileStamp{};
        if (knownSha1.isEmpty())
            stamp->pendingSha1 = std::make_shared<const PendingDigest>(bytes);
    }
    return QString();
}

bool DocumentFile::changedSince(const QString &path, const FileStamp &stamp, QByteArray *read)
{
    struct stat status;
    if (!stamp.isKnown() || !statOf(path, &status))
        return false;
    if (status.st_size != stamp.size)
        return true;
    // The same file with the same times, past the tick the stamp was taken in: no program
    // wrote it since.
    if (stamp.settled && stamp.sameFile(stampOf(status, nowNs(), status.st_size, {})))
        return false;
    // Same size: only the content can tell, the time alone may have been touched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (read)
        *read = bytes;
    return sha1Of(bytes) != stamp.digest();
}

FileStamp DocumentFile::status(const QString &path)
{
    struct stat status;
    if (!statOf(path, &status))
        return FileStamp{};
    return stampOf(status, nowNs(), status.st_size, {});
}

int DocumentFile::msUntilSettling(const FileStamp &stamp)
{
    if (!stamp.isKnown() || stamp.settled)
        return 0;
    const qint64 ns = stamp.changedNs + tickNs(stamp) - nowNs();
    // A change time ahead of the clock (the clock was put back) is not waited for long.
    return int(std::clamp<qint64>(ns / 1000000 + 1, 0, 10000));
}

std::optional<FileStamp> DocumentFile::settle(const QString &path, const FileStamp &stamp)
{
    if (!stamp.isKnown())
        return std::nullopt;
    if (stamp.settled)
        return stamp;
    // Worked out here, off the user's way, whatever the answer: the bytes it was kept for go.
    const QByteArray digest = stamp.digest();
    struct stat status;
    const qint64 takenNs = nowNs();
    if (takenNs - stamp.changedNs < tickNs(stamp) || !statOf(path, &status) ||
        !stamp.sameFile(stampOf(status, takenNs, status.st_size, {})))
        return std::nullopt;
    // A write within the tick left the times as they were, but not the bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != stamp.size || sha1Of(bytes) != digest)
        return std::nullopt;
    FileStamp settled = stamp;
    settled.settled = true;
    return settled;
}

} // namespace tesmyr
