#include "components/FileAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tesmyr::FileAddress {

namespace {

// Whether `folder` is `path` or one of its ancestors (whole path segments only).
bool contains(const QString &folder, const QString &path)
{
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString commonFolder(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('/'));
    const QStringList right = b.split(QLatin1Char('/'));
    QStringList common;
    for (qsizetype i = 0; i < left.size() && i < right.size() && left.at(i) == right.at(i); ++i)
        common << left.at(i);
    const QString joined = common.join(QLatin1Char('/'));
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

} // namespace

QString forFile(const QString &localPath, const QString &documentFile)
{
    const QString file = QDir::cleanPath(QFileInfo(localPath).absoluteFilePath());
    if (!documentFile.isEmpty()) {
        const QString folder = QDir::cleanPath(QFileInfo(documentFile).absolutePath());
        const QString common = commonFolder(folder, file);
        const QString home = QDir::cleanPath(QDir::homePath());
        // Under the home folder or the root alone the two are unrelated: a relative address
        // would climb out of whatever is published.
        if (common != QLatin1String("/") && !contains(common, home)) {
            return QString::fromLatin1(
                QUrl::toPercentEncoding(QDir(folder).relativeFilePath(file), "/!$&'()*+,;=@"));
        }
    }
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

QString forAddress(const QString &address, const QString &documentFile)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return address;
    QString relative = forFile(url.toLocalFile(), documentFile);
    if (relative.startsWith(QLatin1String("file:")))
        return address;
    // A fragment or query on the file stays with it.
    if (url.hasQuery())
        relative += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        relative += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    return relative;
}

} // namespace tesmyr::FileAddress
