/*
 * Turns the menu table into menus and actions, keeps them in hashes by name for later lookup, and
 * sends each choice out as one signal carrying the item's name.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tesmyr {

MainMenu::MainMenu(QMenuBar *bar, const QList<MenuSpec> &table) : QObject(bar)
{
    for (const MenuSpec &spec : table) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(spec.caption));
        menu->setObjectName(QString::fromLatin1(spec.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(spec.name));
        m_menus.insert(menu->objectName(), menu);
        for (const MenuItemSpec &entry : spec.items) {
            const QString name = QString::fromLatin1(entry.name);
            QAction *action = (entry.flags & MenuItemSpec::Separator)
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromLatin1(entry.caption));
            // Separators get a name and a hash entry too, so they can be looked up and hidden like
            // items.
            action->setObjectName(name);
            action->setVisible(!(entry.flags & MenuItemSpec::Hidden));
            action->setCheckable(entry.flags & MenuItemSpec::Checkable);
            // Emits toggled at most, not triggered, so building the menus reports no choice.
            action->setChecked(entry.flags & MenuItemSpec::Checked);
            if (!(entry.flags & MenuItemSpec::Separator))
                connect(action, &QAction::triggered, this, [this, name] { emit triggered(name); });
            m_items.insert(name, action);
        }
    }
}


} // namespace tesmyr
