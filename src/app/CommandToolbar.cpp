/*
 * Builds a toolbar from a ToolbarSpec, with one action per button entry in the order given. The
 * constructor sets the common look and passes each entry to addButton, which creates the action
 * its kind asks for, labels it and records it. Keys double as object names, which is how menuItem
 * finds a menu entry later. A click in a drop-down menu goes out as menuItemClicked with both
 * keys.
 */
#include "app/CommandToolbar.h"
#include "core/Icons.h"

#include "core/Twips.h"

#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace tesmyr {

CommandToolbar::CommandToolbar(const ToolbarSpec &spec, QWidget *parent) : QToolBar(parent)
{
    setObjectName(QString::fromLatin1(spec.name));
    setWindowTitle(QString::fromLatin1(spec.name));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    for (const ToolButtonSpec &button : spec.buttons)
        addButton(button);
}

// Gives null when the button is not found, has no menu or has no entry of that name.
QAction *CommandToolbar::menuItem(const QString &buttonKey, const QString &itemKey) const
{
    const QAction *owner = button(buttonKey);
    if (!owner || !owner->menu())
        return nullptr;
    for (QAction *item : owner->menu()->actions())
        if (item->objectName() == itemKey)
            return item;
    return nullptr;
}

QAction *CommandToolbar::addPlaceholder(const ToolButtonSpec &spec)
{
    auto *container = new QWidget(this);
    container->setObjectName(QString::fromLatin1(spec.key) + QStringLiteral("Placeholder"));
    container->setFixedWidth(Twips::toPixelsX(stylePlaceholderWidthTwips, this));
    container->setToolTip(QString::fromLatin1(spec.toolTip));
    auto *action = new QWidgetAction(this);
    // The action takes ownership of the container; m_placeholders keeps it reachable by key.
    action->setDefaultWidget(container);
    addAction(action);
    m_placeholders.insert(QString::fromLatin1(spec.key), container);
    return action;
}

void CommandToolbar::addButton(const ToolButtonSpec &spec)
{
    using Kind = ToolButtonSpec::Kind;
    QAction *action = nullptr;
    if (spec.kind == Kind::Separator) {
        action = addSeparator();
    } else if (spec.kind == Kind::Placeholder) {
        action = addPlaceholder(spec);
    } else {
        // No text: the toolbars show pictures only, and Qt would otherwise offer the text
        // as a tool tip where the button is meant to have none.
        action = new QAction(this);
        // An empty picture string means no icon. The test reads the first character, so the
        // pointer must not be null.
        if (*spec.picture)
            action->setIcon(Icons::icon(QLatin1String(spec.picture)));
        action->setToolTip(QString::fromLatin1(spec.toolTip));
        addAction(action);
    }
    action->setObjectName(QString::fromLatin1(spec.key));
    action->setProperty("description", QString::fromLatin1(spec.description));
    action->setProperty("picture", QString::fromLatin1(spec.picture));
    action->setProperty("kind", static_cast<int>(spec.kind));

    if (spec.kind == Kind::Group) {
        if (!m_group) {
            m_group = new QActionGroup(this);
            m_group->setExclusive(true);
        }
        action->setCheckable(true);
        // Must run before the action joins the group: the first Group button finds it empty and
        // starts checked, later ones start unchecked.
        action->setChecked(m_group->actions().isEmpty());
        m_group->addAction(action);
    }
    if (spec.kind == Kind::DropDown) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(spec.key) + QStringLiteral("Menu"));
        const QString buttonKey = QString::fromLatin1(spec.key);
        for (const DropItemSpec &item : spec.menu) {
            if (!*item.key) {
                menu->addSeparator();
                continue;
            }
            QAction *entry = menu->addAction(QString::fromLatin1(item.text));
            const QString itemKey = QString::fromLatin1(item.key);
            entry->setObjectName(itemKey);
            // The keys are captured by value because both strings are gone by the time the entry
            // is clicked.
            connect(entry, &QAction::triggered, this,
                    [this, buttonKey, itemKey] { emit menuItemClicked(buttonKey, itemKey); });
        }
        action->setMenu(menu);
        // The tool button exists only once addAction has run. In this mode its arrow opens the
        // menu and the rest of it triggers the action itself.
        if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(action)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // An entry with an empty key is left out of the lookup, but m_ordered still takes it in its
    // place.
    if (*spec.key)
        m_buttons.insert(QString::fromLatin1(spec.key), action);
    m_ordered.append(action);
}

} // namespace tesmyr
