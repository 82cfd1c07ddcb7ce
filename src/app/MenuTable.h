#pragma once

#include <QList>

namespace tesmyr {

// The main window's menu bar as data; MainMenu makes the widgets from it. What an item runs,
// its shortcut and its state belong to its command (CommandTable).
struct MenuItemSpec
{
    enum Flag {
        None = 0,
        Separator = 1,
        Hidden = 2,
        Checkable = 4,
        Checked = 8,
    };

    const char *name;
    const char *caption;
    int flags;
};

struct MenuSpec
{
    const char *name;
    const char *caption;
    QList<MenuItemSpec> items;
};

const QList<MenuSpec> &mainMenuTable();

} // namespace tesmyr
