/*
 * Makes writes fail for want of space, so tests can watch how a save copes. One way mounts a tiny
 * RAM disk and fills it with a filler file; the other lowers this process's file size limit.
 * FullDisk picks between them from the current test row: construct it, put the file in its folder,
 * call fill(), then hold the result of arm() around the write that should fail.
 */
#include "support/DiskFaults.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tesmyr::test {

SmallDisk::SmallDisk(int kilobytes)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a RAM disk needs root");
        return;
    }
    const int code = QProcess::execute(
        QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=%1k,mode=0777").arg(kilobytes),
                                  QStringLiteral("tmpfs"), m_dir.path()});
    m_mounted = code == 0;
    if (!m_mounted)
        m_why = QStringLiteral("mount refused a RAM disk here (exit %1)").arg(code);
}

SmallDisk::~SmallDisk()
{
    // The lazy unmount detaches the disk even while a file on it is open. It runs before m_dir is
    // destroyed, so the temporary folder is no longer a mount point when it is removed.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool SmallDisk::fillLeaving(qint64 bytes)
{
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Unbuffered writes reach the disk before the next freeBytes() call, which the loop relies on.
    // The filler stays behind on return, keeping the space taken.
    const QByteArray block(1024, 'x');
    while (freeBytes() > bytes) {
        if (filler.write(block) != block.size())
            return false;
    }
    return true;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Without this the system ends the process at the first write past the limit.
    m_signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_softBefore = limit.rlim_cur;
    // Only the soft limit moves; the hard one stays, so the destructor may raise it again without
    // privileges.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit is restored before the signal handler, so no write in between can end the process.
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_softBefore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signalBefore);
}

void addFullDiskRows()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("RAM disk, 4 KB free") << "disk" << qint64(4096) << "The disk is full.";
    QTest::newRow("RAM disk, nothing free") << "disk" << qint64(0) << "The disk is full.";
    QTest::newRow("file size limit") << "limit" << qint64(4096)
                                     << "The file is larger than this system allows.";
}

FullDisk::FullDisk()
{
    // QFETCH reads the current row, so this must be built inside a test function whose data came
    // from addFullDiskRows().
    QFETCH(QString, fault);
    QFETCH(qint64, freeBytes);
    m_fault = fault;
    m_freeBytes = freeBytes;
    if (fault == QLatin1String("disk"))
        m_disk = std::make_unique<SmallDisk>(64);
    m_usable = !m_disk || m_disk->isMounted();
}

QString FullDisk::folder() const { return m_disk && m_disk->isMounted() ? m_disk->path() : m_plain.path(); }

bool FullDisk::fill()
{
    return !m_disk || m_disk->fillLeaving(m_freeBytes);
}

std::unique_ptr<FileSizeLimit> FullDisk::arm() const
{
    // Null for the disk rows, where fill() has already used up the space.
    return m_fault == QLatin1String("limit") ? std::make_unique<FileSizeLimit>(m_freeBytes)
                                             : nullptr;
}

} // namespace tesmyr::test
