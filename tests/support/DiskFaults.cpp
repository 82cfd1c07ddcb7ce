#include "support/DiskFaults.h"

#include <QFile>
#include <QProcess>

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
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_softBefore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signalBefore);
}

} // namespace tesmyr::test
