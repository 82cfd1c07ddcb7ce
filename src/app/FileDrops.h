#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace tesmyr {

// Files dragged from a file manager onto any part of the main window (toolbars, the document
// area, a page, the tools panel) open as documents. A drag that carries no local file (text,
// a web address) is left to the control under the pointer.
class FileDrops : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const QStringList &paths)>;

    // Watches every drag over `window`; `open` gets the files of a drop once the drop is over.
    FileDrops(QWidget *window, Opener open);
    ~FileDrops() override;

    // The local files among the dragged items, in their order.
    static QStringList localFiles(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Opener m_open;
    // A drag whose entry this took: its leaving is this one's too.
    bool m_dragTaken = false;
};

} // namespace tesmyr
