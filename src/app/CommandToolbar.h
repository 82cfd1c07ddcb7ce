#pragma once

#include "app/ToolbarTable.h"

#include <QHash>
#include <QToolBar>

class QActionGroup;

namespace tesmyr {

// A toolbar built from a ToolbarSpec. Buttons are QActions named by their key; handlers
// address them by key only, never by position.
class CommandToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit CommandToolbar(const ToolbarSpec &spec, QWidget *parent = nullptr);

    QAction *button(const QString &key) const { return m_buttons.value(key); }
    QList<QAction *> buttons() const { return m_ordered; }
    // The container widget of a placeholder button.
    QWidget *placeholder(const QString &key) const { return m_placeholders.value(key); }
    // The menu action of a drop-down button's item.
    QAction *menuItem(const QString &buttonKey, const QString &itemKey) const;

signals:
    void menuItemClicked(const QString &buttonKey, const QString &itemKey);

private:
    void addButton(const ToolButtonSpec &spec);
    QAction *addPlaceholder(const ToolButtonSpec &spec);

    QHash<QString, QAction *> m_buttons;
    QHash<QString, QWidget *> m_placeholders;
    QList<QAction *> m_ordered;
    QActionGroup *m_group = nullptr;
};

} // namespace tesmyr
