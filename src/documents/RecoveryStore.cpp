/*
 * Stores unsaved documents as one JSON file each in a session folder, with the session's lock file
 * beside that folder. The constructor names the session and takes its lock, while the folder
 * itself appears with the first write. Ids come from newId and turn into paths in entryPath, and
 * writeEntry and readEntry are the two ends of one format, so a key changed in one must change in
 * the other. At startup adoptEndedSessions locks each ended session in turn, rewrites its copies
 * into this one and sends unreadable ones through setAside. An original is removed only after its
 * replacement is on disk.
 */
#include "documents/RecoveryStore.h"

#include "core/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace tesmyr {

namespace {

// Both the writing and the listing of copies depend on this, so a changed suffix would hide the
// copies that earlier sessions left.
const QString suffix = QStringLiteral(".json");

// These names are stored in the copies, so lineEndingOf must keep understanding them.
QString lineEndingName(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CrLf:
        return QStringLiteral("crlf");
    case LineEnding::Cr:
        return QStringLiteral("cr");
    case LineEnding::Lf:
        break;
    }
    return QStringLiteral("lf");
}

// An absent or unknown name reads as Lf, so a copy lacking the key still opens.
LineEnding lineEndingOf(const QString &name)
{
    if (name == QLatin1String("crlf"))
        return LineEnding::CrLf;
    return name == QLatin1String("cr") ? LineEnding::Cr : LineEnding::Lf;
}

QString pidPrefix()
{
    // The hyphen ends the number: without it process 12 would also match the folders of process
    // 123.
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
}

// Ids are "d" and a number; copies are listed in the order of their numbers.
int idNumber(const QString &id)
{
    // Skips the "d" and compares as a number, so that d2 sorts before d10. A name without a number
    // after its first character gives 0 and sorts first.
    return id.mid(1).toInt();
}

bool processIsRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
    // belongs to another user. Zero and negative ids address process groups in kill, so they are
    // ruled out first.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A running program holds a system lock on its lock file for as long as it runs.
bool heldBySomeone(const QString &lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the test return at once instead of waiting for the holder. The result is taken
    // before close, which may change errno.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also releases the lock this test may have taken
    return held;
}

// Takes the lock of a session unless a running program holds it. A lock left by a program
// that is gone, or a file there that is no lock (junk, unreadable), does not hide the session.
bool takeLock(QLockFile *lock, const QString &path)
{
    if (lock->tryLock(0))
        return true;
    // Errors other than a held lock, such as missing permission, leave the session untouched for a
    // later start.
    if (lock->error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    // When the contents cannot be parsed, pid stays 0 and only the system lock test below decides.
    const bool readable = lock->getLockInfo(&pid, &host, &application);
    if (readable && !host.isEmpty() && host != QSysInfo::machineHostName())
        return false; // another machine's program, whose state cannot be seen from here
    if ((readable && processIsRunning(pid)) || heldBySomeone(path))
        return false;
    if (!lock->removeStaleLockFile())
        return false;
    // Another program starting at the same moment may get in first; the session is then its to
    // adopt.
    return lock->tryLock(0);
}

} // namespace

RecoveryStore::RecoveryStore(const QString &root) : m_root(root)
{
    // Gives names such as 4242-1700000000000-3fa: process id, start in milliseconds, random hex.
    // adoptEndedSessions relies on the first two fields and their order.
    const QString name = pidPrefix() + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         QLatin1Char('-') +
                         QString::number(QRandomGenerator::global()->bounded(0x10000), 16);
    // The lock file lies directly in the root, so the root must exist before the lock is tried.
    QDir().mkpath(m_root);
    m_session = QDir(m_root).filePath(name);
    m_lock = std::make_unique<QLockFile>(m_session + QStringLiteral(".lock"));
    // Zero means that age alone never makes the lock stale, however long the program runs.
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

RecoveryStore::~RecoveryStore()
{
    // A copy that cannot be read is still somebody's work: only a session without any file
    // goes.
    if (QDir(m_session).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(m_session).removeRecursively();
    // Released last, so that no other program can take the session while its folder is being
    // removed.
    m_lock.reset();
}

QString RecoveryStore::defaultRoot()
{
    // The location depends on the application's name and organization, which must be set before
    // the first call.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString RecoveryStore::damagedPath() const
{
    return QDir(m_root).filePath(QStringLiteral("damaged"));
}

QString RecoveryStore::entryPath(const QString &id) const
{
    return QDir(m_session).filePath(id + suffix);
}

QString RecoveryStore::newId()
{
    // Counts from d1 and is unique within this session only; adopted copies draw from the same
    // counter.
    return QStringLiteral("d%1").arg(++m_nextId);
}

QString RecoveryStore::write(const RecoveryEntry &entry)
{
    return writeEntry(entryPath(entry.id), entry);
}

QString RecoveryStore::writeEntry(const QString &path, const RecoveryEntry &entry)
{
    // The session folder is made here, on demand, so a session that never wrote a copy leaves
    // none.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder %1 cannot be created.").arg(folder);
    const QJsonObject object{
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("filePath"), entry.filePath},
        {QStringLiteral("kind"),
         entry.kind == DocumentKind::Page ? QStringLiteral("page") : QStringLiteral("text")},
        {QStringLiteral("mode"), entry.mode},
        {QStringLiteral("windowState"), entry.windowState},
        {QStringLiteral("encoding"), QString::fromLatin1(entry.format.encoding)},
        {QStringLiteral("byteOrderMark"), entry.format.byteOrderMark},
        {QStringLiteral("lineEnding"), lineEndingName(entry.format.lineEnding)},
        {QStringLiteral("declaredCharset"), QString::fromLatin1(entry.format.declaredCharset)},
        {QStringLiteral("stampSize"), entry.stamp.size},
        {QStringLiteral("stampModified"), entry.stamp.modified.toString(Qt::ISODateWithMs)},
        {QStringLiteral("stampSha1"), QString::fromLatin1(entry.stamp.digest().toHex())},
        {QStringLiteral("text"), entry.text},
    };
    // The previous copy stays until this one is on disk whole.
    return AtomicFile::write(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void RecoveryStore::remove(const QString &id)
{
    QFile::remove(entryPath(id));
}

RecoveryEntry RecoveryStore::readEntry(const QString &path, bool *ok)
{
    // Needs a valid `ok`. A file that cannot be opened gives a null document and so fails like
    // broken JSON. Only a string under "text" is required, and it may be empty; other missing keys
    // fall back to defaults, such as -1 for the window state and the stamp size.
    RecoveryEntry entry;
    QFile file(path);
    QJsonParseError error;
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
                                       ? QJsonDocument::fromJson(file.readAll(), &error)
                                       : QJsonDocument();
    const QJsonObject object = document.object();
    *ok = document.isObject() && object.value(QStringLiteral("text")).isString();
    // What can be read of a damaged copy still tells whose it was.
    entry.name = object.value(QStringLiteral("name")).toString();
    if (!*ok)
        return entry;
    entry.id = object.value(QStringLiteral("id")).toString();
    entry.name = object.value(QStringLiteral("name")).toString();
    entry.filePath = object.value(QStringLiteral("filePath")).toString();
    entry.kind = object.value(QStringLiteral("kind")).toString() == QLatin1String("text")
                     ? DocumentKind::Text
                     : DocumentKind::Page;
    entry.mode = object.value(QStringLiteral("mode")).toString();
    entry.windowState = object.value(QStringLiteral("windowState")).toInt(-1);
    entry.format.encoding = object.value(QStringLiteral("encoding")).toString().toLatin1();
    entry.format.byteOrderMark = object.value(QStringLiteral("byteOrderMark")).toBool();
    entry.format.lineEnding = lineEndingOf(object.value(QStringLiteral("lineEnding")).toString());
    entry.format.declaredCharset =
        object.value(QStringLiteral("declaredCharset")).toString().toLatin1();
    entry.stamp.size = object.value(QStringLiteral("stampSize")).toInteger(-1);
    entry.stamp.modified = QDateTime::fromString(
        object.value(QStringLiteral("stampModified")).toString(), Qt::ISODateWithMs);
    entry.stamp.sha1 =
        QByteArray::fromHex(object.value(QStringLiteral("stampSha1")).toString().toLatin1());
    entry.text = object.value(QStringLiteral("text")).toString();
    return entry;
}

std::optional<RecoveryEntry> RecoveryStore::read(const QString &id) const
{
    // A document without a copy has an empty id in RecoveryKeeper.
    if (id.isEmpty())
        return std::nullopt;
    bool ok = false;
    RecoveryEntry entry = readEntry(entryPath(id), &ok);
    return ok ? std::optional<RecoveryEntry>(entry) : std::nullopt;
}

QList<RecoveryEntry> RecoveryStore::entries() const
{
    QList<RecoveryEntry> list;
    const QDir session(m_session);
    for (const QString &name : session.entryList({QLatin1Char('*') + suffix}, QDir::Files)) {
        bool ok = false;
        RecoveryEntry entry = readEntry(session.filePath(name), &ok);
        if (ok)
            list.append(entry);
    }
    // The folder lists by name, which would put d10 before d2.
    std::sort(list.begin(), list.end(), [](const RecoveryEntry &a, const RecoveryEntry &b) {
        return idNumber(a.id) < idNumber(b.id);
    });
    return list;
}

QList<RecoveryEntry> RecoveryStore::adoptEndedSessions(QStringList *unrestored)
{
    QList<RecoveryEntry> adopted;
    const QDir root(m_root);
    const QString ownName = QFileInfo(m_session).fileName();
    // Session names start with the process id and the start time; by time, oldest first.
    QStringList sessions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Field 1 of 4242-1700000000000-3fa is the start time, too large for 32 bits. A folder named
    // otherwise counts as 0 and comes first.
    std::sort(sessions.begin(), sessions.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('-'), 1, 1).toLongLong() <
               b.section(QLatin1Char('-'), 1, 1).toLongLong();
    });
    for (const QString &name : sessions) {
        if (name == ownName || name.startsWith(pidPrefix()) ||
            root.filePath(name) == damagedPath())
            continue;
        const QString lockPath = root.filePath(name + QStringLiteral(".lock"));
        // Lives until the end of this round, so the session stays locked while its copies are
        // moved, and the lock file goes with it.
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        // A session whose lock is held belongs to a program that is still running.
        if (!takeLock(&lock, lockPath))
            continue;
        const QDir session(root.filePath(name));
        QStringList files = session.entryList({QLatin1Char('*') + suffix}, QDir::Files);
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return idNumber(QFileInfo(a).completeBaseName()) <
                   idNumber(QFileInfo(b).completeBaseName());
        });
        bool allMoved = true;
        for (const QString &file : files) {
            bool ok = false;
            RecoveryEntry entry = readEntry(session.filePath(file), &ok);
            if (!ok) {
                const QString line = setAside(session.path(), file);
                // An empty line means the file is still in its old place, so the folder must stay.
                if (line.isEmpty())
                    allMoved = false;
                else if (unrestored)
                    unrestored->append(line);
                continue;
            }
            // Ids repeat between sessions: two that each hold d1 and d2 become d1 to d4 here.
            // Without a new id the second d1 would replace the first.
            entry.id = newId();
            if (write(entry).isEmpty()) {
                // Removed only after the new copy is written: a crash in between leaves the work
                // twice, not lost.
                QFile::remove(session.filePath(file));
                adopted.append(entry);
            } else {
                // The original stays for a later start, and the entry is not returned.
                allMoved = false;
            }
        }
        // The removal takes everything in the folder, so one copy left behind is enough to prevent
        // it. A session without copies goes too.
        if (allMoved)
            QDir(session).removeRecursively();
    }
    return adopted;
}

QString RecoveryStore::setAside(const QString &session, const QString &file)
{
    bool ok = false;
    // Read again only for the name, which readEntry fills in even for a copy it rejects, as long
    // as the JSON parses.
    const RecoveryEntry partial = readEntry(QDir(session).filePath(file), &ok);
    const QDir damaged(damagedPath());
    if (!QDir().mkpath(damaged.path()))
        return QString();
    // The session's name in front keeps the d1.json of different sessions apart.
    const QString target =
        damaged.filePath(QFileInfo(session).fileName() + QLatin1Char('-') + file);
    // QFile::rename does not overwrite: if the target exists it fails, and the copy stays in its
    // session.
    if (!QFile::rename(QDir(session).filePath(file), target))
        return QString();
    const QString whose = partial.name.isEmpty()
                              ? QStringLiteral("An unsaved document")
                              : QStringLiteral("\"%1\"").arg(partial.name);
    // Both values go in with one arg call, so a document name containing "%2" is not itself filled
    // in.
    return QStringLiteral("%1 could not be restored: its recovery copy is damaged. "
                          "The copy was kept as \"%2\".")
        .arg(whose, QDir::toNativeSeparators(target));
}

} // namespace tesmyr
