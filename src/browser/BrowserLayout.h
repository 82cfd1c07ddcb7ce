#pragma once

#include <optional>

namespace tesmyr {

// Where the browser window's controls go, in twips, so the design holds at any screen
// resolution. Sizes that would come out negative in a very small window are left
// unset: the control then keeps the size it had.
struct BrowserLayout {
    static constexpr int designWidth = 8685;
    static constexpr int designHeight = 6240;

    static constexpr int toolBarHeight = 540;
    static constexpr int addressStripHeight = 675;
    static constexpr int labelLeft = 45;
    static constexpr int labelTop = 60;
    static constexpr int labelWidth = 3075;
    static constexpr int labelHeight = 255;
    static constexpr int addressLeft = 50;
    static constexpr int addressTop = labelTop + labelHeight + 15;
    static constexpr int addressHeight = 315;
    static constexpr int browserLeft = 50;
    static constexpr int browserTop = 1215;

    // What the window leaves around the address box and the browser, left and right together,
    // and below the browser.
    static constexpr int sideMargins = 100;
    static constexpr int bottomMargin = 100;

    std::optional<int> addressWidth;
    std::optional<int> browserWidth;
    std::optional<int> browserHeight;

    static BrowserLayout forInnerSize(int innerWidth, int innerHeight, int addressStripTop);
};

} // namespace tesmyr
