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

// The ways a disk runs full, as rows of a data-driven test: a RAM disk with 4 KB or nothing
// left (skipped without an administrator), and a file size limit (for any user). Columns:
// "fault", "freeBytes" and the "reason" a failed write gives.
void addFullDiskRows();

// The fault of the current row: a folder to put the file in, then `fill()` once the file is
// there, and `Armed` around the write that is to fail.
class FullDisk
{
public:
    // Skips the test when the row's fault cannot be made here.
    FullDisk();
    bool usable() const { return m_usable; }
    // Why the row cannot be run here.
    QString why() const { return m_disk ? m_disk->why() : QString(); }
    QString folder() const;
    // Leaves only the row's free bytes on a RAM disk; nothing to do for a size limit.
    bool fill();
    // While it lives, the row's fault is in force.
    std::unique_ptr<FileSizeLimit> arm() const;

private:
    QString m_fault;
    qint64 m_freeBytes = 0;
    QTemporaryDir m_plain;
    // Mounted only for a row that runs a disk full.
    std::unique_ptr<SmallDisk> m_disk;
    bool m_usable = true;
};

} // namespace tesmyr::test
