#pragma once

#include "app/MenuTable.h"

#include <QHash>
#include <QObject>
#include <QSet>

class QAction;
class QMenu;
class QMenuBar;

namespace tesmyr {

// Builds the menu bar from the menu table and reports every choice by item name.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    MainMenu(QMenuBar *bar, const QList<MenuSpec> &table);

    QAction *item(const QString &name) const { return m_items.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }

signals:
    void triggered(const QString &name);

private:
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
};

} // namespace tesmyr
