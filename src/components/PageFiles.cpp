#include "components/PageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tesmyr {

namespace {

const QString rootPrefix = QStringLiteral("tesmyr-pages-");
// The end of every page file's name: the engine takes a file's type from its name, and a page
// kept as .xhtml, .php or with no extension is still edited as HTML.
const QString pageSuffix = QStringLiteral(".tesmyr.html");

// Folders left by earlier runs that ended without cleaning up (killed, or crashed) hold copies
// of their pages: gone with the next start.
void removeLeftovers()
{
    const QDir temp(QDir::tempPath());
    static const QRegularExpression name(QLatin1Char('^') + rootPrefix + QStringLiteral("(\\d+)-"));
    for (const QFileInfo &entry : temp.entryInfoList({rootPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const pid_t pid = match.captured(1).toInt();
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace

PageFiles &PageFiles::instance()
{
    static PageFiles files;
    return files;
}

PageFiles::PageFiles()
{
    removeLeftovers();
    QString root = QDir::temp().filePath(rootPrefix + QString::number(::getpid()) + QLatin1Char('-'));
    // Unguessable and ours alone: nobody else may read the pages or place files among them.
    for (int attempt = 0; attempt < 100 && m_root.isEmpty(); ++attempt) {
        const QString candidate = root + QString::number(QRandomGenerator::system()->generate64(), 36);
        const QByteArray path = QFile::encodeName(candidate);
        if (::mkdir(path.constData(), 0700) == 0)
            m_root = candidate;
    }
}

PageFiles::~PageFiles()
{
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

QUrl PageFiles::write(const QString &host, const QString &filePath, const QByteArray &utf8Html)
{
    if (m_root.isEmpty())
        return {};
    const QString real = QDir::cleanPath(QDir::isAbsolutePath(filePath) ? filePath : QLatin1Char('/') + filePath);
    const QString path =
        m_root + QLatin1Char('/') + host + QLatin1Char('-') + QString::number(++m_written) + real + pageSuffix;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The mark makes the engine read the page as UTF-8 whatever charset its markup declares:
    // the text was decoded from the file's own encoding already.
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    if (file.write(utf8Mark) != utf8Mark.size() || file.write(utf8Html) != utf8Html.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return QUrl::fromLocalFile(path);
}

void PageFiles::remove(const QUrl &page)
{
    const QString folder = holds(page) ? folderOf(page) : QString();
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

QString PageFiles::folderOf(const QUrl &url) const
{
    if (m_root.isEmpty() || !url.isLocalFile())
        return {};
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!path.startsWith(m_root + QLatin1Char('/')))
        return {};
    // The editor's own folder: the first name below the root.
    const qsizetype end = path.indexOf(QLatin1Char('/'), m_root.size() + 1);
    return end < 0 ? QString() : path.left(end);
}

bool PageFiles::holds(const QUrl &url) const
{
    return !folderOf(url).isEmpty() && url.toLocalFile().endsWith(pageSuffix);
}

QUrl PageFiles::realAddress(const QUrl &url) const
{
    const QString folder = folderOf(url);
    if (folder.isEmpty())
        return url;
    QString real = QDir::cleanPath(url.toLocalFile()).mid(folder.size());
    if (real.endsWith(pageSuffix))
        real.chop(pageSuffix.size());
    QUrl address = QUrl::fromLocalFile(real);
    address.setQuery(url.query());
    address.setFragment(url.fragment());
    return address;
}

} // namespace tesmyr
