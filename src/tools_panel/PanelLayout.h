#pragma once

#include <QRect>
#include <QSize>

namespace tesmyr {

// Where the tools panel's controls go, in twips, for a panel of a given size. Each control is
// placed by one step from the places the steps before it left; a step that would give its
// control a negative size is skipped, so that control stays where it was, and the next steps
// go on from there. The file list alone takes absolute values and is always placed.
class PanelLayout
{
public:
    // Design values that the steps keep between the controls.
    static constexpr int closeButtonMargin = 75;
    static constexpr int sideButtonMargin = 100;
    static constexpr int buttonTop = 15;
    static constexpr int tabsMargin = 50;
    static constexpr int frameWidthLoss = 75;
    static constexpr int frameHeightLoss = 440;
    static constexpr int folderListHeight = 2500;
    static constexpr int valueBoxHeight = 1000;

    struct Places
    {
        // Panel coordinates.
        QRect title;
        QRect tabs;
        // Title bar coordinates.
        QRect closeButton;
        QRect sideButton;
        // The selected tab's frame, in the tab control's coordinates.
        QRect frame;
        // The files tab's controls, in the frame's coordinates; the frame's own left and top
        // (as placed in the tab control) are their offsets, which keeps them clear of its
        // caption.
        QRect drives;
        QRect folders;
        QRect filter;
        QRect files;
        // The tag properties tab's controls, in its frame's coordinates.
        QRect propertyLabel;
        QRect propertyText;
        QRect propertyList;
        // The HTML tree tab's: the refresh button keeps its design place; the tree goes below.
        QRect treeRefresh;
        QRect tree;
    };

    // The places after one layout pass over `current`; only the selected tab's frame and
    // its controls are placed.
    static Places place(const QSize &panel, int selectedTab, Places current);
};

} // namespace tesmyr
