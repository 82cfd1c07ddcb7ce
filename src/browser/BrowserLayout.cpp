/*
 * Subtracts margins from the window's inner size; with height 6240 and strip top 540 the browser
 * gets 6240 - (540 + 675) - 100 = 4925 twips. Zero still counts as a size.
 */
#include "browser/BrowserLayout.h"

namespace tesmyr {

namespace {

std::optional<int> unlessNegative(int size)
{
    if (size < 0)
        return std::nullopt;
    return size;
}

} // namespace

BrowserLayout BrowserLayout::forInnerSize(int innerWidth, int innerHeight, int addressStripTop)
{
    BrowserLayout layout;
    layout.addressWidth = unlessNegative(innerWidth - sideMargins);
    layout.browserWidth = unlessNegative(innerWidth - sideMargins);
    layout.browserHeight =
        unlessNegative(innerHeight - (addressStripTop + addressStripHeight) - bottomMargin);
    return layout;
}

} // namespace tesmyr
