#include "app/CommandToolbar.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/EditorPreferences.h"
#include "support/RealInput.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

// Work done with the mouse in a real window: the pointer moves and the button goes down and up
// through the X server, as under a user's hand.
class TestMouseWork : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    HtmlEditor *editor() const { return m_window->registry()->window(1)->htmlEditor(); }
    QWidget *page() const { return editor()->view(); }

    void open(const QString &body)
    {
        editor()->setDocumentHtml(pageHtml(body, QStringLiteral("style=\"margin:0\"")));
        QVERIFY(editor()->waitUntilReady());
        QTest::qWait(200);
    }

    // A pixel length of a style property of the element with this id, as the page's markup has it.
    int styleLength(const QString &id, const QString &property)
    {
        const QString html = editor()->documentHtml();
        const QRegularExpression tag(QStringLiteral("<[^>]*id=\"%1\"[^>]*>").arg(id));
        const QString found = tag.match(html).captured();
        const QRegularExpression value(QStringLiteral("(^|[;\\s\"])%1:\\s*(-?\\d+)px").arg(property));
        const QRegularExpressionMatch m = value.match(found);
        return m.hasMatch() ? m.captured(2).toInt() : INT_MIN;
    }

    QWidget *buttonWidget(const QString &toolbar, const QString &key)
    {
        return toolbarButtonWidget(m_window.get(), toolbar, key);
    }

private slots:
    void initTestCase()
    {
        const QString reason = RealInput::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }

    void init()
    {
        m_window = startedWindowOnScreen(QRect(40, 40, 1200, 860));
        QVERIFY(m_window);
        m_window->registry()->window(1)->showMaximized();
    }

    void cleanup() { m_window.reset(); }

    void clickSelectsAnImage()
    {
        open(QStringLiteral("<p><img id=\"pic\" src=\"none.png\" width=\"80\" height=\"60\"></p>"));
        QVERIFY(RealInput::click(page(), QPoint(30, 30)));
        QTRY_COMPARE(editor()->selectionType(), QStringLiteral("Control"));
    }

    // A positioned block is picked by its edge and dragged by its body; with the grid on it
    // lands on grid multiples.
    void dragAPositionedElement()
    {
        EditorPreferences::current().setSnapToGrid(true);
        open(QStringLiteral("<div id=\"box\" style=\"position: absolute; left: 40px; top: 40px; width: 160px; "
                            "height: 100px; background: #cde\">box text</div>"));
        editor()->setSnapToGrid(true);
        editor()->setSnapToGridX(10);
        editor()->setSnapToGridY(10);
        QVERIFY(RealInput::click(page(), QPoint(41, 90)));
        QTRY_COMPARE(editor()->selectionType(), QStringLiteral("Control"));
        QVERIFY(RealInput::drag(page(), QPoint(120, 90), QPoint(173, 117)));
        QTRY_COMPARE(styleLength(QStringLiteral("box"), QStringLiteral("left")), 90);
        QCOMPARE(styleLength(QStringLiteral("box"), QStringLiteral("top")), 70);
        // One drag is one step to take back.
        editor()->execCommand(C::Undo);
        QCOMPARE(styleLength(QStringLiteral("box"), QStringLiteral("left")), 40);
    }

    // Dragging across cells selects a range of them; the toolbar's Merge Cells makes it one.
    void selectCellsAndMerge()
    {
        open(QStringLiteral("<table id=\"t\" border=\"1\" style=\"border-collapse: collapse\">"
                            "<tr><td style=\"width:80px;height:40px\">a</td><td style=\"width:80px\">b</td>"
                            "<td style=\"width:80px\">c</td></tr>"
                            "<tr><td style=\"height:40px\">d</td><td>e</td><td>f</td></tr>"
                            "<tr><td style=\"height:40px\">g</td><td>h</td><td>i</td></tr></table>"));
        QVERIFY(RealInput::drag(page(), QPoint(30, 20), QPoint(110, 60)));
        QTRY_VERIFY(C::isEnabled(editor()->queryStatus(C::MergeCells)));
        QWidget *merge = buttonWidget(QStringLiteral("Toolbar3"), QStringLiteral("MergeCells"));
        QVERIFY(merge);
        QTRY_VERIFY(merge->isEnabled());
        QVERIFY(RealInput::click(merge, merge->rect().center()));
        QTRY_VERIFY(editor()->documentHtml().contains(QStringLiteral("rowspan=\"2\"")));
        const QString html = bodyOf(editor()->documentHtml());
        QVERIFY2(html.contains(QStringLiteral("colspan=\"2\"")), qPrintable(html));
        QCOMPARE(html.count(QStringLiteral("<td")), 6);
    }

    // With the caret in the page, one click on a formatting box's arrow opens its list and
    // leaves it open; Escape closes it having changed nothing.
    void firstClickOnABoxOpensItsList_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("style") << "StyleCombo";
        QTest::newRow("font") << "FontCombo";
        QTest::newRow("size") << "FontSizeCombo";
    }

    void firstClickOnABoxOpensItsList()
    {
        QFETCH(QString, box);
        open(QStringLiteral("<p>words here</p>"));
        QVERIFY(RealInput::click(page(), QPoint(30, 12)));
        QTRY_VERIFY(page()->hasFocus() || page()->focusProxy());
        auto *combo = m_window->findChild<QComboBox *>(box);
        QVERIFY(combo);
        QTRY_VERIFY(combo->isEnabled());
        const QString before = editor()->documentHtml();
        QVERIFY(RealInput::click(combo, QPoint(combo->width() - 6, combo->height() / 2)));
        QTRY_VERIFY2(combo->view()->isVisible(), "the list did not open on the first click");
        QTest::qWait(300);
        QVERIFY(combo->view()->isVisible());
        QVERIFY(RealInput::key(QStringLiteral("Escape")));
        QTRY_VERIFY(!combo->view()->isVisible());
        // Opening and closing the list chose nothing.
        QCOMPARE(editor()->documentHtml(), before);
    }

    // A right click in a table cell shows the editor's menu at the mouse, with the row and
    // column items; choosing Insert Row adds a row.
    void contextMenuInATable()
    {
        open(QStringLiteral("<table border=\"1\"><tr><td style=\"width:80px;height:40px\">a</td>"
                            "<td style=\"width:80px\">b</td></tr></table>"));
        QVERIFY(RealInput::click(page(), QPoint(30, 20)));
        // The menu runs a loop of its own until a choice; it is read and clicked from inside.
        QStringList texts;
        QPoint shownAt;
        bool chosen = false;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            watch.stop();
            for (QAction *action : menu->actions())
                texts << action->text();
            shownAt = menu->geometry().topLeft();
            if (menu->actions().size() > 8)
                chosen = RealInput::click(menu, menu->actionGeometry(menu->actions().at(8)).center());
            else
                menu->close();
        });
        watch.start();
        QVERIFY(RealInput::click(page(), QPoint(30, 20), 3));
        QTRY_VERIFY(!texts.isEmpty());
        QCOMPARE(texts, (QStringList{"Cut", "Copy", "Paste", "", "Select All", "", "Font...", "", "Insert Row",
                                     "Insert Column", "", "Delete Row", "Delete Column"}));
        // Shown where the mouse is.
        QVERIFY((shownAt - page()->mapToGlobal(QPoint(30, 20))).manhattanLength() < 10);
        QVERIFY(chosen);
        QTRY_COMPARE(bodyOf(editor()->documentHtml()).count(QStringLiteral("<tr")), 2);
    }
};

TESMYR_TEST_MAIN(TestMouseWork)
#include "tst_mousework.moc"
