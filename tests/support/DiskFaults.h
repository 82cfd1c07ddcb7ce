#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tesmyr::test {

// A RAM disk of a few kilobytes, mounted for the life of the object, to make a real disk run
// full. Mounting needs an administrator: `isMounted()` is false otherwise and `why()` says so.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Fills the disk until only `freeBytes` (rounded down to its blocks) are left.
    bool fillLeaving(qint64 freeBytes);
    qint64 freeBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// While it lives, no file of this process can grow past `bytes`: a write beyond fails as on a
// full disk (with "file too large"), for any user.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long m_softBefore;
    void (*m_signalBefore)(int);
};

} // namespace tesmyr::test
