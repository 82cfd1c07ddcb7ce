#include "documents/DocumentFile.h"

#include "core/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace tesmyr {

namespace {

QByteArray sha1Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

FileStamp stampOf(const QString &path, qint64 size, const QByteArray &sha1)
{
    const QFileInfo info(path);
    return FileStamp{size, info.lastModified(), sha1};
}

} // namespace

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
    if (result.ok())
        result.stamp = stampOf(path, bytes.size(), sha1Of(bytes));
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
    // The stamp's digest is worked out while the disk takes the bytes.
    std::future<QByteArray> digest;
    if (stamp && knownSha1.isEmpty())
        digest = std::async(std::launch::async, [bytes] { return sha1Of(bytes); });
    if (const QString error = AtomicFile::write(path, bytes); !error.isEmpty())
        return error;
    if (stamp)
        *stamp = stampOf(path, bytes.size(), knownSha1.isEmpty() ? digest.get() : knownSha1);
    return QString();
}

bool DocumentFile::changedSince(const QString &path, const FileStamp &stamp, QByteArray *read)
{
    const QFileInfo info(path);
    if (!stamp.isKnown() || !info.exists())
        return false;
    if (info.size() != stamp.size)
        return true;
    // Same size: only the content can tell, the time alone may have been touched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (read)
        *read = bytes;
    return sha1Of(bytes) != stamp.sha1;
}

} // namespace tesmyr
