// The program for users of the keyboard and of screen readers: every control has a name,
// the toolbars are reached and used from the keyboard, and Tab goes through each dialog in
// the order its controls are laid out.
#include "app/AboutDialog.h"
#include "app/CommandToolbar.h"
#include "app/InsertHtmlDialog.h"
#include "app/InsertTableDialog.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "app/OpenUrlDialog.h"
#include "app/OptionsDialog.h"
#include "app/PagePropertiesDialog.h"
#include "components/FindDialog.h"
#include "components/FontDialog.h"
#include "components/HtmlEditor.h"
#include "components/HyperlinkDialog.h"
#include "components/ImageDialog.h"
#include "components/PropertiesDialog.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/FilesBar.h"
#include "tools_panel/ToolsPanel.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

using namespace tesmyr;
using namespace tesmyr::test;

using DialogMaker = std::function<QDialog *()>;
// Lets a dialog maker travel through a QTest data column, which stores its values as QVariant. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(DialogMaker)

namespace {

// Asks for the name through the accessibility interface, as a screen reader would, so a name
// derived from a button's text counts too. A missing interface gives an empty string, and trimming
// makes a caption of one space count as no name.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// How a failure names a control: a toolbar button by its key.
QString keyOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    if (const auto *button = qobject_cast<const QToolButton *>(widget); button && button->defaultAction())
        return button->defaultAction()->objectName();
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // The mnemonic sign is dropped, so a button with the text "&OK" is called "OK".
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        return button->text().remove('&');
    return QString::fromLatin1(widget->metaObject()->className());
}

// Comparing keys in place of pointers lets a failed comparison print names that can be read.
QStringList keysOf(const QList<QWidget *> &widgets)
{
    QStringList keys;
    for (const QWidget *widget : widgets)
        keys << keyOf(widget);
    return keys;
}

// A control a user works with (parts of another control, like a combo box's edit line or a
// view's header, belong to that control).
bool isControl(const QWidget *widget, const QWidget *window)
{
    // A combo box's list is part of the combo box.
    if (widget->window() != window || qobject_cast<const QComboBox *>(widget->parentWidget()) ||
        qobject_cast<const QAbstractSpinBox *>(widget->parentWidget()) ||
        qobject_cast<const QHeaderView *>(widget))
        return false;
    // QHeaderView is itself an item view, so without its exclusion above each header would count
    // as a further control. QPlainTextEdit does not derive from QTextEdit, which is why both are
    // listed. Visibility is not asked for: controls on unselected tabs count as well.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// A widget with a focus proxy hands the keyboard on and would never be the focus widget itself.
// StrongFocus (11) contains the TabFocus bit (1) and passes; ClickFocus (2) does not.
bool takesTab(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls of the toolbars in the order they are shown, as far as they can take the
// keyboard now.
QList<QWidget *> toolbarControls(MainWindow *window)
{
    QList<QWidget *> controls;
    // This order is the expectation tabFollowsTheToolbars() checks against, so it has to change
    // with the order of the bars on screen.
    for (QToolBar *bar : {static_cast<QToolBar *>(window->toolbar2()), static_cast<QToolBar *>(window->toolbar1()),
                          static_cast<QToolBar *>(window->toolbar3()), static_cast<QToolBar *>(window->filesBar())}) {
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            if (qobject_cast<QWidgetAction *>(action)) {
                // One widget action may hold several boxes. findChildren() gives them in the order
                // they became children, so they are sorted by their horizontal place.
                QList<QComboBox *> boxes = bar->widgetForAction(action)->findChildren<QComboBox *>();
                std::sort(boxes.begin(), boxes.end(),
                          [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
                for (QComboBox *box : boxes)
                    controls << box;
            } else {
                controls << bar->widgetForAction(action);
            }
        }
        // The loop above takes just combo boxes out of a widget action, so the tabs of the files
        // bar are added on their own, after its buttons.
        if (bar == window->filesBar())
            controls << window->filesTabs();
    }
    // Filtering depends on what is enabled and visible at this moment, so the list has to be taken
    // again after a command changes the state of the buttons.
    controls.removeIf([](const QWidget *widget) { return !takesTab(widget); });
    return controls;
}

// The order a dialog's layout shows its controls in: a row left to right, a column top to
// bottom, a form row by row, a grid row by row, and where controls are placed without a
// layout, by their place (top, then left). A control that holds others is read where it is.
class LayoutReading
{
public:
    // Reads the contents of the container but does not list the container itself. Clearing both
    // members first lets one object be used for several readings.
    QList<QWidget *> operator()(QWidget *container)
    {
        m_order.clear();
        m_read.clear();
        readChildren(container);
        return m_order;
    }

private:
    void readWidget(QWidget *widget)
    {
        // (A form may give a row that spans both columns under more than one role.)
        if (widget->isHidden() || m_read.contains(widget))
            return;
        m_read.insert(widget);
        // A widget comes before what it contains. One that cannot take Tab, such as a label or a
        // plain group box, is left out, but its children are still read.
        if (takesTab(widget))
            m_order << widget;
        readChildren(widget);
    }

    void readChildren(QWidget *container)
    {
        // A layout decides the order alone; children it does not manage are not read.
        if (QLayout *layout = container->layout()) {
            readLayout(layout);
            return;
        }
        QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Child windows, such as popups, have the container as parent but are not shown inside it.
        children.removeIf([](const QWidget *child) { return child->isWindow(); });
        // The vertical place is compared exactly: a control at x 200, y 10 is read before one at x
        // 10, y 12. Controls meant as one row therefore need the same y.
        std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
            return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
        });
        for (QWidget *child : children)
            readWidget(child);
    }

    void readItem(QLayoutItem *item)
    {
        // A form row has no item for a role it does not use, and itemAt() then gives null.
        if (!item)
            return;
        // A spacer has neither a widget nor a layout and adds nothing.
        if (item->widget())
            readWidget(item->widget());
        else if (item->layout())
            readLayout(item->layout());
    }

    void readLayout(QLayout *layout)
    {
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row)
                for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                    readItem(form->itemAt(row, role));
            return;
        }
        // A grid numbers its items in the order they were added, so they are sorted by row and
        // then column: items in cells (1,0), (0,1) and (0,0) are read as (0,0), (0,1), (1,0). An
        // item spanning several cells counts at its top left one.
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            QList<std::tuple<int, int, QLayoutItem *>> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                cells.append({row, column, grid->itemAt(i)});
            }
            std::stable_sort(cells.begin(), cells.end());
            for (const auto &cell : cells)
                readItem(std::get<2>(cell));
            return;
        }
        QList<QLayoutItem *> items;
        for (int i = 0; i < layout->count(); ++i)
            items << layout->itemAt(i);
        // Item 0 of a box layout lies at the right or the bottom in these two directions, so the
        // index order is the reverse of the reading order.
        if (auto *box = qobject_cast<QBoxLayout *>(layout);
            box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
        for (QLayoutItem *item : items)
            readItem(item);
    }

    QList<QWidget *> m_order;
    QSet<QWidget *> m_read;
};

// A group of radio buttons is one Tab stop; the arrow keys move within it.
QString stopOf(const QWidget *widget)
{
    const auto *radio = qobject_cast<const QRadioButton *>(widget);
    if (!radio || !radio->autoExclusive())
        return keyOf(widget);
    // Radio buttons with the same parent exclude each other, so the joined names stand for the
    // whole group: members optA and optB both give "optA|optB", whichever of them has the
    // keyboard.
    QStringList group;
    for (const QRadioButton *member : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (member->autoExclusive())
            group << member->objectName();
    return group.join('|');
}

// Neighbouring widgets of one stop are merged: optA, optB, ok become "optA|optB", "ok". Members
// separated by another control stay two stops, so a group split that way in the layout does not
// pass for one.
QStringList stopsOf(const QList<QWidget *> &widgets)
{
    QStringList stops;
    for (const QWidget *widget : widgets)
        if (stops.isEmpty() || stops.constLast() != stopOf(widget))
            stops << stopOf(widget);
    return stops;
}

} // namespace

// Each main window test starts its own window. Tests that press keys go through startOnScreen(),
// because keys are sent to the focus widget and there is one only while a window is active; the
// walk over names needs no keyboard and does without.
class TestAccessibility : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    // Gives null when the window does not start or does not become active, so callers wrap it in
    // QVERIFY. On success the keyboard has been given to the page, the starting point from which
    // the first F6 reaches the first toolbar.
    MainWindow *startOnScreen()
    {
        m_window = startedWindowOnScreen(QRect(20, 20, 1400, 900));
        if (!m_window || !QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        m_window->commands()->giveKeyboardToPage();
        return m_window.get();
    }

    QWidget *button(const CommandToolbar *bar, const QString &key) const
    {
        return bar->widgetForAction(bar->button(key));
    }

    // Focus anywhere inside the active document window counts. With no focus widget at all the
    // answer is false, since isAncestorOf() finds no parent chain to follow.
    bool pageHasKeyboard() const
    {
        DocumentWindow *document = m_window->activeDocument();
        return document && document->isAncestorOf(QApplication::focusWidget());
    }

    // The key goes to whatever has the focus at that moment, so successive calls follow the
    // keyboard around. A failed QVERIFY here leaves just this function; the calling test goes on,
    // already marked as failed.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *to = QApplication::focusWidget();
        QVERIFY(to);
        QTest::keyClick(to, Qt::Key(key), modifiers);
    }

private slots:
    // QTest runs this after each test and each data row, also when a check returned early, so no
    // window lives on into the next one.
    void cleanup() { m_window.reset(); }

    // One walk over every toolbar control, menu item and tools panel control: each one has a
    // name a screen reader can announce.
    void everyControlHasAName()
    {
        m_window = startedMainWindow();
        QStringList unnamed;
        // Missing names are collected and checked once at the end, so a single run reports all of
        // them.
        const auto check = [&unnamed](QObject *object, const QString &what) {
            if (accessibleName(object).isEmpty())
                unnamed << what;
        };
        // A tab bar can have children other than tabs, such as its scroll buttons, hence the test
        // of the role. A bar without an interface is skipped here, as check() has already reported
        // it.
        const auto checkTabs = [&unnamed](QTabBar *tabs, const QString &where) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tabs);
            for (int i = 0; face && i < face->childCount(); ++i)
                if (face->child(i)->role() == QAccessible::PageTab &&
                    face->child(i)->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << QStringLiteral("%1 tab %2").arg(where).arg(i);
        };

        // Counts what was walked, so that the test cannot pass by finding nothing; the menu and
        // panel counts do the same. Within this test the name hides the function
        // toolbarControls().
        int toolbarControls = 0;
        for (QToolBar *bar : m_window->findChildren<QToolBar *>()) {
            for (QWidget *widget : bar->findChildren<QWidget *>()) {
                if (!isControl(widget, m_window.get()))
                    continue;
                ++toolbarControls;
                check(widget, bar->objectName() + " " + keyOf(widget));
                if (auto *tabs = qobject_cast<QTabBar *>(widget))
                    checkTabs(tabs, bar->objectName());
            }
        }
        // 27 + 22 + 39 buttons less the separators, the boxes, the files bar.
        QVERIFY2(toolbarControls > 70, qPrintable(QString::number(toolbarControls)));

        QList<QMenu *> menus = m_window->findChildren<QMenu *>();
        QVERIFY(menus.size() >= 11);
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_window->menuBar());
        QVERIFY(bar);
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("menu bar item %1").arg(i);
        int menuItems = 0;
        for (QMenu *menu : menus) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(menu);
            QVERIFY(face);
            // Equal counts are what allow index i below to mean the same item in the interface and
            // in the menu's actions.
            QCOMPARE(face->childCount(), menu->actions().size());
            for (int i = 0; i < face->childCount(); ++i) {
                // Items never shown (the recent files without one) need no name.
                const QAction *action = menu->actions().at(i);
                if (action->isSeparator() || !action->isVisible())
                    continue;
                QAccessibleInterface *item = face->child(i);
                ++menuItems;
                if (item->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << QStringLiteral("%1 item %2").arg(menu->objectName()).arg(i);
            }
        }
        QVERIFY2(menuItems > 80, qPrintable(QString::number(menuItems)));

        int panelControls = 0;
        for (QWidget *widget : m_window->toolsPanel()->findChildren<QWidget *>()) {
            if (!isControl(widget, m_window.get()))
                continue;
            ++panelControls;
            check(widget, "tools panel " + keyOf(widget));
            // The panel's tab captions are a single space, so these names come from the accessible
            // tab names that ToolsPanel sets from the tool tips.
            if (auto *tabs = qobject_cast<QTabBar *>(widget))
                checkTabs(tabs, "tools panel");
        }
        QVERIFY2(panelControls >= 12, qPrintable(QString::number(panelControls)));
        QVERIFY2(unnamed.isEmpty(), qPrintable("without a name: " + unnamed.join(", ")));
    }

    // F6 goes from the page to each toolbar, the files bar, the tools panel and back to the
    // page; Shift+F6 goes the other way.
    void f6MovesBetweenAreas()
    {
        QVERIFY(startOnScreen());
        QTRY_VERIFY(pageHasKeyboard());
        // Entry i is what must hold after i + 1 presses. The conditions are evaluated after the
        // press, and the last one is the page, which closes the round of six.
        const QList<std::function<bool()>> stops = {
            [&] { return QApplication::focusWidget() == button(m_window->toolbar2(), "New"); },
            [&] { return QApplication::focusWidget() == m_window->styleCombo(); },
            [&] { return QApplication::focusWidget() == button(m_window->toolbar3(), "Normal"); },
            [&] { return QApplication::focusWidget() == m_window->filesBar()->widgetForAction(m_window->filesBar()->upDownButton()); },
            [&] { return m_window->toolsPanel()->isAncestorOf(QApplication::focusWidget()); },
            [&] { return pageHasKeyboard(); },
        };
        for (int i = 0; i < stops.size(); ++i) {
            press(Qt::Key_F6);
            QVERIFY2(stops[i](), qPrintable(QStringLiteral("F6 %1 times: %2").arg(i + 1).arg(keyOf(QApplication::focusWidget()))));
        }
        // The forward walk ended on the page, entry 5. Going back, i runs from 4 to -1, and -1
        // gives (-1 + 6) % 6 = 5, so the sixth step must arrive at the page again.
        for (int i = stops.size() - 2; i >= -1; --i) {
            press(Qt::Key_F6, Qt::ShiftModifier);
            QVERIFY2(stops[(i + stops.size()) % stops.size()](),
                     qPrintable(QStringLiteral("Shift+F6 to stop %1: %2").arg(i).arg(keyOf(QApplication::focusWidget()))));
        }
    }

    // In a toolbar the arrows move between its buttons and wrap; Home and End go to the ends.
    void arrowsMoveWithinAToolbar()
    {
        QVERIFY(startOnScreen());
        press(Qt::Key_F6);
        QList<QWidget *> standard = toolbarControls(m_window.get());
        // Leaves the controls of one toolbar, in their shown order.
        standard.removeIf([this](const QWidget *w) { return !m_window->toolbar2()->isAncestorOf(w); });
        // The steps below need at least three controls, and with a longer bar a wrap cannot be
        // mistaken for an ordinary step.
        QVERIFY(standard.size() > 10);
        QCOMPARE(QApplication::focusWidget(), standard.at(0));
        press(Qt::Key_Right);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.at(1)));
        press(Qt::Key_Right);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.at(2)));
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.at(0)));
        // From the first button Left wraps to the last, and the Right after it wraps back.
        press(Qt::Key_Left);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.constLast()));
        press(Qt::Key_Right);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.at(0)));
        press(Qt::Key_End);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.constLast()));
        press(Qt::Key_Home);
        QCOMPARE(keyOf(QApplication::focusWidget()), keyOf(standard.at(0)));
    }

    // Tab goes through every toolbar control in the order the toolbars show them, the boxes
    // of the formatting toolbar in their place.
    void tabFollowsTheToolbars()
    {
        QVERIFY(startOnScreen());
        const QList<QWidget *> expected = toolbarControls(m_window.get());
        // The expected list is built from what can take focus now, so a font box that could not
        // would vanish from both lists unnoticed. This check rules that out.
        QVERIFY(expected.contains(m_window->fontCombo()));
        press(Qt::Key_F6);
        // F6 already stands on the first control, so n controls take n - 1 presses of Tab.
        QList<QWidget *> visited{QApplication::focusWidget()};
        for (int i = 1; i < expected.size(); ++i) {
            press(Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(keysOf(visited), keysOf(expected));
        // The walk ended on the last control, index n - 1, so one step back has to give n - 2.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected.at(expected.size() - 2));
    }

    void keysRunTheFocusedButton_data()
    {
        // Qt has separate codes for the main Enter key (Key_Return) and the one on the keypad
        // (Key_Enter), so each gets a row.
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void keysRunTheFocusedButton()
    {
        QFETCH(int, key);
        QVERIFY(startOnScreen());
        press(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), button(m_window->toolbar2(), "New"));
        press(key);
        // The started window has one document, and each run of the button adds one: 2 here, 3
        // after the second run.
        QTRY_COMPARE(m_window->registry()->count(), 2);
        // A second run from the keyboard works as well (the button let go of the key).
        press(Qt::Key_F6);
        // From a toolbar F6 would go on to the next area, so landing on this button again also
        // shows that the first run took the keyboard out of the toolbar.
        QCOMPARE(QApplication::focusWidget(), button(m_window->toolbar2(), "New"));
        press(key);
        QTRY_COMPARE(m_window->registry()->count(), 3);
    }

    // Escape hands the keyboard back to the page; Down opens a drop-down button's menu.
    void escapeAndDropDowns()
    {
        QVERIFY(startOnScreen());
        press(Qt::Key_F6);
        QVERIFY(!pageHasKeyboard());
        press(Qt::Key_Escape);
        QVERIFY(pageHasKeyboard());

        press(Qt::Key_F6);
        QWidget *form = button(m_window->toolbar2(), "Form");
        // The limit makes a button that cannot be reached fail the comparison below instead of
        // looping forever.
        for (int i = 0; i < 30 && QApplication::focusWidget() != form; ++i)
            press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), form);
        // The menu runs its own loop: it is looked at, and closed, from inside it.
        QWidget *popup = nullptr;
        // The press of Down does not return until the menu closes, so a timer has to close it. It
        // repeats because the menu may not be open yet at the first tick.
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&popup] {
            if ((popup = QApplication::activePopupWidget()))
                QTest::keyClick(popup, Qt::Key_Escape);
        });
        look.start(50);
        press(Qt::Key_Down);
        QTRY_VERIFY(popup);
        // Compared before events run again, since a further tick of the timer would set the
        // pointer to null once the menu is gone.
        QCOMPARE(popup, m_window->toolbar2()->button("Form")->menu());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Tab goes through each dialog in the order its layout shows the controls, and comes round
    // to the start.
    void dialogTabOrder_data()
    {
        // The column holds makers and not dialogs: the rows are all set up before the first one
        // runs, and this way a dialog is built only for its own row.
        QTest::addColumn<DialogMaker>("make");
        QTest::newRow("About") << DialogMaker([] { return new AboutDialog; });
        QTest::newRow("Options") << DialogMaker([] { return new OptionsDialog; });
        QTest::newRow("Insert Table") << DialogMaker([] { return new InsertTableDialog(nullptr); });
        QTest::newRow("Insert HTML") << DialogMaker([] { return new InsertHtmlDialog([](const QString &) { return true; }); });
        QTest::newRow("Open URL") << DialogMaker([] { return new OpenUrlDialog(nullptr, nullptr); });
        QTest::newRow("Page Properties") << DialogMaker([] { return new PagePropertiesDialog(QJsonObject()); });
        QTest::newRow("Find") << DialogMaker([] { return new FindDialog(FindOptions(), [](const FindOptions &) { return true; }); });
        QTest::newRow("Font") << DialogMaker([] { return new FontDialog(FontData()); });
        QTest::newRow("Hyperlink") << DialogMaker([] { return new HyperlinkDialog(LinkData(), HyperlinkDialog::NoOptions); });
        QTest::newRow("Hyperlink, existing link at a caret") << DialogMaker([] {
            return new HyperlinkDialog(LinkData{"http://example.com/", "", "", "text"},
                                       HyperlinkDialog::EditsExistingLink | HyperlinkDialog::AsksForText);
        });
        QTest::newRow("Image") << DialogMaker([] {
            ImageData image;
            image.src = "a.png";
            return new ImageDialog(image, QString());
        });
        QTest::newRow("Properties") << DialogMaker([] {
            return new PropertiesDialog("p", {{"class", "note"}, {"id", "first"}});
        });
    }

    void dialogTabOrder()
    {
        QFETCH(DialogMaker, make);
        std::unique_ptr<QDialog> dialog(make());
        // show() returns at once, where exec() would block in the dialog's own loop and leave no
        // way to press keys from here.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // Read after the dialog is shown, because takesTab() asks for visible widgets and controls
        // without a layout are ordered by their final places.
        const QStringList laidOut = stopsOf(LayoutReading()(dialog.get()));
        // One stop would come round to itself and prove nothing, and an empty list has no first
        // control to start from.
        QVERIFY(laidOut.size() >= 2);
        // Starts from the first control laid out, whichever one the dialog focused on opening. A
        // second reading is needed because the stops are only names.
        LayoutReading()(dialog.get()).constFirst()->setFocus(Qt::TabFocusReason);
        QStringList visited{stopOf(QApplication::focusWidget())};
        // Stops a, b, c take three presses and must give a, b, c, a. The visited list is not
        // merged, so a radio group taking two presses, or an edit box that keeps Tab for itself,
        // appears twice and fails.
        for (int i = 0; i < laidOut.size(); ++i) {
            press(Qt::Key_Tab);
            visited << stopOf(QApplication::focusWidget());
        }
        const QStringList wanted = QStringList(laidOut) << laidOut.constFirst();
        QVERIFY2(visited == wanted,
                 qPrintable("Tab went " + visited.join(" > ") + "\n   laid out " + wanted.join(" > ")));
    }
};

TESMYR_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
