/*
 * Moves the keyboard focus through the main window on key presses. The constructor turns toolbar
 * buttons into Tab stops, names the controls and chains them in shown order, and it sees only the
 * controls that exist at that moment. The F6 shortcuts end in moveToArea, which finds the focused
 * area afresh each time and offers the focus to one area after another until enter accepts. Keys
 * on a toolbar button come through the event filter to buttonKey. Inside a toolbar or the tools
 * panel, tabStops tells what can take the focus now, so hidden or disabled controls are passed
 * over.
 */
#include "app/KeyboardAccess.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace tesmyr {

namespace {

// A widget with a focus proxy passes its focus on, as the line edit inside an editable combo box
// does, so the proxy counts instead. The mask test also accepts Qt::StrongFocus, which contains
// the TabFocus bit.
bool takesTab(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The toolbar's controls in the order it shows them: its buttons, and the boxes a placeholder
// carries.
QList<QWidget *> controlsOf(const QToolBar *bar)
{
    QList<QWidget *> controls;
    for (QAction *action : bar->actions()) {
        QWidget *widget = bar->widgetForAction(action);
        if (!widget || action->isSeparator())
            continue;
        // The holder widget itself is no control; only its direct children that accept focus are.
        if (qobject_cast<QWidgetAction *>(action)) {
            for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->focusPolicy() != Qt::NoFocus)
                    controls.append(child);
        } else {
            controls.append(widget);
        }
    }
    // The bar's own children beyond its items: the files bar's tab strip, the button that
    // shows what does not fit.
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!controls.contains(child) && (child->focusPolicy() != Qt::NoFocus || qobject_cast<QToolButton *>(child)))
            controls.append(child);
    return controls;
}

} // namespace

KeyboardAccess::KeyboardAccess(QMainWindow *window, Areas areas, std::function<void()> giveKeyboardToPage)
    : QObject(window), m_areas(std::move(areas)),
      m_giveKeyboardToPage(std::move(giveKeyboardToPage))
{
    QList<QWidget *> order;
    for (QToolBar *bar : m_areas.toolbars) {
        for (QWidget *control : controlsOf(bar)) {
            if (auto *button = qobject_cast<QToolButton *>(control)) {
                // A Tab stop, not a click stop: the mouse leaves the keyboard in the page.
                button->setFocusPolicy(Qt::TabFocus);
                button->installEventFilter(this);
            }
            // A name set elsewhere wins over the derived one.
            if (control->accessibleName().isEmpty())
                control->setAccessibleName(nameOf(control));
            order.append(control);
        }
    }
    // The boxes are made after the buttons; Tab goes through the toolbars as they are shown.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), window);
    connect(next, &QShortcut::activated, this, [this] { moveToArea(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    connect(previous, &QShortcut::activated, this, [this] { moveToArea(-1); });
}

QString KeyboardAccess::nameOf(const QWidget *control)
{
    const QObject *source = control;
    QString tip = control->toolTip();
    // A button made from an action shows the action's tool tip, which Qt derives from the action's
    // text when none was set.
    if (const auto *button = qobject_cast<const QToolButton *>(control); button && button->defaultAction()) {
        source = button->defaultAction();
        tip = button->defaultAction()->toolTip();
    }
    if (!tip.isEmpty())
        return tip;
    const QString description = source->property("description").toString();
    if (!description.isEmpty())
        return description;
    if (control->objectName() == QLatin1String("qt_toolbar_ext_button"))
        return QStringLiteral("More Buttons");
    return source->objectName();
}

QList<QWidget *> KeyboardAccess::tabStops(const QWidget *area)
{
    QList<QWidget *> stops;
    if (!area)
        return stops;
    // The chain runs round the whole window, from the window itself.
    const QWidget *window = area->window();
    // The chain is a ring, so coming back to the window ends the walk.
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (area->isAncestorOf(widget) && takesTab(widget) && !stops.contains(widget))
            stops.append(widget);
    }
    return stops;
}

QList<QWidget *> KeyboardAccess::areaList() const
{
    // From the page, F6 goes to the toolbars first.
    QList<QWidget *> areas;
    for (QToolBar *bar : m_areas.toolbars)
        areas.append(bar);
    areas.append(m_areas.toolsPanel);
    areas.append(m_areas.documents);
    return areas;
}

// Gives -1 for a null widget or one outside the areas; an area that is null is skipped.
int KeyboardAccess::areaOf(const QWidget *widget) const
{
    const QList<QWidget *> areas = areaList();
    for (int i = 0; widget && i < areas.size(); ++i)
        if (areas[i] && (areas[i] == widget || areas[i]->isAncestorOf(widget)))
            return i;
    return -1;
}

void KeyboardAccess::moveToArea(int step)
{
    const QList<QWidget *> areas = areaList();
    const int count = areas.size();
    int at = areaOf(QApplication::focusWidget());
    // From outside every area, F6 starts at the first one and Shift+F6 at the last.
    if (at < 0)
        at = step > 0 ? -1 : count;
    for (int tried = 0; tried < count; ++tried) {
        // The extra addition keeps the index in range when stepping back, as % keeps the sign in
        // C++: with 6 areas, step -1 from 0 gives (-1 + 6) % 6 = 5, and step 1 from 5 gives 0.
        // After a failed round the starting area itself is the last one tried.
        at = ((at + step) % count + count) % count;
        if (enter(areas[at]))
            return;
    }
}

bool KeyboardAccess::enter(QWidget *area)
{
    if (!area || !area->isVisible())
        return false;
    if (area == m_areas.documents) {
        // With no active document window there is no page to take the keyboard, so the search goes
        // on to the next area.
        const auto *documents = qobject_cast<QMdiArea *>(area);
        if (documents && !documents->activeSubWindow())
            return false;
        m_giveKeyboardToPage();
        return true;
    }
    const QList<QWidget *> stops = tabStops(area);
    if (stops.isEmpty())
        return false;
    stops.constFirst()->setFocus(Qt::TabFocusReason);
    return true;
}

// Returning true swallows the key, so the button's own handling sees only the keys buttonKey
// refused.
bool KeyboardAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QToolButton *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (button && buttonKey(button, key->key()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardAccess::buttonKey(QToolButton *button, int key)
{
    auto *bar = qobject_cast<QToolBar *>(button->parentWidget());
    if (!bar)
        return false;
    const QList<QWidget *> stops = tabStops(bar);
    if (stops.isEmpty())
        return false;
    const int at = stops.indexOf(button);
    const auto focusAt = [&stops](int index) {
        // Wraps at both ends: with 5 stops, index -1 becomes 4 and index 5 becomes 0. A stop may
        // be a combo box, which has no filter here and so keeps its own arrow keys.
        stops.at((index % stops.size() + stops.size()) % stops.size())->setFocus(Qt::TabFocusReason);
        return true;
    };
    switch (key) {
    case Qt::Key_Left:
        return focusAt(at - 1);
    case Qt::Key_Right:
        return focusAt(at + 1);
    case Qt::Key_Home:
        return focusAt(0);
    case Qt::Key_End:
        return focusAt(stops.size() - 1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Down: // with Alt too
    case Qt::Key_F4:
        // A button without a menu leaves Down and F4 to Qt.
        if (!button->menu() && !(button->defaultAction() && button->defaultAction()->menu()))
            return false;
        // After this key press is over: the menu runs a loop of its own.
        QMetaObject::invokeMethod(button, &QToolButton::showMenu, Qt::QueuedConnection);
        return true;
    case Qt::Key_Escape:
        m_giveKeyboardToPage();
        return true;
    default:
        return false;
    }
}

} // namespace tesmyr
