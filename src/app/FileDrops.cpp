#include "app/FileDrops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tesmyr {

FileDrops::FileDrops(QWidget *window, Opener open)
    : QObject(window), m_window(window), m_open(std::move(open))
{
    // A drop lands on the control under the pointer (a page takes it, and would refuse
    // files), so drags are watched before any control sees them.
    m_window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

FileDrops::~FileDrops() { qApp->removeEventFilter(this); }

QStringList FileDrops::localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    return files;
}

bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop &&
        type != QEvent::DragLeave)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    if (type == QEvent::DragLeave) {
        const bool taken = m_dragTaken;
        m_dragTaken = false;
        return taken;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        m_dragTaken = false;
        // Opening waits for each page to load; the program that dragged the files should not
        // wait with it.
        QTimer::singleShot(0, this, [this, files] { m_open(files); });
    } else {
        m_dragTaken = true;
    }
    return true;
}

} // namespace tesmyr
