/*
 * Checks that toolbar buttons, menu items, boxes and the context menu run the right command on the
 * right document and show its state. A test that needs a window calls start(), fills the page with
 * load() and usually sets a selection with select(), which also runs the refresh that enables and
 * presses the buttons. It then triggers an action and reads the result from the page's HTML, the
 * actions or the stored settings. init() empties the settings before each test and cleanup()
 * destroys the window after it, so flags stored by one test do not reach the next.
 */
#include "app/CommandToolbar.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "commands/EditorContextMenu.h"
#include "commands/FormattingCommands.h"
#include "commands/StandardCommands.h"
#include "commands/StateSync.h"
#include "app/StatusBar.h"
#include "components/EditCommand.h"
#include "components/EditorProtocol.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMenu>
#include <QRegularExpression>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

class TestCommands : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    // Keeps the window in m_window, which the helpers below read, so it has to run before
    // editor(), load(), select() or button(). The settings must already be cleared by then, and
    // init() does that.
    MainWindow *start()
    {
        m_window = startedMainWindow();
        return m_window.get();
    }

    // Documents are numbered from 1, and each loadNewDoc() adds the next number. The number must
    // belong to an open window, since the result of the lookup is used at once.
    HtmlEditor *editor(int number = 1) const { return m_window->registry()->window(number)->htmlEditor(); }

    // Setting the HTML does not finish at once. Waiting here lets the caller select text or run
    // commands on the new page straight away.
    void load(HtmlEditor *e, const QString &html)
    {
        e->setDocumentHtml(html);
        QVERIFY(e->waitUntilReady());
    }

    // Selects and runs the refresh the editor's DisplayChanged runs.
    void select(HtmlEditor *e, int start, int end)
    {
        // Offsets count characters of the page's text, not of its HTML: in "hello world" 6 to 11
        // is "world". Equal offsets place a caret.
        e->selectText(start, end);
        m_window->stateSync()->refresh(e);
    }

    QAction *button(const char *toolbar, const char *key) const { return m_window->toolbarButton(toolbar, key); }

private slots:
    // Typed text in a formatting box runs only when it names an entry of its list.
    void typedTextInTheBoxes()
    {
        start();
        load(editor(), pageHtml("<p>text</p>"));
        select(editor(), 0, 4);
        const QString before = editor()->documentHtml();
        QComboBox *font = m_window->fontCombo();
        font->lineEdit()->clear();
        QTest::keyClicks(font->lineEdit(), "No Such Face");
        QTest::keyClick(font->lineEdit(), Qt::Key_Return);
        QCOMPARE(editor()->documentHtml(), before);
        QComboBox *style = m_window->styleCombo();
        style->lineEdit()->clear();
        // Starts with the name of a real entry, so a match on the beginning of the text would
        // wrongly apply "Heading 1". The page must stay as it was.
        QTest::keyClicks(style->lineEdit(), "Heading 1Z");
        QTest::keyClick(style->lineEdit(), Qt::Key_Return);
        QCOMPARE(editor()->documentHtml(), before);
        style->lineEdit()->clear();
        QTest::keyClicks(style->lineEdit(), "Heading 2");
        QTest::keyClick(style->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(editor()->documentHtml().contains("<h2>"));
    }

    // After a button, a box or a dialog the keyboard is back in the page: choosing "Heading 1"
    // and typing does not type into the box.
    void keyboardGoesBackToThePage()
    {
        start();
        load(editor(), pageHtml("<p>text</p>"));
        select(editor(), 1, 1);
        QWidget *page = editor()->view();
        // A web view can hand its focus to a proxy widget, so either of the two counts as the page
        // having the keyboard.
        const auto inPage = [&] {
            QWidget *focused = m_window->focusWidget();
            return focused == page || focused == page->focusProxy();
        };
        // Chosen with the keyboard in the box, as a click into its list leaves it.
        m_window->styleCombo()->setFocus();
        const int heading = m_window->styleCombo()->findText("Heading 1");
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. The
        // test therefore emits the signal itself to run the command.
        m_window->styleCombo()->setCurrentIndex(heading);
        emit m_window->styleCombo()->activated(heading);
        QVERIFY(inPage());
        QVERIFY2(bodyOf(editor()->documentHtml()).startsWith("<h1>"), qPrintable(editor()->documentHtml()));
        // Takes the focus away from the page again; otherwise the check after Bold would pass
        // without the button having done anything.
        m_window->fontSizeCombo()->setFocus();
        button("Toolbar1", "Bold")->trigger();
        QVERIFY(inPage());
    }

    // The layout follows the page under the mouse, and a choice runs on that page.
    void contextMenuRunsOnItsEditor()
    {
        start();
        load(editor(), "<html><head></head><body style=\"margin:0\"><div id=\"box\" style=\"position: absolute; "
                       "left: 20px; top: 20px; width: 100px; height: 60px\">text</div></body></html>");
        // The box starts at x = 20 and spans y = 20 to 80, so this click lands one pixel inside
        // its left edge, halfway down. That selects the element itself and not a place in its
        // text.
        QTest::mouseClick(editor()->view()->focusProxy(), Qt::LeftButton, {}, QPoint(21, 50));
        QTRY_COMPARE(editor()->selectionType(), QStringLiteral("Control"));
        EditorContextMenu *menu = m_window->contextMenu();
        menu->show(editor());
        // Indexes 0 to 6 are the fixed entries and 7 is a separator, so 8 is the positioning item.
        // Its text names what a choice would do: "Make 1D" on an element that is positioned, "Make
        // 2D" on one that is not.
        QCOMPARE(menu->latest().texts.value(8), QStringLiteral("Make 1D"));
        menu->choose(editor(), 8);
        QVERIFY(!editor()->documentHtml().contains("absolute"));
        menu->show(editor());
        QCOMPARE(menu->latest().texts.value(8), QStringLiteral("Make 2D"));
    }

    // The menu's layout from the statuses, and what each index runs, for the four shapes.
    void contextMenuLayouts_data()
    {
        QTest::addColumn<QList<int>>("enabledCodes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("codes"); // per index; 0 for a separator

        // The texts and the codes run in parallel, with an empty text and a code of 0 at each
        // separator. A change to one list needs the same change at the same index in the other.
        const QStringList fixed = {"Cut", "Copy", "Paste", "", "Select All", "", "Font..."};
        const QList<int> fixedCodes = {C::Cut, C::Copy, C::Paste, 0, C::SelectAll, 0, C::Font};
        const QStringList table = {"", "Insert Row", "Insert Column", "", "Delete Row", "Delete Column"};
        const QList<int> tableCodes = {0, C::InsertRow, C::InsertCol, 0, C::DeleteRows, C::DeleteCols};

        // State 2 marks an entry whose command is not enabled, here Cut and Copy, and separators
        // have 0. In the table group InsertRow alone decides: the next row enables no other table
        // command, yet all 7 + 6 = 13 states are 0.
        QTest::newRow("neither group, nothing selected")
            << QList<int>{C::Paste, C::SelectAll, C::Font} << fixed << QList<int>{2, 2, 0, 0, 0, 0, 0} << fixedCodes;
        QTest::newRow("in a table")
            << QList<int>{C::Cut, C::Copy, C::Paste, C::SelectAll, C::Font, C::InsertRow} << fixed + table
            << QList<int>(13, 0) << fixedCodes + tableCodes;
        QTest::newRow("element that can be positioned")
            << QList<int>{C::SelectAll, C::MakeAbsolute} << fixed + QStringList{"", "Make 2D"}
            << QList<int>{2, 2, 2, 0, 0, 0, 2, 0, 0} << fixedCodes + QList<int>{0, C::MakeAbsolute};
        // MakeAbsolute brings in the positioning item, and SendToBack being enabled turns its text
        // into "Make 1D". The positioning group comes before the table group, which makes 7 + 2 +
        // 6 = 15 entries.
        QTest::newRow("positioned element in a table")
            << QList<int>{C::Copy, C::SelectAll, C::MakeAbsolute, C::SendToBack, C::InsertRow}
            << fixed + QStringList{"", "Make 1D"} + table << QList<int>{2, 0, 2, 0, 0, 0, 2} + QList<int>(8, 0)
            << fixedCodes + QList<int>{0, C::MakeAbsolute} + tableCodes;
    }

    void contextMenuLayouts()
    {
        QFETCH(QList<int>, enabledCodes);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, codes);
        // The layout asks for statuses through a function, so the four shapes can be tested
        // without a window or an editor.
        const ContextMenuLayout layout = ContextMenuLayout::build(
            [&](int code) { return enabledCodes.contains(code) ? int(C::Enabled) : int(C::Disabled); });
        QCOMPARE(layout.texts, texts);
        QCOMPARE(layout.states, states);
        QCOMPARE(layout.lastIndex(), texts.size() - 1);
        // Runs from one before the first index to one past the last. Those two and the separators
        // must give no choice, which counts as code 0 here.
        for (int i = -1; i <= texts.size(); ++i) {
            const auto choice = layout.choiceAt(i);
            const int expected = i >= 0 && i < codes.size() ? codes.at(i) : 0;
            QCOMPARE(choice ? choice->code : 0, expected);
            // Only the font item asks the user.
            if (choice)
                QCOMPARE(choice->option, choice->code == C::Font ? int(C::PromptUser) : int(C::DoDefault));
        }
    }
    // Runs before each test and each data row. Without it a flag such as DhtmlShowBorders, stored
    // by one test, would become the starting value of the windows in the next.
    void init()
    {
        settingsStore().clear();
        settingsStore().sync();
    }
    void cleanup() { m_window.reset(); }

    void boldButtonFollowsTheSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("pressed");
        // In "hello world" the first five characters are bold. Offset 2 lies in them and 8 does
        // not, while 0 to 11 covers both kinds and must leave the button up.
        QTest::newRow("caret in bold") << 2 << 2 << true;
        QTest::newRow("caret in plain") << 8 << 8 << false;
        QTest::newRow("partly bold") << 0 << 11 << false;
    }

    void boldButtonFollowsTheSelection()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, pressed);
        // Needs this-> because the fetched variable start hides the method of the same name.
        this->start();
        load(editor(), pageHtml("<p><b>hello</b> world</p>"));
        select(editor(), start, end);
        QVERIFY(button("Toolbar1", "Bold")->isEnabled());
        QCOMPARE(button("Toolbar1", "Bold")->isChecked(), pressed);
    }

    void combos_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("style");
        QTest::newRow("one font and size") << "<h2><font face=\"Courier New\" size=\"5\">abc</font></h2>"
                                           << "Courier New" << "5" << "Heading 2";
        // The selection from 0 to 3 covers "ab" in one font and "c" in another, so the font box is
        // empty. No size is set in the page, and the box then shows 3.
        QTest::newRow("mixed fonts") << "<p><font face=\"Arial\">ab</font><font face=\"Courier New\">c</font></p>"
                                     << "" << "3" << "Normal";
        QTest::newRow("a size that is none of the seven") << "<p style=\"font-size: 15px\">abc</p>" << "*" << ""
                                                           << "Normal";
    }

    void combos()
    {
        QFETCH(QString, body);
        QFETCH(QString, font);
        QFETCH(QString, size);
        QFETCH(QString, style);
        start();
        load(editor(), pageHtml(body));
        select(editor(), 0, 3);
        // The asterisk marks a row that sets no font, where the name in the box is not compared.
        if (font != "*")
            QCOMPARE(m_window->fontCombo()->currentText(), font);
        // An empty box means mixed or unlisted values, not that the command is unavailable, so the
        // boxes stay enabled in each row.
        QVERIFY(m_window->fontCombo()->isEnabled());
        QCOMPARE(m_window->fontSizeCombo()->currentText(), size);
        QVERIFY(m_window->fontSizeCombo()->isEnabled());
        QCOMPARE(m_window->styleCombo()->currentText(), style);
    }

    void inactiveWindowSplitsTheRefresh()
    {
        start();
        m_window->loadNewDoc();
        load(editor(1), pageHtml("<h1>active one</h1>"));
        load(editor(2), pageHtml("<p><b>raising</b></p>"));
        m_window->mdiArea()->setActiveSubWindow(m_window->registry()->window(1));
        QTRY_COMPARE(m_window->activeDocument(), m_window->registry()->window(1));
        // Uses selectText and not select(), because the test itself decides which editor is
        // refreshed and when.
        editor(1)->selectText(2, 2);
        editor(2)->selectText(2, 2);
        // Gives the second window a different border setting, so that the ShowBorders button tells
        // which of the two windows it follows.
        editor(2)->setShowBorders(false);
        m_window->stateSync()->refresh(editor(2));
        // Buttons follow the active window: its heading is not bold text... but h1 is bold.
        QCOMPARE(button("Toolbar1", "Bold")->isChecked(), true);
        // The style text and the view switches follow the raising window.
        QCOMPARE(m_window->styleCombo()->currentText(), QString("Normal"));
        QCOMPARE(button("Toolbar2", "ShowBorders")->isChecked(), false);
        editor(1)->selectText(2, 2);
        m_window->stateSync()->refresh(editor(1));
        QCOMPARE(m_window->styleCombo()->currentText(), QString("Heading 1"));
        QCOMPARE(button("Toolbar2", "ShowBorders")->isChecked(), true);
    }

    void formattingButtons()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        select(editor(), 6, 11); // the refresh enables the buttons, as a click in the page would
        QAction *bold = button("Toolbar1", "Bold");
        bold->trigger();
        QVERIFY(bold->isChecked());
        QVERIFY(editor()->documentHtml().contains("<b>world</b>"));
        bold->trigger();
        QVERIFY(!bold->isChecked());
        QVERIFY(!editor()->documentHtml().contains("<b>"));

        button("Toolbar1", "SuperScript")->trigger();
        QVERIFY(button("Toolbar1", "SuperScript")->isChecked());
        QVERIFY(editor()->documentHtml().contains("<sup>world</sup>"));

        button("Toolbar1", "Indent")->trigger();
        QVERIFY(editor()->documentHtml().contains("<blockquote"));
        // Whether Indent stays pressed is up to the editor, so the button is compared with the
        // reported status and not with a fixed value.
        QCOMPARE(button("Toolbar1", "Indent")->isChecked(), editor()->queryStatus(C::Indent) == C::Latched);
    }

    void htmlColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        // Red and blue would change places if the order of the channels were mixed up on the way,
        // and the row "dark" would lose digits if a small channel were not padded to two: 0x0B
        // must give "0B".
        QTest::newRow("red") << QColor(255, 0, 0) << "#FF0000";
        QTest::newRow("blue") << QColor(0, 0, 255) << "#0000FF";
        QTest::newRow("black") << QColor(0, 0, 0) << "#000000";
        QTest::newRow("dark") << QColor(0x0B, 0x0A, 0x00) << "#0B0A00";
    }

    void htmlColor()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(FormattingCommands::getHtmlColor(FormattingCommands::bgrOf(color)), text);
    }

    void colourCommandSendsTheChosenColour()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        select(editor(), 6, 11);
        // Replaces the colour dialog, which would otherwise wait for a user. A colour stands for a
        // choice, and the empty optional further down stands for a cancelled dialog that must
        // leave the page alone.
        m_window->formatting()->setColorChooser([] { return std::optional<QColor>(QColor(0x0B, 0x0A, 0x00)); });
        button("Toolbar1", "Color")->trigger();
        QVERIFY(editor()->documentHtml().contains("<font color=\"#0b0a00\">world</font>"));
        const QString before = editor()->documentHtml();
        m_window->formatting()->setColorChooser([] { return std::optional<QColor>(); });
        button("Toolbar1", "BackColor")->trigger();
        QCOMPARE(editor()->documentHtml(), before);
    }

    void fontBoxes()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        editor()->selectText(6, 11);
        // The list position is the size less one.
        m_window->formatting()->onFontSizeChosen(4);
        QVERIFY(editor()->documentHtml().contains("<font size=\"5\">world</font>"));
        m_window->formatting()->onFontSizeChosen(2);
        QCOMPARE(editor()->execCommand(C::GetFontSize).toInt(), 3);

        // While a window loads, a font choice does nothing.
        DocumentWindow::setEditorReady(false);
        // The flag set above is static and so belongs to no single window. It is switched back on
        // below before the same choice is made again, this time with an effect.
        const QString before = editor()->documentHtml();
        // findText gives -1 when the font is not installed. qMax then falls back to the first
        // entry, which is why the check below looks for some face attribute and not for a certain
        // name.
        const int arial = m_window->fontCombo()->findText("DejaVu Sans");
        m_window->formatting()->onFontChosen(qMax(0, arial));
        QCOMPARE(editor()->documentHtml(), before);
        DocumentWindow::setEditorReady(true);
        m_window->formatting()->onFontChosen(qMax(0, arial));
        QVERIFY(editor()->documentHtml().contains("face="));

        m_window->styleCombo()->setCurrentText("Heading 3");
        // The index passed is 0, the place of "Normal", yet the page gets a third-level heading:
        // the text shown in the box decides, not the argument.
        m_window->formatting()->onStyleChosen(0);
        QVERIFY(editor()->documentHtml().contains("<h3>"));
    }

    void styleListIsFilledOncePerWindow()
    {
        start();
        QCOMPARE(m_window->styleCombo()->itemText(0), QString("Normal"));
        QVERIFY(m_window->styleCombo()->count() > 10);
        // Emptying the box makes a second filling visible. If loading a page filled the list
        // again, the count would no longer be 0.
        m_window->styleCombo()->clear();
        load(editor(), pageHtml("<p>x</p>"));
        QCOMPARE(m_window->styleCombo()->count(), 0);
    }

    void showBordersTwiceEndsAsItBegan()
    {
        start();
        m_window->loadNewDoc();
        QAction *borders = button("Toolbar2", "ShowBorders");
        QVERIFY(editor(2)->showBorders());
        // Acts on the active window, the second one. The value goes to that editor and to the
        // settings, where later windows pick it up, while windows already open keep theirs.
        borders->trigger();
        QVERIFY(!editor(2)->showBorders());
        QVERIFY(!borders->isChecked());
        QCOMPARE(settingsStore().value("Settings/DhtmlShowBorders").toString(), QString("False"));
        QVERIFY(editor(1)->showBorders()); // the other window keeps its own
        m_window->loadNewDoc();
        QVERIFY(!editor(3)->showBorders()); // a new window takes the new value
        borders->trigger();
        QCOMPARE(settingsStore().value("Settings/DhtmlShowBorders").toString(), QString("True"));
        QVERIFY(borders->isChecked());

        button("Toolbar2", "ShowAll")->trigger();
        QVERIFY(editor(3)->showDetails());
        QCOMPARE(settingsStore().value("Settings/DhtmlShowAll").toString(), QString("True"));
    }

    void undoFromTheMenuAndTheToolbar()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        const QString original = editor()->documentHtml();
        select(editor(), 0, 5);
        button("Toolbar1", "Bold")->trigger();
        QVERIFY(editor()->documentHtml() != original);
        // Undo and Redo are taken in turn from the menu and the toolbar on one history, so both
        // places have to work on the same steps.
        m_window->mainMenu()->item("mnuEditUndo")->trigger();
        QCOMPARE(editor()->documentHtml(), original);
        m_window->mainMenu()->item("mnuEditRedo")->trigger();
        QVERIFY(editor()->documentHtml().contains("<b>hello</b>"));
        button("Toolbar2", "Undo")->trigger();
        QCOMPARE(editor()->documentHtml(), original);
    }

    void documentButtonsFollowTheDocuments()
    {
        start();
        load(editor(), pageHtml("<p>x</p>"));
        select(editor(), 0, 0);
        for (const auto &[toolbar, key] : {std::pair{"Toolbar2", "Print"}, {"Toolbar2", "View"},
                                          {"Toolbar2", "SpellCheck"}, {"Toolbar3", "Refresh"}, {"Toolbar3", "Stop"}})
            QVERIFY2(button(toolbar, key)->isEnabled(), key);
        m_window->registry()->window(1)->close();
        // The window leaves the registry through the event loop, so the count is awaited before
        // the buttons are checked.
        QTRY_COMPARE(m_window->registry()->count(), 0);
        for (const auto &[toolbar, key] : {std::pair{"Toolbar2", "Print"}, {"Toolbar3", "Refresh"}})
            QVERIFY2(!button(toolbar, key)->isEnabled(), key);
    }

    // A command's menu item, toolbar button and drop-down entry are one command: enabled and
    // pressed alike, whatever the situation, also after its menu opened.
    void placesOfACommandAgree_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no document") << "none";
        QTest::newRow("caret in plain text") << "text";
        QTest::newRow("caret in a table cell") << "cell";
        QTest::newRow("bold text selected") << "bold";
    }

    void placesOfACommandAgree()
    {
        QFETCH(QString, situation);
        start();
        if (situation == "none") {
            m_window->registry()->window(1)->close();
            QTRY_COMPARE(m_window->registry()->count(), 0);
        } else {
            load(editor(), pageHtml("<p><b>bold</b> plain text</p>"
                                    "<table border=\"1\"><tr><td>cell one</td><td>two</td></tr></table>"));
            // The first paragraph has 15 characters, so 18 falls into "cell one" in the table, 7
            // falls into "plain", and 0 to 4 is exactly the bold word.
            const int start = situation == "cell" ? 18 : situation == "bold" ? 0 : 7;
            select(editor(), start, situation == "bold" ? 4 : start);
            QVERIFY(button("Toolbar1", "Bold")->isEnabled());
        }
        for (const char *menu : {"mnuTable", "mnuPosition", "mnuEdit", "mnuFormat"}) {
            QMenu *opened = m_window->mainMenu()->menu(menu);
            // Emits the signal by name, so whatever is connected to a menu's opening runs without
            // a popup appearing on the screen.
            QMetaObject::invokeMethod(opened, "aboutToShow");
        }
        int compared = 0;
        for (const CommandRow &row : CommandTable::rows()) {
            const QList<QAction *> places = m_window->commands()->places(row.id);
            // Each place is compared with the first one of its command. A command with no places
            // adds nothing to the count.
            for (QAction *place : places) {
                QVERIFY2(place->isEnabled() == places.first()->isEnabled(),
                         qPrintable(QString("%1: %2").arg(row.id, place->objectName())));
                QVERIFY2(place->isChecked() == places.first()->isChecked(),
                         qPrintable(QString("%1: %2").arg(row.id, place->objectName())));
                ++compared;
            }
        }
        // Guards against loops that run over empty lists, in which case the comparisons above
        // would pass without having compared anything.
        QVERIFY(compared > 100);
        // The Edit, Table and Position menus in particular, by name.
        const QList<std::pair<const char *, const char *>> pairs = {
            {"Undo", "mnuEditUndo"},       {"Redo", "mnuEditRedo"},         {"Cut", "mnuEditCut"},
            {"Copy", "mnuEditCopy"},       {"Paste", "mnuEditPaste"},       {"InsertRows", "mnuInsertRows"},
            {"InsertColumns", "mnuInsertColumns"}, {"InsertCells", "mnuInsertCells"},
            {"DeleteCells", "mnuDeleteCell"}, {"DeleteRows", "mnuDeleteRows"},
            {"DeleteColumns", "mnuDeleteColumns"}, {"MergeCells", "mnuMergeCells"},
            {"SplitCells", "mnuSplitCells"}, {"PositionAbsolutely", "mnuPositionAbsolutly"},
            {"BringForward", "mnuBringForward"}, {"SendBackward", "mnuSendBackward"},
            {"BringToFront", "mnuBringToFront"}, {"SendToBack", "mnuSendToBack"},
            {"BringAboveText", "mnuBringAboveText"}, {"SendBelowText", "mnuSendBelowText"},
            {"SnapToGrid", "mnuSnapToGrid"}, {"Bold", "mnuBold"}};
        for (const auto &[key, item] : pairs) {
            // The toolbar name comes from the command table, so a pair needs only the key and the
            // menu item.
            QAction *bar = m_window->toolbarButton(CommandTable::find(key)->toolbar, key);
            QAction *menuItem = m_window->mainMenu()->item(item);
            QVERIFY2(bar->isEnabled() == menuItem->isEnabled(), key);
            QVERIFY2(bar->isChecked() == menuItem->isChecked(), key);
        }
        // Also keeps the status query below from running without a document, when there is no
        // first window left to ask. Its comparison with >= accepts Enabled and the statuses ranked
        // above it.
        const bool editing = situation != "none";
        QCOMPARE(m_window->mainMenu()->item("mnuBold")->isEnabled(), editing);
        QCOMPARE(m_window->mainMenu()->item("mnuBold")->isChecked(), situation == "bold");
        // What the editor reports decides, not the menu: the table commands follow its status.
        const bool rowsAvailable = editing && editor()->queryStatus(C::InsertRow) >= C::Enabled;
        QCOMPARE(m_window->mainMenu()->item("mnuInsertRows")->isEnabled(), rowsAvailable);
        if (situation != "cell")
            QVERIFY(!m_window->mainMenu()->item("mnuMergeCells")->isEnabled());
    }

    // A menu item runs its command once, exactly as its button does.
    void menuItemRunsTheButtonsCommand()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        select(editor(), 0, 5);
        m_window->mainMenu()->item("mnuBold")->trigger();
        QVERIFY(editor()->documentHtml().contains("<b>hello</b>"));
        QVERIFY(button("Toolbar1", "Bold")->isChecked());
        QVERIFY(m_window->mainMenu()->item("mnuBold")->isChecked());
        // The second run starts from the button although the first came from the menu. The bold
        // must go away again and the menu item must follow.
        button("Toolbar1", "Bold")->trigger();
        QVERIFY(!editor()->documentHtml().contains("<b>"));
        QVERIFY(!m_window->mainMenu()->item("mnuBold")->isChecked());
    }

    // Snap to grid from the button or the menu: the flag, both places and the stored value.
    void snapToGridTwiceEndsAsItBegan()
    {
        start();
        QAction *snap = button("Toolbar3", "SnapToGrid");
        QAction *item = m_window->mainMenu()->item("mnuSnapToGrid");
        QVERIFY(!snap->isChecked());
        // Switched on from the button and off from the menu. After each step the editor's flag,
        // both actions and the stored text have to agree.
        snap->trigger();
        QVERIFY(editor()->snapToGrid());
        QVERIFY(snap->isChecked() && item->isChecked());
        QCOMPARE(settingsStore().value("Settings/DhtmlSnapToGrid").toString(), QString("True"));
        item->trigger();
        QVERIFY(!editor()->snapToGrid());
        QVERIFY(!snap->isChecked() && !item->isChecked());
        QCOMPARE(settingsStore().value("Settings/DhtmlSnapToGrid").toString(), QString("False"));
    }

    // A request the page could not carry out reaches the user as a note, not as a silent "no".
    void failedEditorRequestIsShown()
    {
        start();
        load(editor(), pageHtml("<p>x</p>"));
        // Announces the warning in advance, and Qt Test fails the test if it never comes. The call
        // that causes it gives back an empty string, so the note in the status bar is what tells
        // the user.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("serialize failed: no answer"));
        QCOMPARE(editor()->documentHtml(0), QString());
        QVERIFY2(m_window->statusBarPanels()->panelText(1).startsWith(
                     MainWindow::editorFailureText("serialize", QString())),
                 qPrintable(m_window->statusBarPanels()->panelText(1)));
    }

    // The page commands of the table are those whose state the editor pushes.
    void pageCommandsAreTheEditors()
    {
        // A row marked PageCommand whose number the protocol does not know would have no state to
        // show. The failure message names the row.
        for (const CommandRow &row : CommandTable::rows())
            if (row.run == CommandRun::PageCommand)
                QVERIFY2(!EditorProtocol::pageCommand(row.pageCommand).isEmpty(), row.id);
    }

    // In the source view the editing commands are the source editor's, and the visual
    // editor's own commands are not offered.
    void sourceViewCommandsFollowTheSourceEditor()
    {
        start();
        load(editor(), pageHtml("<p>hello world</p>"));
        select(editor(), 0, 5);
        QVERIFY(button("Toolbar1", "Bold")->isEnabled());
        m_window->views()->choose(ViewMode::Html);
        SourceEditor *source = m_window->registry()->window(1)->sourceEditor();
        QVERIFY(source->isVisible());
        MainMenu *menu = m_window->mainMenu();
        // Nothing has been typed or selected in the source view yet, so Undo and Cut are off along
        // with the commands of the visual editor.
        for (QAction *place : {button("Toolbar1", "Bold"), menu->item("mnuBold"), button("Toolbar3", "InsertRows"),
                               button("Toolbar2", "Undo"), menu->item("mnuEditUndo"), button("Toolbar2", "Cut")})
            QVERIFY2(!place->isEnabled(), qPrintable(place->objectName()));
        QVERIFY(!m_window->fontCombo()->isEnabled());

        source->view()->setFocus();
        QTest::keyClicks(source->view(), "typed");
        // The states follow the source editor with a delay, so the first check after each action
        // waits, and the menu item is then expected to have changed along with the button.
        QTRY_VERIFY(button("Toolbar2", "Undo")->isEnabled());
        QVERIFY(menu->item("mnuEditUndo")->isEnabled());
        QVERIFY(!button("Toolbar2", "Redo")->isEnabled());
        menu->item("mnuEditUndo")->trigger();
        QTRY_VERIFY(button("Toolbar2", "Redo")->isEnabled());
        QVERIFY(menu->item("mnuEditRedo")->isEnabled());
        source->setCurPosition(0);
        // Shift+End from position 0 selects the first line, which gives Copy and Cut something to
        // work on.
        QTest::keyClick(source->view(), Qt::Key_End, Qt::ShiftModifier);
        QTRY_VERIFY(button("Toolbar2", "Copy")->isEnabled());
        QVERIFY(menu->item("mnuEditCut")->isEnabled());

        m_window->views()->choose(ViewMode::Normal);
        // The refresh in select() brings the buttons and the font box back to the state of the
        // visual editor after the change of view.
        select(editor(), 0, 5);
        QVERIFY(button("Toolbar1", "Bold")->isEnabled());
        QVERIFY(m_window->fontCombo()->isEnabled());
    }

    void closeAllClosesEveryDocument()
    {
        start();
        // A second document is opened so that closing just the active one would leave a count of 1
        // and fail.
        m_window->loadNewDoc();
        m_window->mainMenu()->item("mnuFileCloseAll")->trigger();
        QTRY_COMPARE(m_window->registry()->count(), 0);
    }
};

TESMYR_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
