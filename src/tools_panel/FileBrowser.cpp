#include "tools_panel/FileBrowser.h"

#include "tools_panel/FileList.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStorageInfo>
#include <QTreeView>
#include <functional>

namespace tesmyr {

namespace {

// Drive1: lists the mounted file systems afresh each time it opens, as they come and go.
class DriveList : public QComboBox
{
public:
    DriveList(std::function<void()> refresh, QWidget *parent)
        : QComboBox(parent), m_refresh(std::move(refresh))
    {
    }

    void showPopup() override
    {
        m_refresh();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_refresh;
};

bool isReadableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

bool isUnder(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(root);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

FileBrowser::FileBrowser(QWidget *parent) : QGroupBox(QStringLiteral("Files List"), parent)
{
    setObjectName(QStringLiteral("FrameFiles"));

    m_drives = new DriveList([this] { fillDrives(); }, this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_drives->setAccessibleName(QStringLiteral("Drive"));

    m_folderModel = new QFileSystemModel(this);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setAccessibleName(QStringLiteral("Folders"));
    m_folders->setModel(m_folderModel);
    m_folders->setHeaderHidden(true);
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        m_folders->hideColumn(column);

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("cboFilesFilter"));
    m_filter->setAccessibleName(QStringLiteral("File Types"));
    m_filter->setEditable(true);
    // A typed pattern filters as it is; completing it from the list would filter by another.
    m_filter->setCompleter(nullptr);
    m_filter->setInsertPolicy(QComboBox::NoInsert);

    m_files = new FileList(this);

    connect(m_drives, &QComboBox::activated, this, [this](int index) {
        if (!chooseDrive(m_drives->itemData(index).toString()))
            showDrive(m_drive);
    });
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { folderChosen(index); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_files->setPattern(m_filter->itemText(index));
        // A long pattern shows from its start.
        m_filter->lineEdit()->setCursorPosition(0);
    });
    connect(m_filter->lineEdit(), &QLineEdit::textEdited, this, &FileBrowser::filterEdited);
    // The tree reads folders in the background: once the folders on the way to the current
    // one are read, it can be shown.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (isUnder(m_folder, loaded))
            m_folders->scrollTo(m_folderModel->index(m_folder));
    });
    connect(m_files, &FileList::chosen, this, [this](QListWidgetItem *item) {
        emit openRequested(joinPath(m_files->folder(), item->text()));
    });

    setFolder(QDir::currentPath());
    fillDrives();
}

void FileBrowser::fillDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << volume.rootPath();
    if (!m_drive.isEmpty())
        roots << m_drive;
    roots = orderedDrives(roots);

    const QSignalBlocker blocker(m_drives);
    m_drives->clear();
    for (const QString &root : roots) {
        const QString label = QStorageInfo(root).name();
        const bool named = !label.isEmpty() && label != root;
        m_drives->addItem(named ? QStringLiteral("%1 [%2]").arg(root, label) : root, root);
    }
    showDrive(m_drive);
}

void FileBrowser::showDrive(const QString &root)
{
    const QSignalBlocker blocker(m_drives);
    m_drives->setCurrentIndex(m_drives->findData(root));
}

QStringList FileBrowser::orderedDrives(QStringList roots)
{
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end(), [](const QString &a, const QString &b) {
        if ((a == QLatin1String("/")) != (b == QLatin1String("/")))
            return a == QLatin1String("/");
        return a < b;
    });
    return roots;
}

bool FileBrowser::chooseDrive(const QString &root)
{
    if (root.isEmpty() || !isReadableFolder(root))
        return false;
    // A folder gone since it was shown gives way to the top of the drive.
    const QString remembered = m_folderOnDrive.value(root);
    if (!remembered.isEmpty() && isUnder(remembered, root) && showFolder(remembered, root))
        return true;
    return showFolder(root, root);
}

bool FileBrowser::setFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The lists stay on the drive shown while the folder is on it (a mount inside it
    // included); a folder elsewhere takes the lists to the file system it is on.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString drive = m_drive;
    if (drive.isEmpty() || !isUnder(folder, drive)) {
        drive = QStorageInfo(folder).rootPath();
        if (drive.isEmpty() || !isUnder(folder, drive))
            drive = QStringLiteral("/");
    }
    return showFolder(folder, drive);
}

bool FileBrowser::showFolder(const QString &folder, const QString &drive)
{
    if (!m_files->setFolder(folder))
        return false;
    m_folder = m_files->folder();
    if (drive != m_drive) {
        m_drive = drive;
        m_folderModel->setRootPath(m_drive);
        m_folders->setRootIndex(m_folderModel->index(m_drive));
        showDrive(m_drive);
    }
    m_folderOnDrive.insert(m_drive, m_folder);

    const QModelIndex index = m_folderModel->index(m_folder);
    if (m_folders->currentIndex() != index) {
        const QSignalBlocker blocker(m_folders->selectionModel());
        m_folders->setCurrentIndex(index);
        m_folders->viewport()->update();
    }
    if (index.isValid())
        m_folders->scrollTo(index);
    return true;
}

void FileBrowser::folderChosen(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A folder that cannot be read leaves both lists where they were.
    if (!setFolder(m_folderModel->filePath(index)))
        setFolder(m_folder);
}

void FileBrowser::filterEdited(const QString &text)
{
    m_files->setFileName(text);
    // A typed folder does not stay: the file list goes back to the folder list's folder.
    // (Reading the same folder again would only drop the file a typed name selected.)
    if (m_files->folder() != m_folder)
        m_files->setFolder(m_folder);
}

void FileBrowser::addFilterPatterns(const QStringList &patterns)
{
    m_filter->addItems(patterns);
    m_filter->setCurrentIndex(0);
}

QString FileBrowser::joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace tesmyr
