/*
 * Computes the tools panel's geometry as plain arithmetic on a copy of the caller's rectangles,
 * touching no widget. The title, its buttons, the tab control and the frame come first, then the
 * controls of the selected tab, with later steps reading rectangles that earlier ones have just
 * written. The order therefore matters: a control placed before the one above it would use that
 * one's old position. A tab index other than the three known ones ends after the frame.
 */
#include "tools_panel/PanelLayout.h"

#include <cstdlib>

namespace tesmyr {

namespace {

constexpr int filesTab = 0;
constexpr int propertiesTab = 1;
constexpr int treeTab = 2;

// A move to this place, refused (the control keeps `current`) when a size is negative.
QRect moved(const QRect &current, int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return current;
    return QRect(left, top, width, height);
}

// The exclusive edge; QRect::bottom() would give one less.
int bottomOf(const QRect &r) { return r.top() + r.height(); }

} // namespace

PanelLayout::Places PanelLayout::place(const QSize &panel, int selectedTab, Places p)
{
    p.title = moved(p.title, 0, 0, panel.width(), p.title.height());
    p.closeButton.moveTo(panel.width() - p.closeButton.width() - closeButtonMargin, buttonTop);
    p.sideButton.moveTo(panel.width() - p.sideButton.width() - p.closeButton.width() - sideButtonMargin,
                        buttonTop);

    // With a title 375 high and a panel 6000 high, the tabs start at 425 and get 6000 - 425 - 100
    // = 5475, ending 100 above the panel's bottom.
    const int tabsTop = bottomOf(p.title) + tabsMargin;
    p.tabs = moved(p.tabs, tabsMargin, tabsTop, panel.width() - 2 * tabsMargin,
                   panel.height() - tabsTop - 2 * tabsMargin);

    p.frame = moved(p.frame, p.tabs.left(), p.tabs.top(), p.tabs.width() - frameWidthLoss,
                    p.tabs.height() - frameHeightLoss);
    const int left = p.frame.left() + 5;
    if (selectedTab == propertiesTab) {
        p.propertyLabel.moveLeft(left);
        p.propertyText = moved(p.propertyText, left, bottomOf(p.propertyLabel) + 10, p.frame.width() - 150,
                               valueBoxHeight);
        const int listTop = bottomOf(p.propertyText) + 10;
        p.propertyList = moved(p.propertyList, left, listTop, p.frame.width() - 150,
                               p.frame.height() - listTop - 10);
        return p;
    }
    if (selectedTab == treeTab) {
        const int treeTop = bottomOf(p.treeRefresh) + 10;
        p.tree = moved(p.tree, left, treeTop, p.frame.width() - 50, p.frame.height() - treeTop - 50);
        return p;
    }
    if (selectedTab != filesTab)
        return p;

    const int width = p.frame.width() - 100;
    p.drives = moved(p.drives, left, p.frame.top() + 1, width, p.drives.height());
    p.folders = moved(p.folders, left, bottomOf(p.drives) + 20, width, folderListHeight);
    p.filter = moved(p.filter, left, bottomOf(p.folders) + 20, width, p.filter.height());
    const int filesTop = bottomOf(p.filter) + 20;
    // A frame 60 wide makes width -40: the three controls above keep their old places, while this
    // list still becomes 40 wide.
    p.files = QRect(left, filesTop, std::abs(width), std::abs(p.frame.height() - filesTop - 30));
    return p;
}

} // namespace tesmyr
