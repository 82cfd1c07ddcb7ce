#pragma once

#include <QGroupBox>
#include <QHash>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace tesmyr {

class FileList;

// FrameFiles, the tools panel's file browser: the drive list (the mounted file systems), the
// folder tree of the chosen one, the filter box and the file list, chained so that each
// follows the one above it. Nothing of it is kept between runs.
class FileBrowser : public QGroupBox
{
    Q_OBJECT
public:
    explicit FileBrowser(QWidget *parent = nullptr);

    QComboBox *drives() const { return m_drives; }
    QTreeView *folders() const { return m_folders; }
    QComboBox *filter() const { return m_filter; }
    FileList *files() const { return m_files; }

    // The folder list's folder and the drive (mount point) it is shown under.
    QString folder() const { return m_folder; }
    QString drive() const { return m_drive; }

    // Dir1's path: the folder list moves to `path` and the file list follows. False, with the
    // lists as they were, for a path that is no readable folder.
    bool setFolder(const QString &path);
    // Drive1's choice: the folder list moves to the folder last shown on that drive, or its
    // top. False, with the lists as they were, for a drive that cannot be read.
    bool chooseDrive(const QString &root);

    void addFilterPatterns(const QStringList &patterns);

    // The folder and a file name joined into a path, with one "/" between them.
    static QString joinPath(const QString &folder, const QString &name);
    // Mount points as the drive list shows them: the root first, the others by name.
    static QStringList orderedDrives(QStringList roots);

signals:
    // A file of the list was double-clicked; `path` names it (it may be gone by now).
    void openRequested(const QString &path);

private:
    void fillDrives();
    void showDrive(const QString &root);
    bool showFolder(const QString &folder, const QString &drive);
    void folderChosen(const QModelIndex &index);
    void filterEdited(const QString &text);

    QComboBox *m_drives = nullptr;
    QFileSystemModel *m_folderModel = nullptr;
    QTreeView *m_folders = nullptr;
    QComboBox *m_filter = nullptr;
    FileList *m_files = nullptr;
    QString m_drive;
    QString m_folder;
    // The folder last shown on each drive, to go back to when the drive is chosen again.
    QHash<QString, QString> m_folderOnDrive;
};

} // namespace tesmyr
