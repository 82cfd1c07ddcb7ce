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

// Widths, in twips, of the controls carried by the formatting toolbar's "Style" placeholder.
struct ComboSpec
{
    const char *name;
    const char *toolTip;
    int widthTwips;
};
constexpr int stylePlaceholderWidthTwips = 5000;
const QList<ComboSpec> &formattingCombos();

} // namespace tesmyr
