/*
 * Checks the main window's menus, toolbars, combos, status bar and files bar, and how its layout
 * is read from and written to the settings. Structure tests only construct a window, since menus
 * and toolbars must be complete before load(). Layout tests fill the store, then construct, load()
 * and show() a window, and after close() compare what the store holds. The store outlives the
 * windows and is shared by the tests, so init() empties it before each row. Sizes are stored in
 * twips and compared in pixels through Twips; the examples in the comments below assume 96 dpi,
 * where 15 twips make a pixel.
 */
#include "app/CommandToolbar.h"
#include "app/FontList.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "core/Twips.h"
#include "documents/FilesBar.h"
#include "support/TestMain.h"
#include "tools_panel/ToolsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace tesmyr;

namespace {

// Opens the settings store anew on each call and deletes the object handed out before, so a
// pointer from an earlier call dangles after the next one. Tests that keep the pointer in s
// therefore make no further store() call while they use it. Deleting a QSettings also writes out
// its pending changes.
QSettings *store()
{
    static QSettings *s = nullptr;
    delete s;
    s = new QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vostrel Tesmyr", "Vostrel Tesmyr");
    return s;
}

// "name|caption|shortcut" for items, "name|-" for separators, hidden items marked "(hidden)".
QStringList describeMenu(const QMenu *menu)
{
    QStringList items;
    for (const QAction *a : menu->actions()) {
        // A hidden item without a caption comes out as "mnuFileMRU1| (hidden)": name, bar, empty
        // text, mark. A hidden separator gives "mnuFileBar5|- (hidden)".
        QString text = a->objectName() + "|" + (a->isSeparator() ? QString("-") : a->text());
        // toString() defaults to the portable form, so "Ctrl+N" is expected on each platform.
        if (!a->shortcut().isEmpty())
            text += "|" + a->shortcut().toString();
        if (!a->isVisible())
            text += " (hidden)";
        items << text;
    }
    return items;
}

// Keys in order, "-" for separators, "[Key]" for a placeholder.
QStringList describeToolbar(const CommandToolbar *bar)
{
    QStringList keys;
    // A placeholder is listed by its plain key, as "Style" in the Toolbar1 row.
    for (const QAction *a : bar->buttons())
        keys << (a->isSeparator() ? QString("-") : a->objectName());
    return keys;
}

} // namespace

// There is no shared window member: each test builds its own, because the moment of construction,
// load() and close() relative to changes in the store is what many of them are about.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Without it a window would load the layout that the
    // previous row's window wrote on closing.
    void init() { store()->clear(); store()->sync(); }

    // Names, captions and order are compared character for character, including the ampersands,
    // the spelling and the trailing blank in "&About ". A caption changed in the program has to be
    // changed here as well.
    void menuStructure_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        // The entries marked hidden are those of a window that was constructed but not loaded,
        // with an empty store.
        QTest::newRow("File") << "mnuFile" << "&File"
            << QStringList{"mnuFileNew|&New|Ctrl+N", "mnuFileOpen|&Open...|Ctrl+O", "mnuFileClose|&Close",
                           "mnuFileCloseAll|Clos&e All", "mnuFileBar0|-", "mnuFileSave|&Save|Ctrl+S",
                           "mnuFileSaveAs|Save &As...", "mnuFileSaveAll|Save A&ll", "mnuFileBar1|-",
                           "mnuFileProperties|Propert&ies", "mnuFileBar2|-", "mnuFilePageSetup|Page Set&up...",
                           "mnuFilePrintPreview|Print Pre&view", "mnuFilePrint|&Print...|Ctrl+P", "mnuFileBar3|-",
                           "mnuFileSend|Sen&d...", "mnuFileBar4|-", "mnuFileMRU1| (hidden)", "mnuFileMRU2| (hidden)",
                           "mnuFileMRU3| (hidden)", "mnuFileBar5|- (hidden)", "mnuFileExit|E&xit"};
        QTest::newRow("Edit") << "mnuEdit" << "&Edit"
            << QStringList{"mnuEditUndo|&Undo|Ctrl+Z", "mnuEditRedo|&Redo|Ctrl+Y", "mnuEditBar0|-",
                           "mnuEditCut|Cu&t|Ctrl+X", "mnuEditCopy|&Copy|Ctrl+C", "mnuEditPaste|&Paste|Ctrl+V",
                           "mnuEditBar2|-", "mnuSelectAll|Select &All|Ctrl+A", "mnuEditBar3|-", "mnuFind|Find|Ctrl+F",
                           "mnuEditBar1|-"};
        QTest::newRow("View") << "mnuView" << "&View"
            << QStringList{"mnuViewStatusBar|Status &Bar", "mnuView0|-", "mnuToolsWindow|Tools Window", "mnuView1|-",
                           "mnuShowBorders|Show Borders", "mnuShowAll|Document Details", "mnuView2|-",
                           "mnuViewRefresh|&Refresh", "mnuViewOptions|&Options...", "mnuViewWebBrowser|&Web Browser"};
        QTest::newRow("Insert") << "mnuInsert" << "&Insert"
            << QStringList{"mnuBreak|Break", "mnuHorizontalLine|Horizontal Line", "mnuInlineFrame|Inline Frame",
                           "mnuComment|Comment", "mnuInsert0|-", "mnuPicture|Picture...", "mnuBookmark|Bookmark",
                           "mnuHyperlink|Hyperlink", "mnuInsert1|-", "mnuInsertHTML|HTML Source"};
        QTest::newRow("Format") << "mnuFormat" << "F&ormat"
            << QStringList{"mnuFont|&Font", "mnuFont0|-", "mnuBold|Bold", "mnuItalic|Italic", "mnuUnderline|Underline",
                           "mnuFont1|-", "mnuLeft|Left", "mnuCenter|Center", "mnuRight|Right", "mnuFont2|-",
                           "mnuColor|Color", "mnuFont3|-", "mnuNumberedList|Numbered List", "mnuBullets|Bullets",
                           "mnuFont4|-", "mnuIndent|Indent", "mnuOutdent|Outdent"};
        QTest::newRow("Position") << "mnuPosition" << "&Postion"
            << QStringList{"mnuPositionAbsolutly|Position Absolutly", "mnuPositionAbsolutly0|-",
                           "mnuBringForward|Bring Forward", "mnuSendBackward|Send Backward", "mnuPositionAbsolutly1|-",
                           "mnuBringToFront|Bring To Front", "mnuSendToBack|Send To Back", "mnuPositionAbsolutly2|-",
                           "mnuBringAboveText|Bring Above Text", "mnuSendBelowText|Send Below Text",
                           "mnuPositionAbsolutly3|-", "mnuLockElement|Lock Element", "mnuPositionAbsolutly4|-",
                           "mnuSnapToGrid|Snap to Grid"};
        QTest::newRow("Table") << "mnuTable" << "&Table"
            << QStringList{"mnuInsertTable|&Insert Table", "mnuInsertTable0|-", "mnuInsertRows|Insert &Rows",
                           "mnuInsertColumns|Insert Columns", "mnuInsertCells|Insert Cells", "mnuInsertTable1|-",
                           "mnuDeleteRows|Delete Rows", "mnuDeleteColumns|Delete Columns", "mnuDeleteCell|Delete Cells",
                           "mnuInsertTable2|-", "mnuMergeCells|&Merge Cells", "mnuSplitCells|&Split Cell"};
        QTest::newRow("Tools") << "mnuTools" << "&Tools" << QStringList{"mnuToolsOptions|&Options..."};
        QTest::newRow("Window") << "mnuWindow" << "&Window"
            << QStringList{"mnuWindowNewWindow|&New Window", "mnuWindowBar0|-", "mnuWindowCascade|&Cascade",
                           "mnuWindowTileHorizontal|Tile &Horizontal", "mnuWindowTileVertical|Tile &Vertical",
                           "mnuWindowArrangeIcons|&Arrange Icons"};
        QTest::newRow("Help") << "mnuHelp" << "&Help"
            << QStringList{"mnuHelpContents|&Contents", "mnuHelpSearchForHelpOn|&Search For Help Online",
                           "mnuOnlineSupport|Support", "mnuHelpBar0|-", "mnuHelpAbout|&About "};
    }

    // Compares the whole list at once, so an added, missing or moved item fails as well as a
    // renamed one. menu() finds the menu by its object name, not by its caption.
    void menuStructure()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        MainWindow window;
        QMenu *m = window.mainMenu()->menu(menu);
        QVERIFY(m);
        QCOMPARE(m->title(), caption);
        QCOMPARE(describeMenu(m), items);
        // Items without a command are still shown enabled.
        for (QAction *a : m->actions())
            if (a->isVisible())
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    void menuBarOrderAndChecks()
    {
        MainWindow window;
        QStringList titles;
        for (QAction *a : window.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Postion", "&Table", "&Tools",
                                      "&Window", "&Help"}));
        // The status bar item is checked from construction on, before any settings are loaded.
        QVERIFY(window.mainMenu()->item("mnuViewStatusBar")->isChecked());
    }

    // The two lists differ in length: keys include separators and the "Style" placeholder, tool
    // tips do not. Toolbar2 has 27 keys, 6 of them separators, and so 21 tips; Toolbar1 has 22
    // keys, 5 separators and the placeholder, and so 16 tips.
    void toolbarStructure_data()
    {
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("toolTips"); // buttons only, in order
        QTest::newRow("Toolbar2")
            << "Toolbar2"
            << QStringList{"New", "Open", "Save", "SaveAs", "Download", "-", "Print", "View", "SpellCheck", "Find",
                           "-", "Cut", "Copy", "Paste", "-", "Undo", "Redo", "-", "Table", "Image", "Hyperlink",
                           "Form", "-", "ShowAll", "ShowBorders", "-", "Properties"}
            << QStringList{"New", "Open", "Save", "Save As", "Open URL", "Print", "View in Browser", "Spell Check",
                           "Find", "Cut", "Copy", "Paste", "Undo", "Redo", "Insert Table", "Insert Image",
                           "Insert Hyperlink", "Insert Form", "Show All", "Show Borders", "Properties"};
        QTest::newRow("Toolbar1")
            << "Toolbar1"
            << QStringList{"Style", "-", "Bold", "Italic", "Underline", "-", "LeftJustify", "Center", "RightJustify",
                           "JustifyFull", "-", "SuperScript", "SubScript", "StrikeThrough", "-", "Numbers", "Bullets",
                           "Outdent", "Indent", "-", "Color", "BackColor"}
            << QStringList{"Bold", "Italic", "Underline", "Left Justify", "Center", "Right Justify", "Justify Full",
                           "Superscript", "Subscript", "Strike through", "Numbers", "Bullets", "Outdent", "Indent",
                           "Font Color", "Fill Color"};
        QTest::newRow("Toolbar3")
            << "Toolbar3"
            << QStringList{"Normal", "HTML", "Preview", "-", "Refresh", "Stop", "-", "InsertRows", "InsertColumns",
                           "InsertCells", "-", "DeleteCells", "DeleteRows", "DeleteColumns", "-", "MergeCells",
                           "SplitCells", "-", "PositionAbsolutely", "BringForward", "SendBackward", "BringToFront",
                           "SendToBack", "BringAboveText", "SendBelowText", "SnapToGrid", "-", "Textbox", "Textarea",
                           "Checkbox", "OptionButton", "ListBox", "DropDownBox", "PushButton", "HiddenData",
                           "Password", "SubmitButton", "ResetButton", "ImageButton"}
            << QStringList{"Normal", "HTML", "Preview", "Refresh", "Stop", "Insert Rows", "Insert Columns",
                           "Insert Cells", "Delete Cells", "Delete Rows", "Delete Columns", "Merge Cells",
                           "Split Cells", "Position Absolutely", "Bring Forward", "Send Backward", "Bring To Front",
                           "Send To Back", "Bring Above Text", "Send Below Text", "Snap to Grid", "Textbox",
                           "Textarea", "Checkbox", "Option Button", "ListBox", "Drop Down Box", "Push Button",
                           "Hidden Data", "Password", "Submit Button", "Reset Button", "Image Button"};
    }

    void toolbarStructure()
    {
        QFETCH(QString, toolbar);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, toolTips);
        MainWindow window;
        // Finds the toolbar by object name and type together, so a widget of another class with
        // that name gives null.
        auto *bar = window.findChild<CommandToolbar *>(toolbar);
        QVERIFY(bar);
        QCOMPARE(describeToolbar(bar), keys);
        QStringList tips;
        for (QAction *a : bar->buttons()) {
            // "Style" only reserves room for the combo boxes, so it has neither picture nor tip to
            // check. Skipping must match the way the toolTips column was written.
            if (a->isSeparator() || a->objectName() == "Style")
                continue;
            tips << a->toolTip();
            // Pictures only: no caption, and a picture that actually draws.
            QVERIFY2(a->text().isEmpty(), qPrintable(a->objectName()));
            QVERIFY2(!a->icon().pixmap(16, 16).isNull(), qPrintable(a->objectName()));
        }
        QCOMPARE(tips, toolTips);
    }

    // Rows get their places when the window is laid out on showing, hence the wait before reading
    // them. From top to bottom the order is Toolbar2, Toolbar1, Toolbar3, not the order of their
    // numbers.
    void toolbarsStackInRows()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int y2 = window.toolbar2()->geometry().top();
        const int y1 = window.toolbar1()->geometry().top();
        const int y3 = window.toolbar3()->geometry().top();
        QVERIFY(y2 < y1);
        QVERIFY(y1 < y3);
    }

    void viewButtonsAreOneGroup()
    {
        MainWindow window;
        QAction *normal = window.toolbar3()->button("Normal");
        QAction *html = window.toolbar3()->button("HTML");
        QAction *preview = window.toolbar3()->button("Preview");
        QVERIFY(normal->isChecked());
        QVERIFY(!html->isChecked() && !preview->isChecked());
        // trigger() acts like a click. In an exclusive group it checks HTML and unchecks Normal in
        // one go.
        html->trigger();
        QVERIFY(html->isChecked());
        QVERIFY(!normal->isChecked());
        // Refresh stands on the same toolbar but is a plain command that keeps no checked state.
        QVERIFY(!window.toolbar3()->button("Refresh")->isCheckable());
    }

    // Here both key and caption count, since a menu caption may differ from the toolbar's tip for
    // the same key: "ImageButton" is "Picture" in the Form menu and "Image Button" on Toolbar3.
    void dropDownMenus_data()
    {
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Form") << "Toolbar2" << "Form"
            << QStringList{"Form|Form", "-", "Textbox|Textbox", "Textarea|Text Area", "Checkbox|Checkbox",
                           "OptionButton|Option Button", "DropDownBox|Drop-Down Box", "PushButton|Push Button",
                           "AdvancedButton|Advanced Button", "ImageButton|Picture", "FileUpload|File Upload", "-",
                           "HiddenData|Hidden Data", "Password|Password", "SubmitButton|Submit Button",
                           "ResetButton|Reset Button"};
        QTest::newRow("PositionAbsolutely") << "Toolbar3" << "PositionAbsolutely"
            << QStringList{"PositionAbsolutely|Position Absolutley", "-", "BringForward|Bring Forward",
                           "SendBackward|Send Backward", "-", "BringToFront|Bring To Front", "SendToBack|Send To Back",
                           "-", "BringAboveText|Bring Above Text", "SendBelowText|Send Below Text", "-",
                           "LockElement|Lock Element"};
    }

    void dropDownMenus()
    {
        QFETCH(QString, toolbar);
        QFETCH(QString, key);
        QFETCH(QStringList, items);
        MainWindow window;
        auto *bar = window.findChild<CommandToolbar *>(toolbar);
        QAction *button = bar->button(key);
        QVERIFY(button && button->menu());
        auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(button));
        QVERIFY(tool);
        // This mode splits the button: the arrow opens the menu while the button itself can still
        // be clicked as a command.
        QCOMPARE(tool->popupMode(), QToolButton::MenuButtonPopup);
        QStringList got;
        for (QAction *a : button->menu()->actions())
            got << (a->isSeparator() ? QString("-") : a->objectName() + "|" + a->text());
        QCOMPARE(got, items);

        QSignalSpy spy(bar, &CommandToolbar::menuItemClicked);
        // Picks an item the menu at hand has: BringForward for the PositionAbsolutely row, Textbox
        // for the Form row. The choice relies on menuItem() giving null for a key that is not in
        // that menu, so a new data row needs one of these two items.
        bar->menuItem(key, "BringForward") ? bar->menuItem(key, "BringForward")->trigger()
                                           : bar->menuItem(key, "Textbox")->trigger();
        QCOMPARE(spy.count(), 1);
        // The signal's first argument is the key of the button that owns the menu, not that of the
        // item chosen.
        QCOMPARE(spy.at(0).at(0).toString(), key);
    }

    // The three boxes sit side by side in the placeholder. Their widths add up to 1650 + 2355 +
    // 855 = 4860 of its 5000 twips; in pixels that is 110 + 157 + 57 = 324 of about 333. A wider
    // box has to take its room from the remaining 140 twips or from a wider placeholder.
    void styleCombos()
    {
        MainWindow window;
        QWidget *holder = window.toolbar1()->placeholder("Style");
        QCOMPARE(holder->width(), Twips::toPixelsX(5000, &window));
        const struct { QComboBox *combo; const char *name; const char *tip; int twips; } expected[] = {
            {window.styleCombo(), "StyleCombo", "", 1650},
            {window.fontCombo(), "FontCombo", "Font", 2355},
            {window.fontSizeCombo(), "FontSizeCombo", "Font size", 855},
        };
        // Starts below 0 so that a first box at x = 0 still counts as further right.
        int left = -1;
        for (const auto &e : expected) {
            QCOMPARE(e.combo->objectName(), QString(e.name));
            QCOMPARE(e.combo->toolTip(), QString(e.tip));
            QCOMPARE(e.combo->width(), Twips::toPixelsX(e.twips, &window));
            QCOMPARE(e.combo->parentWidget(), holder);
            // The window is not shown in this test, so the layout has to be run by hand before x()
            // means anything.
            holder->layout()->activate();
            QVERIFY(e.combo->x() > left);
            left = e.combo->x();
        }
    }

    void statusBarPanels()
    {
        MainWindow window;
        StatusBar *bar = window.statusBarPanels();
        QCOMPARE(bar->objectName(), QString("sbStatusBar"));
        const QStringList tips = {"", "", "", "Character Postion", "Available Physical Memory", "", "", ""};
        const QStringList texts = {"", "", "", "", "", "INS", "CAPS", "NUM"};
        // Panels are numbered from 1, the two lists from 0, hence the i - 1. Both lists need one
        // entry for each of the panelCount panels.
        for (int i = 1; i <= StatusBar::panelCount; ++i) {
            QCOMPARE(bar->panel(i)->toolTip(), tips[i - 1]);
            QCOMPARE(bar->panelText(i), texts[i - 1]);
        }
        // Constructing the window sets the interval but does not start the timer; after load() it
        // is running, as firstRunLoad() checks.
        QVERIFY(!window.memoryTimer()->isActive());
        QCOMPARE(window.memoryTimer()->interval(), 1000);
    }

    // Megabytes are rounded to a whole number with halves going up, then grouped by thousands. A
    // result of zero shows no digit at all, so 0.49 gives " MB " with its leading blank, while 0.5
    // gives "1 MB ".
    void memoryText_data()
    {
        QTest::addColumn<double>("megabytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below a half") << 0.49 << " MB ";
        QTest::newRow("a half rounds up") << 0.5 << "1 MB ";
        QTest::newRow("grouped") << 1536.4 << "1,536 MB ";
        QTest::newRow("millions") << 1234567.0 << "1,234,567 MB ";
    }

    void memoryText()
    {
        QFETCH(double, megabytes);
        QFETCH(QString, expected);
        // The locale is passed in so that the result does not hang on the machine's own. German
        // groups with a dot, so the expected text is derived from the English one: "1,234,567 MB "
        // becomes "1.234.567 MB ".
        QCOMPARE(StatusBar::memoryText(megabytes, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
        QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(StatusBar::memoryText(megabytes, german), QString(expected).replace(',', '.'));
    }

    void statusBarMenuToggles()
    {
        MainWindow window;
        // isVisible() is false for any child of a hidden window, so the window must be shown for
        // the checks below to say something about the status bar itself.
        window.show();
        QAction *item = window.mainMenu()->item("mnuViewStatusBar");
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!window.statusBarPanels()->isVisible());
        // Written while the bar is hidden: the text must still be there once the bar returns.
        window.statusBarPanels()->setPanelText(2, "X 5 ");
        item->trigger();
        QVERIFY(window.statusBarPanels()->isVisible());
        QCOMPARE(window.statusBarPanels()->panelText(2), QString("X 5 "));
    }

    // The store is empty here, so this pins down the defaults after load(): place and size, tools
    // panel, files bar, check boxes, lists and the running memory timer. A changed default shows
    // up in this test first.
    void firstRunLoad()
    {
        MainWindow window;
        window.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Nothing stored: most of the screen, centred, rather than a small corner of it.
        const QRect expected = MainWindow::firstStartBounds(
            window.screen()->availableGeometry(),
            QSize(Twips::toPixelsX(MainWindow::designWidthTwips, &window), Twips::toPixelsY(MainWindow::designHeightTwips, &window)));
        // geometry() leaves the frame out while pos() includes it, so size and position are
        // compared separately.
        QCOMPARE(window.geometry().size(), expected.size());
        QCOMPARE(window.pos(), expected.topLeft());
        QVERIFY(window.toolsPanel()->isVisible());
        QVERIFY(window.mainMenu()->item("mnuToolsWindow")->isChecked());
        QCOMPARE(window.toolsPanelEdge(), 4);
        QCOMPARE(window.toolsPanel()->tabs()->currentIndex(), 0);
        QCOMPARE(window.filesBarAlign(), 2);
        // Ties the stored number to a place: 2 is the bottom area here, and
        // storedLayoutIsRestored() has 1 for the top.
        QCOMPARE(window.toolBarArea(window.filesBar()), Qt::BottomToolBarArea);
        QVERIFY(window.toolsPanel()->expandAllBox()->isChecked());
        QVERIFY(!window.toolsPanel()->attributesBox()->isChecked());
        QVERIFY(window.memoryTimer()->isActive());

        QStringList sizes;
        for (int i = 0; i < window.fontSizeCombo()->count(); ++i)
            sizes << window.fontSizeCombo()->itemText(i);
        QCOMPARE(sizes, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        // The first document's completion leaves the size box without a selection of its own;
        // what it shows afterwards is the caret's size, and the entry shown is the current one
        // (another current entry would be chosen when the box loses the keyboard).
        QComboBox *size = window.fontSizeCombo();
        // Compares the current index with the entry found for the shown text. Where the text is
        // not in the list, findText() gives -1 and no entry may be current.
        QCOMPARE(size->currentIndex(), size->findText(size->currentText()));
        QVERIFY(window.fontCombo()->count() > 0);
        QCOMPARE(window.fontCombo()->currentIndex(), window.fontCombo()->findText(window.fontCombo()->currentText()));

        QComboBox *filter = window.toolsPanel()->filesFilter();
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), QString("*.htm;*.html;*.shtml;*.shtm;*.stm;*.asp;*.aspx;*.css"));
        QCOMPARE(filter->itemText(1), QString("*.txt"));
        QCOMPARE(filter->itemText(2), QString("*.*"));
        QCOMPARE(filter->currentIndex(), 0);
        QTreeWidgetItem *header = window.toolsPanel()->propertiesList()->headerItem();
        QCOMPARE(window.toolsPanel()->propertiesList()->columnCount(), 3);
        QCOMPARE(header->text(0), QString("Property"));
        QCOMPARE(header->text(1), QString("Value"));
        QCOMPARE(header->text(2), QString("#"));
        // The load itself writes nothing; the first document window stores its state.
        QCOMPARE(store()->allKeys(), QStringList{"Settings/WindowState"});
        QCOMPARE(store()->value("Settings/WindowState").toString(), QString("2"));
    }

    // The expected size is 80% of the available width and 85% of its height, but at least the
    // design size and at most the screen, centred in the available area. Below a panel: 1600 * 0.8
    // = 1280, 970 * 0.85 = 824.5 cut to 824, and y is 30 + (970 - 824) / 2 = 103. On 700 by 500
    // the shares would be 560 and 425, so 646 by 446 wins, at (700 - 646) / 2 = 27. On 500 by 400
    // the design size does not fit and the whole area is used.
    void firstStartBounds_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        const QSize least(646, 446);
        QTest::newRow("large screen") << QRect(0, 0, 1600, 1000) << QRect(160, 75, 1280, 850);
        QTest::newRow("below a panel") << QRect(0, 30, 1600, 970) << QRect(160, 103, 1280, 824);
        QTest::newRow("small screen keeps the design size") << QRect(0, 0, 700, 500) << QRect(27, 27, 646, 446);
        QTest::newRow("tiny screen") << QRect(0, 0, 500, 400) << QRect(0, 0, 500, 400);
    }

    void firstStartBounds()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // The design size is fixed in pixels here, so the rows do not depend on the screen's
        // resolution.
        QCOMPARE(MainWindow::firstStartBounds(available, QSize(646, 446)), expected);
    }

    // Twips to pixels and back rounds: values the user did not change go back to the store
    // as they were read, run after run.
    void unchangedPlaceIsWrittenBackAsRead()
    {
        const QStringList keys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        // None of these is a multiple of 15, so none would survive the way to pixels and back:
        // 1000 twips are 66.7 pixels, and 67 pixels are 1005 twips. Rounder values would hide a
        // rewrite.
        const QStringList values{"1000", "1010", "10007", "7001"};
        for (int i = 0; i < keys.size(); ++i)
            store()->setValue("Settings/" + keys[i], values[i]);
        store()->sync();
        // The second run starts from what the first one stored, so a drift that builds up from run
        // to run would show as well.
        for (int run = 0; run < 2; ++run) {
            MainWindow window;
            window.load();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
            store()->sync();
            for (int i = 0; i < keys.size(); ++i)
                QCOMPARE(store()->value("Settings/" + keys[i]).toString(), values[i]);
        }
        // A change the user made is written.
        MainWindow window;
        window.load();
        window.show();
        window.move(window.pos() + QPoint(30, 0));
        window.close();
        store()->sync();
        // Only the left edge moved, so only it is converted from pixels: 67 + 30 = 97 pixels make
        // 1455 twips. The top keeps its 1010 as read, which shows that the four values are decided
        // one by one.
        QCOMPARE(store()->value("Settings/MainLeft").toInt(), Twips::fromPixelsX(Twips::toPixelsX(1000, &window) + 30, &window));
        QCOMPARE(store()->value("Settings/MainTop").toString(), QString("1010"));
    }

    // Each value differs from the default that firstRunLoad() expects, so a setting that load()
    // skipped cannot pass unnoticed. Booleans of the panel are stored as the words "True" and
    // "False", check boxes as "0" and "1".
    void storedLayoutIsRestored()
    {
        QSettings *s = store();
        s->setValue("Settings/RightPan", "False");
        s->setValue("Settings/RightPanTab", "2");
        s->setValue("Settings/RightPanAlign", "3");
        s->setValue("Settings/FilesBarAlign", "1");
        s->setValue("Settings/chkExpandAll", "0");
        s->setValue("Settings/chkAttributes", "1");
        s->setValue("Settings/MainLeft", "300");
        s->setValue("Settings/MainTop", "450");
        s->setValue("Settings/MainWidth", "10500");
        s->setValue("Settings/MainHeight", "7200");
        s->sync();
        MainWindow window;
        window.load();
        window.show();
        QCOMPARE(window.pos(), QPoint(Twips::toPixelsX(300, &window), Twips::toPixelsY(450, &window)));
        QCOMPARE(window.size(), QSize(Twips::toPixelsX(10500, &window), Twips::toPixelsY(7200, &window)));
        QVERIFY(!window.toolsPanel()->isVisible());
        QVERIFY(!window.mainMenu()->item("mnuToolsWindow")->isChecked());
        QCOMPARE(window.toolsPanel()->tabs()->currentIndex(), 2);
        QCOMPARE(window.toolsPanelEdge(), 3);
        QCOMPARE(window.toolBarArea(window.filesBar()), Qt::TopToolBarArea);
        // In the top area the files bar belongs below the third toolbar, not above the command
        // rows.
        QVERIFY(window.filesBar()->geometry().top() > window.toolbar3()->geometry().top());
        QVERIFY(!window.toolsPanel()->expandAllBox()->isChecked());
        QVERIFY(window.toolsPanel()->attributesBox()->isChecked());
    }

    // Each row spoils a single key, by its type or by its range, and leaves the others missing or
    // good.
    void badStoredValueFailsOnlyItsStep_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("width not a number") << "MainWidth" << "abc";
        QTest::newRow("files bar edge out of range") << "FilesBarAlign" << "7";
        QTest::newRow("tab out of range") << "RightPanTab" << "9";
        QTest::newRow("panel shown not a boolean") << "RightPan" << "maybe";
    }

    void badStoredValueFailsOnlyItsStep()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QSettings *s = store();
        // A good height next to the bad value: if it is applied, loading went on past the failed
        // step.
        s->setValue("Settings/MainHeight", "5000");
        s->setValue("Settings/" + key, value);
        s->sync();
        MainWindow window;
        window.load();
        // Only the width row has a fallback to check here: the design width, as if nothing had
        // been stored.
        if (key == "MainWidth")
            QCOMPARE(window.width(), Twips::toPixelsX(MainWindow::designWidthTwips, &window));
        // The steps after the bad one still ran.
        QCOMPARE(window.height(), Twips::toPixelsY(5000, &window));
        QCOMPARE(window.fontSizeCombo()->count(), 7);
        QCOMPARE(window.toolsPanel()->filesFilter()->count(), 3);
        QVERIFY(window.memoryTimer()->isActive());
        // Loading does not repair or remove the bad value; it stays in the store as it was.
        QCOMPARE(s->value("Settings/" + key).toString(), value);
    }

    // A stored place out of every screen's reach puts the window where it can be reached;
    // the stored values stay until the user moves the window.
    void storedPlaceOutOfReach_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // At 15 twips a pixel the first two rows lie 6667 pixels off in both directions. The last
        // asks for 60000 pixels a side, so it has to be shrunk as well as moved.
        QTest::newRow("far left and up") << "-100005" << "-100005" << "6500" << "6500";
        QTest::newRow("far right and down") << "100005" << "100005" << "6500" << "6500";
        QTest::newRow("larger than the screen") << "-1000000" << "1000" << "900000" << "900000";
    }

    void storedPlaceOutOfReach()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QSettings *s = store();
        s->setValue("Settings/MainLeft", left);
        s->setValue("Settings/MainTop", top);
        s->setValue("Settings/MainWidth", width);
        s->setValue("Settings/MainHeight", height);
        s->sync();
        {
            // The block ends the first window's life before the second is built, so the two never
            // write to the store side by side.
            MainWindow window;
            window.load();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect screen = window.screen()->availableGeometry();
            // What must be within reach is the top left corner of the window, 90 by 30 pixels, or
            // its full width if that is smaller. The position includes the frame, so this is where
            // the title bar can be grabbed.
            QVERIFY2(screen.contains(QRect(window.pos(), QSize(std::min(window.width(), 90), 30))),
                     qPrintable(QString("%1,%2").arg(window.x()).arg(window.y())));
            QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
            window.close();
        }
        // s was opened before the window wrote anything. QSettings objects for the same store
        // within one process see each other's changes at once, so it needs no reopening.
        QCOMPARE(s->value("Settings/MainLeft").toString(), left);
        QCOMPARE(s->value("Settings/MainTop").toString(), top);
        QCOMPARE(s->value("Settings/MainWidth").toString(), width);
        QCOMPARE(s->value("Settings/MainHeight").toString(), height);
        // Moved by the user, the new place is what is stored.
        {
            MainWindow window;
            window.load();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // 1440 and 720 twips are whole pixels, 96 and 48, so the stored value can be compared
            // exactly.
            window.move(Twips::toPixelsX(1440, &window), Twips::toPixelsY(720, &window));
            // A window manager may carry out the move later; closing before that would store the
            // old place.
            QTRY_COMPARE(window.pos(), QPoint(Twips::toPixelsX(1440, &window), Twips::toPixelsY(720, &window)));
            window.close();
        }
        QCOMPARE(s->value("Settings/MainLeft").toString(), QString("1440"));
    }

    // Closing a window in its normal state writes exactly these keys. The place, the size and one
    // check box are changed beforehand, so the values found can only come from this window.
    void unloadWritesTheSevenLayoutKeys()
    {
        {
            MainWindow window;
            window.load();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.move(Twips::toPixelsX(1440, &window), Twips::toPixelsY(720, &window));
            window.resize(Twips::toPixelsX(9000, &window), Twips::toPixelsY(7200, &window));
            window.toolsPanel()->attributesBox()->setChecked(true);
            QTRY_COMPARE(window.width(), Twips::toPixelsX(9000, &window));
            // Emptied after load() and after the changes, so that keys written earlier, such as
            // the document window's state, do not count as written on closing.
            store()->clear();
            store()->sync();
            window.close();
        }
        QSettings *s = store();
        QStringList keys = s->allKeys();
        // The sort goes by character code, so capitals come first and the two "chk" keys stand
        // last in the expected list.
        keys.sort();
        QCOMPARE(keys, (QStringList{"Settings/MainHeight", "Settings/MainLeft", "Settings/MainTop",
                                    "Settings/MainWidth", "Settings/RightPanWidth", "Settings/chkAttributes",
                                    "Settings/chkExpandAll"}));
        QCOMPARE(s->value("Settings/chkAttributes").toString(), QString("1"));
        QCOMPARE(s->value("Settings/chkExpandAll").toString(), QString("1"));
        QCOMPARE(s->value("Settings/MainLeft").toString(), QString("1440"));
        QCOMPARE(s->value("Settings/MainTop").toString(), QString("720"));
        QCOMPARE(s->value("Settings/MainWidth").toString(), QString("9000"));
        QCOMPARE(s->value("Settings/MainHeight").toString(), QString("7200"));
    }

    void minimizedUnloadWritesNothing()
    {
        {
            MainWindow window;
            window.load();
            window.showMinimized();
            // close() must find the window already minimized, which can take a while after the
            // request.
            QTRY_VERIFY(window.isMinimized());
            store()->clear();
            // A marker: it must come through the closing unchanged and remain the only key, which
            // rules out both overwriting and adding.
            store()->setValue("Settings/MainWidth", "8000");
            store()->sync();
            window.close();
        }
        QSettings *s = store();
        QCOMPARE(s->allKeys(), QStringList{"Settings/MainWidth"});
        QCOMPARE(s->value("Settings/MainWidth").toString(), QString("8000"));
    }

    // The other window has no parent and is tied to the main window by nothing but the
    // application, so it goes away only if closing the main window closes the other top-level
    // windows too.
    void closingClosesOtherWindows()
    {
        auto *other = new QWidget;
        // Closing then deletes the widget, which the QPointer reports by turning null. The
        // deletion happens in the event loop, so the check below waits for it.
        other->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> guard(other);
        other->show();
        MainWindow window;
        window.show();
        window.close();
        QTRY_VERIFY(guard.isNull());
    }

    // The strip gets what the button and the margin leave: 600 - 24 - 13 = 563. A remainder of 0
    // is still a valid width; 36 - 24 - 13 is below zero and gives no value.
    void filesBarTabStripWidth_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("expected"); // -1: the move is skipped
        QTest::newRow("wide") << 600 << 24 << 13 << 563;
        QTest::newRow("exactly zero") << 37 << 24 << 13 << 0;
        QTest::newRow("too narrow") << 36 << 24 << 13 << -1;
    }

    void filesBarTabStripWidth()
    {
        QFETCH(int, outer);
        QFETCH(int, button);
        QFETCH(int, margin);
        QFETCH(int, expected);
        const auto width = FilesBar::tabStripWidth(outer, button, margin);
        // An empty result becomes -1, which no valid width can be, since negative remainders are
        // the very case that gives no value.
        QCOMPARE(width.value_or(-1), expected);
    }

    void narrowWindowKeepsTabStripPlace()
    {
        MainWindow window;
        window.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTabBar *tabs = window.filesBar()->tabStrip();
        // The strip is placed in the course of showing, so its geometry is taken only once it has
        // a width.
        QTRY_VERIFY(tabs->width() > 0);
        const QRect before = tabs->geometry();
        const int button = window.filesBar()->widgetForAction(window.filesBar()->upDownButton())->width();
        // The outer width is that of the window with its frame, not that of the files bar. The
        // margin of 200 twips is about 13 pixels, the figure used in filesBarTabStripWidth_data().
        QCOMPARE(before.width(), window.frameGeometry().width() - button - Twips::toPixelsX(200, &window));
        QCOMPARE(before.height(), window.filesBar()->height());

        // The button's own width is passed as the outer width, so nothing is left for the strip
        // and the remainder is negative. Place and width then stay as they were, while the height
        // still follows the bar.
        window.filesBar()->layoutTabStrip(button); // narrower than the button plus the margin
        QCOMPARE(tabs->pos(), before.topLeft());
        QCOMPARE(tabs->width(), before.width());
        QCOMPARE(tabs->height(), window.filesBar()->height());
    }

    // The order ignores case and is stable. By character code "Bitstream" would come before
    // "arial"; here it comes after. Names that differ only in case keep the order they came in,
    // which the two rows of twins check from both sides.
    void fontOrder_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lower-case a before capital B") << QStringList{"Bitstream", "arial"}
                                                        << QStringList{"arial", "Bitstream"};
        QTest::newRow("case twins keep listed order") << QStringList{"Zeta", "courier", "Courier", "alpha"}
                                                      << QStringList{"alpha", "courier", "Courier", "Zeta"};
        QTest::newRow("case twins other way round") << QStringList{"Courier", "courier"}
                                                    << QStringList{"Courier", "courier"};
        QTest::newRow("one element") << QStringList{"Only"} << QStringList{"Only"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("reversed") << QStringList{"d", "C", "b", "A"} << QStringList{"A", "b", "C", "d"};
    }

    void fontOrder()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        // Sorts in place. QFETCH made input a copy, so the data table is not touched.
        sortTextArray(input);
        QCOMPARE(input, expected);
    }

    // The choice is stored at the moment of the toggle, not on closing: both values are read while
    // the window is still open.
    void toolsWindowItemTogglesPanel()
    {
        MainWindow window;
        window.load();
        window.show();
        QAction *item = window.mainMenu()->item("mnuToolsWindow");
        item->trigger();
        QVERIFY(!window.toolsPanel()->isVisible());
        QCOMPARE(store()->value("Settings/RightPan").toString(), QString("False"));
        item->trigger();
        QVERIFY(window.toolsPanel()->isVisible());
        QCOMPARE(store()->value("Settings/RightPan").toString(), QString("True"));
    }
};

TESMYR_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
