#pragma once

#include <QList>

namespace tesmyr {

// One entry of a drop-down button's menu; an empty key is a separator.
struct DropItemSpec
{
    const char *key;
    const char *text;
};

// The command toolbars as data; ToolbarBuilder makes the widgets from them.
struct ToolButtonSpec
{
    enum class Kind { Button, Group, Separator, Placeholder, DropDown };

    const char *key;
    Kind kind;
    const char *description;
    const char *toolTip;
    const char *picture;
    QList<DropItemSpec> menu = {};
};

struct ToolbarSpec
{
    const char *name;
    QList<ToolButtonSpec> buttons;
};

const ToolbarSpec &standardToolbar();   // Toolbar2
const ToolbarSpec &formattingToolbar(); // Toolbar1
const ToolbarSpec &viewsToolbar();      // Toolbar3

// The controls carried by the formatting toolbar's "Style" placeholder; widths in twips.
struct ComboSpec
{
    const char *name;
    const char *toolTip;
    // What a screen reader calls a box that has no tool tip.
    const char *description;
    int widthTwips;
};
constexpr int stylePlaceholderWidthTwips = 5000;
const QList<ComboSpec> &formattingCombos();

} // namespace tesmyr
