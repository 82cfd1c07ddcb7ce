#pragma once

#include <QFontMetrics>
#include <QToolBar>
#include <optional>

class QTabBar;

namespace tesmyr {

// The files bar: the up/down button, then the tab strip with one tab per open document.
// The tab strip is not a toolbar item; it lies over the bar to the right of the button and
// is placed by layoutTabStrip whenever the main window changes size.
class FilesBar : public QToolBar
{
    Q_OBJECT
public:
    explicit FilesBar(QWidget *parent = nullptr);

    QTabBar *tabStrip() const { return m_tabs; }
    QAction *upDownButton() const { return m_upDown; }

    // Left = the separator that starts the tabs, top 0, width = the main window's outer
    // width less the up/down button and a 200-twip margin. A width below zero cannot be
    // applied: the strip then keeps its place and size. Its height follows the bar.
    void layoutTabStrip(int mainOuterWidth);
    void fitTabStripHeight();

    static std::optional<int> tabStripWidth(int mainOuterWidth, int upDownWidth, int marginPixels);
    // A tab's caption (a file's path) shortened to `width` pixels: the folders give way in
    // their middle, the file name stays whole even where that is wider; a caption without
    // folders (a new page's name) is never cut.
    static QString elideCaption(const QString &caption, const QFontMetrics &metrics, int width);

private:
    QTabBar *m_tabs = nullptr;
    QAction *m_upDown = nullptr;
    QAction *m_fileBarSeparator = nullptr;
};

} // namespace tesmyr
