/*
 * Lays out the files bar and shortens the captions of its tabs. The tab strip is a child widget
 * placed by hand over an expanding placeholder, so its geometry has to be set again whenever the
 * main window's width or the bar's height changes. The tab class asks elideCaption both for the
 * narrowest width a tab may take and for the text it paints, which keeps the two in agreement.
 */
#include "documents/FilesBar.h"

#include "core/Icons.h"
#include "core/Twips.h"

#include <QIcon>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidgetAction>

namespace tesmyr {

namespace {

// Converted to pixels at layout time; at 96 dpi it is about 13 pixels.
constexpr int tabStripMarginTwips = 200;
const QString ellipsis = QStringLiteral("\u2026");

// A caption is a file's path: cut short, the file name is what tells the tabs apart, so it
// is kept whole and the folders give way (in their middle, keeping the root in view).
class FileTabs : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    // The narrowest tab is the full one less what the shortest caption saves. With a 330 pixel
    // tab, a 300 pixel caption and an 80 pixel shortest form, 220 are saved and 110 remain.
    // Folders narrower than the ellipsis would give a negative saving, which counts as 0.
    QSize minimumTabSizeHint(int index) const override
    {
        const QSize full = tabSizeHint(index);
        const QString text = tabText(index);
        const QString shortest = FilesBar::elideCaption(text, fontMetrics(), 0);
        const int saved = fontMetrics().horizontalAdvance(text) - fontMetrics().horizontalAdvance(shortest);
        return QSize(full.width() - qMax(0, saved), full.height());
    }

    void initStyleOption(QStyleOptionTab *option, int index) const override
    {
        QTabBar::initStyleOption(option, index);
        const QRect textRect = style()->subElementRect(QStyle::SE_TabBarTabText, option, this);
        // Starts from the full caption each time, so a tab that grows wider gets its folders back.
        option->text = FilesBar::elideCaption(tabText(index), fontMetrics(), textRect.width());
    }
};

} // namespace

// At 10 pixels a character, "C:/site/page.htm" takes 160. For a width of 120 the name with its
// slash takes 90, and the folders are cut to fit the remaining 30. For 95 only 5 remain, less than
// the ellipsis needs, so the result is "…/page.htm", which at 100 is wider than asked.
QString FilesBar::elideCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    // Either kind of slash may separate the folders, and the later one wins. A missing one gives
    // -1, and a slash at position 0 has no folders before it to shorten.
    const int cut = qMax(caption.lastIndexOf(QLatin1Char('/')), caption.lastIndexOf(QLatin1Char('\\')));
    // Without folders the caption is the name itself (a new page's).
    if (cut <= 0)
        return caption;
    const QString fileName = caption.mid(cut);
    const QString folders = caption.left(cut);
    const int room = width - metrics.horizontalAdvance(fileName);
    if (room < metrics.horizontalAdvance(ellipsis))
        return ellipsis + fileName;
    const QString shortFolders = metrics.elidedText(folders, Qt::ElideMiddle, room);
    // The elided folders can come back empty, and the ellipsis then still shows that something was
    // cut.
    return (shortFolders.isEmpty() ? ellipsis : shortFolders) + fileName;
}

FilesBar::FilesBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbFilesBar"));
    setWindowTitle(QStringLiteral("Files"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));

    m_upDown = addAction(Icons::icon(QStringLiteral("UpDown")), QString());
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    m_upDown->setProperty("description", QStringLiteral("Position This Toolbar Up or Down"));
    m_upDown->setToolTip(QString());

    // Its left edge is where layoutTabStrip starts the tabs.
    m_fileBarSeparator = addSeparator();
    m_fileBarSeparator->setObjectName(QStringLiteral("FileBar"));

    // The space the tab strip lies over.
    auto *space = new QWidget(this);
    space->setObjectName(QStringLiteral("FilesBarPlaceholder"));
    // Takes up the free width of the bar, which leaves room for the strip on top.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *placeholder = new QWidgetAction(this);
    placeholder->setDefaultWidget(space);
    addAction(placeholder);
    addSeparator();

    // Made a child of the bar but not added as an action, so the toolbar's own layout does not
    // move it.
    m_tabs = new FileTabs(this);
    m_tabs->setObjectName(QStringLiteral("tabFilesBar"));
    m_tabs->setAccessibleName(QStringLiteral("Open Documents"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // Elided by FileTabs itself, which keeps the file name.
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->raise();
}

// With 800 outside, 24 for the button and a margin of 13, the strip gets 763; with 30 outside the
// sum is -7 and there is no width. Zero is still a valid width.
std::optional<int> FilesBar::tabStripWidth(int mainOuterWidth, int upDownWidth, int marginPixels)
{
    const int width = mainOuterWidth - upDownWidth - marginPixels;
    if (width < 0)
        return std::nullopt;
    return width;
}

void FilesBar::layoutTabStrip(int mainOuterWidth)
{
    const QWidget *button = widgetForAction(m_upDown);
    const QWidget *separator = widgetForAction(m_fileBarSeparator);
    // The toolbar may have no widget for an action; the button then counts as 0 wide, and a
    // missing separator puts the strip right after the button.
    const int upDownWidth = button ? button->width() : 0;
    const std::optional<int> width =
        tabStripWidth(mainOuterWidth, upDownWidth, Twips::toPixelsX(tabStripMarginTwips, this));
    if (width) {
        const int left = separator ? separator->x() : upDownWidth;
        m_tabs->setGeometry(left, 0, *width, m_tabs->height());
        m_tabs->raise();
    }
    // Runs even when no width could be applied, so the height still follows the bar.
    fitTabStripHeight();
}

void FilesBar::fitTabStripHeight() { m_tabs->resize(m_tabs->width(), height()); }

} // namespace tesmyr
