/*
 * Builds the main window and ties its parts together. The constructor makes the menu, toolbars,
 * tools panel, status bar and document registry and connects the commands to them; load() then
 * applies the stored settings, fills the lists and opens the first document. Menu and toolbar
 * choices run through handlers set on m_commands, and many of them act on activeDocument(), which
 * may be null. Methods such as showViewMode, showProgress and showNote bring states back into the
 * toolbars and the status bar. closeEvent closes the documents before it saves the layout, and
 * m_closing tells mayClose that the whole program is ending.
 */
#include "app/MainWindow.h"

#include "app/CaretStatus.h"
#include "app/CommandToolbar.h"
#include "app/FileCommands.h"
#include "app/FittingComboBox.h"
#include "app/FileDrops.h"
#include "app/KeyboardAccess.h"
#include "app/ShellCommands.h"
#include "app/KeyStates.h"
#include "app/FontList.h"
#include "app/InsertHtmlDialog.h"
#include "app/InsertTableDialog.h"
#include "app/PagePropertiesDialog.h"
#include "app/MainMenu.h"
#include "core/Settings.h"
#include "app/StatusBar.h"
#include "core/Twips.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "commands/EditorContextMenu.h"
#include "commands/FormattingCommands.h"
#include "commands/InsertionCommands.h"
#include "commands/SpellChecking.h"
#include "commands/StandardCommands.h"
#include "commands/StateSync.h"
#include "components/SourceEditor.h"
#include "components/HtmlEditor.h"
#include "documents/DialogPlacement.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/FilesBar.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "tools_panel/HtmlTreeTab.h"
#include "tools_panel/PanelTitleBar.h"
#include "tools_panel/TagPropertiesTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QGuiApplication>
#include <QDebug>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace tesmyr {

namespace {

const QStringList &filterPatterns()
{
    static const QStringList patterns = {
        QStringLiteral("*.htm;*.html;*.shtml;*.shtm;*.stm;*.asp;*.aspx;*.css"),
        QStringLiteral("*.txt"),
        QStringLiteral("*.*"),
    };
    return patterns;
}

} // namespace

// The order matters. bindCommands looks up toolbar buttons and menu items, and connectMenu needs
// m_commands and the drop-down menu of m_toolbar3, so both follow the menu and toolbars. The
// handlers set there use m_statusBar and m_toolsPanel only when they run, so these may be made
// later. connectCommands passes m_registry on and therefore waits for it.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Settings::applicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icons/AppIcon.svg")));
    // When only some of the stored values exist, applyStoredGeometry keeps this size for a missing
    // width or height.
    resize(Twips::toPixelsX(designWidthTwips, this), Twips::toPixelsY(designHeightTwips, this));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    m_menu = new MainMenu(menuBar(), mainMenuTable());
    buildToolbars();
    m_commands = new CommandSet(this, this);
    bindCommands();
    connectMenu();

    m_toolsPanel = new ToolsPanel(this);
    m_toolsPanel->setEdge(ToolsPanel::RightEdge);
    connect(m_toolsPanel, &ToolsPanel::closeClicked, this, [this] {
        setToolsPanelShown(false);
        Setting::RightPan.write(false);
    });

    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);

    m_registry = new DocumentRegistry(this, this);
    m_views = new ViewSwitcher(this, m_registry);
    m_htmlTree = new HtmlTreeTab(m_toolsPanel, this, this);
    m_tagProperties = new TagPropertiesTab(m_toolsPanel, this, m_registry, m_htmlTree, this);
    // A request the page failed to carry out is said, not passed off as a "no".
    connect(m_registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        // Runs once per created window. The outer connection is in place before load() opens the
        // first document, so that window is covered too.
        connect(window->htmlEditor(), &HtmlEditor::operationFailed, this,
                [this](const QString &operation, const QString &reason) {
                    showNote(editorFailureText(operation, reason));
                });
    });
    connect(m_filesBar->upDownButton(), &QAction::triggered, this, &MainWindow::toggleFilesBarAlign);

    // Ticks once a second, but only from load() on. It drives the free-memory panel and, through a
    // second connection below, the insert and lock indicators.
    m_memoryTimer = new QTimer(this);
    m_memoryTimer->setObjectName(QStringLiteral("TimerMemoryStatus"));
    m_memoryTimer->setInterval(1000);
    connect(m_memoryTimer, &QTimer::timeout, m_statusBar, &StatusBar::refreshMemory);
    connectCommands();
    m_fileCommands = new FileCommands(this);
    m_shellCommands = new ShellCommands(this);
    m_caretStatus = new CaretStatus(this);
    // The KeyStates constructor calls this function at once, so m_mdi and m_registry must exist by
    // then.
    m_keyStates = new KeyStates(m_statusBar, [this] {
        // The visual editor has no overwrite mode; the source view has one.
        const DocumentWindow *active = activeDocument();
        // Without a mode the optional is empty and unequal to ViewMode::Html, so the answer is
        // that typing inserts.
        const std::optional<ViewMode> view = m_registry->mode(m_registry->currentDocument());
        return !active || view != ViewMode::Html || active->sourceEditor()->insertsText();
    });
    connect(m_memoryTimer, &QTimer::timeout, m_keyStates, &KeyStates::refresh);
    new FileDrops(this, [this](const QStringList &files) { m_fileCommands->openFiles(files); });
    // Made last because it walks the toolbars as they are now, combos included. The bars are
    // listed in the order buildToolbars stacks them, with m_toolbar2 before m_toolbar1.
    m_keyboard = new KeyboardAccess(this, {{m_toolbar2, m_toolbar1, m_toolbar3, m_filesBar}, m_toolsPanel, m_mdi},
                                    [this] { m_commands->giveKeyboardToPage(); });
}

MainWindow::~MainWindow()
{
    // Document windows unload through this window (registry, toolbars, settings); they must go
    // while it is still whole, not from the base class destructor.
    for (QMdiSubWindow *window : m_mdi->subWindowList())
        delete window;
    delete m_views;
}

void MainWindow::buildToolbars()
{
    m_toolbar2 = new CommandToolbar(standardToolbar(), this);
    m_toolbar1 = new CommandToolbar(formattingToolbar(), this);
    m_toolbar3 = new CommandToolbar(viewsToolbar(), this);
    m_filesBar = new FilesBar(this);
    for (QToolBar *bar : {static_cast<QToolBar *>(m_toolbar2), static_cast<QToolBar *>(m_toolbar1),
                          static_cast<QToolBar *>(m_toolbar3)}) {
        bar->setMovable(false);
        bar->setFloatable(false);
        if (bar != m_toolbar2)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_filesBar);
    buildStyleCombos();
}

// Fills the Style placeholder of the formatting toolbar. The name decides which member a combo
// lands in, and a name that is neither StyleCombo nor FontCombo is taken as the size combo. Other
// methods use the three members without a null check, so the table must supply all of them.
void MainWindow::buildStyleCombos()
{
    QWidget *holder = m_toolbar1->placeholder(QStringLiteral("Style"));
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ComboSpec &spec : formattingCombos()) {
        auto *combo = new FittingComboBox(holder);
        combo->setObjectName(QString::fromLatin1(spec.name));
        combo->setToolTip(QString::fromLatin1(spec.toolTip));
        // KeyboardAccess::nameOf reads this property when the tool tip is empty.
        combo->setProperty("description", QString::fromLatin1(spec.description));
        combo->setFixedWidth(Twips::toPixelsX(spec.widthTwips, this));
        // Editable, so a value that is not in the list (a font the page names) can be shown.
        combo->setEditable(true);
        // Otherwise Enter would add the typed text to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        layout->addWidget(combo);
        if (combo->objectName() == QLatin1String("StyleCombo"))
            m_styleCombo = combo;
        else if (combo->objectName() == QLatin1String("FontCombo"))
            m_fontCombo = combo;
        else
            m_fontSizeCombo = combo;
    }
    layout->addStretch(1);
}

// Registers a command's toolbar button, menu item and drop-down entry under the same id, the one
// its handler is set with later.
void MainWindow::bindCommands()
{
    for (const CommandRow &row : CommandTable::rows()) {
        const QString id = QString::fromLatin1(row.id);
        m_commands->bind(id, toolbarButton(QString::fromLatin1(row.toolbar), id));
        // A row may name no existing item: item() then gives nullptr. The shortcut belongs to the
        // menu item, so a command without one gets no shortcut here.
        if (QAction *item = m_menu->item(QString::fromLatin1(row.menuItem))) {
            m_commands->bind(id, item);
            item->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        }
        // An empty string means no drop-down entry. A value of the form A/B is split into button A
        // and its entry B, and each of the three toolbars is asked for that pair.
        if (*row.dropEntry) {
            const QStringList entry = QString::fromLatin1(row.dropEntry).split(QLatin1Char('/'));
            for (CommandToolbar *bar : {m_toolbar1, m_toolbar2, m_toolbar3})
                m_commands->bind(id, bar->menuItem(entry.constFirst(), entry.constLast()));
        }
    }
}

void MainWindow::connectMenu()
{
    // close() goes through closeEvent, so leaving by the menu saves the layout too.
    m_commands->setHandler(QStringLiteral("mnuFileExit"), [this] { close(); });
    m_commands->setHandler(QStringLiteral("mnuViewStatusBar"), [this] {
        // The action has already flipped its check mark.
        m_statusBar->setVisible(m_menu->item(QStringLiteral("mnuViewStatusBar"))->isChecked());
    });
    m_commands->setHandler(QStringLiteral("mnuToolsWindow"), [this] {
        const bool shown = m_menu->item(QStringLiteral("mnuToolsWindow"))->isChecked();
        setToolsPanelShown(shown);
        Setting::RightPan.write(shown);
    });
    // The table and position menus and the position drop-down read the states afresh as
    // they open, and the snap check mark from the active editor.
    const auto refreshOnOpen = [this] {
        HtmlEditor *active = activeDocument() ? activeDocument()->htmlEditor() : nullptr;
        m_commands->refresh(active, nullptr);
        if (active)
            m_commands->setPressed(QStringLiteral("SnapToGrid"), active->snapToGrid());
    };
    for (QMenu *menu : {m_menu->menu(QStringLiteral("mnuTable")), m_menu->menu(QStringLiteral("mnuPosition")),
                        m_toolbar3->button(QStringLiteral("PositionAbsolutely"))->menu()})
        connect(menu, &QMenu::aboutToShow, this, refreshOnOpen);
}

void MainWindow::connectCommands()
{
    m_stateSync = new StateSync(this, m_registry, m_commands, this);
    m_formatting = new FormattingCommands(this, m_registry, m_commands, [this] { refreshTree(); }, this);
    m_standard = new StandardCommands(this, m_registry, m_commands, this);
    m_contextMenu = new EditorContextMenu(m_registry, this);
    m_spellChecking = new SpellChecking(this, m_registry, m_commands, this);
    const QList<QPair<const char *, ViewMode>> views = {
        {"Normal", ViewMode::Normal}, {"HTML", ViewMode::Html}, {"Preview", ViewMode::Preview}};
    // The init capture copies the mode, since a structured binding could not be captured directly
    // before C++20.
    for (const auto &[id, mode] : views)
        m_commands->setHandler(QString::fromLatin1(id), [this, mode = mode] { m_views->choose(mode); });
    m_commands->setHandler(QStringLiteral("Table"), [this] { insertTable(); });
    m_commands->setHandler(QStringLiteral("mnuFileProperties"), [this] { editPageProperties(); });
    m_insertion = new InsertionCommands(this, m_registry, m_commands, this);
    m_commands->setHandler(QStringLiteral("mnuInsertHTML"), [this] {
        InsertHtmlDialog dialog([this](const QString &html) { return m_insertion->insertHtmlCode(html); }, this);
        DialogPlacement::centerForm(&dialog, this);
        dialog.exec();
        // Only once the dialog is gone can the page keep the keyboard.
        if (dialog.givesFocusBack())
            m_commands->giveKeyboardToPage();
    });
}

void MainWindow::editPageProperties()
{
    DocumentWindow *active = activeDocument();
    if (!active)
        return;
    HtmlEditor *editor = active->htmlEditor();
    // A page whose markup is shown as source takes the properties into the source first.
    if (m_registry->mode(m_registry->currentDocument()) == ViewMode::Html)
        m_views->choose(ViewMode::Normal);
    // Read after the switch of view, not before, so the dialog starts from what the editor holds
    // now.
    PagePropertiesDialog dialog(editor->pageProperties(), this);
    DialogPlacement::centerForm(&dialog, this);
    if (dialog.exec() == QDialog::Accepted)
        editor->setPageProperties(dialog.properties());
    m_commands->giveKeyboardToPage();
}

void MainWindow::insertTable()
{
    DocumentWindow *active = activeDocument();
    if (!active) {
        showMessage(QStringLiteral("No open documents !"));
        return;
    }
    InsertTableDialog dialog(m_registry, this);
    DialogPlacement::centerForm(&dialog, this);
    // The dialog itself puts the table into the current document, so the result of exec() is not
    // needed.
    dialog.exec();
    // Typing goes on in the page, where the table now is.
    m_commands->giveKeyboardToPage();
}

// To be called once, after construction: the font and size lists are appended to, so a second run
// would double them. A setting that was not stored reads as an empty optional and leaves its part
// as the constructor made it.
void MainWindow::load()
{
    // Position and size.
    applyStoredGeometry();
    // View > Tools Window check mark.
    if (const auto shown = Setting::RightPan.read())
        m_menu->item(QStringLiteral("mnuToolsWindow"))->setChecked(*shown);
    // Selected tab of the tools panel.
    if (const auto tab = Setting::RightPanTab.read())
        m_toolsPanel->restoreTab(*tab);
    // The HTML tree's options.
    if (const auto value = Setting::chkExpandAll.read())
        ToolsPanel::setCheckValue(m_toolsPanel->expandAllBox(), *value);
    if (const auto value = Setting::chkAttributes.read())
        ToolsPanel::setCheckValue(m_toolsPanel->attributesBox(), *value);
    // Docking edge of the files bar.
    if (const auto align = Setting::FilesBarAlign.read())
        setFilesBarAlign(*align);
    // Width, edge and visibility of the tools panel.
    if (const auto width = Setting::RightPanWidth.read())
        m_toolsPanel->setWidthTwips(*width);
    if (const auto edge = Setting::RightPanAlign.read())
        setToolsPanelEdge(*edge);
    if (const auto shown = Setting::RightPan.read())
        setToolsPanelShown(*shown);
    // The panel's layout pass.
    m_toolsPanel->layOut();
    // Font and size lists; selecting the first entry runs the combos' choice handlers.
    fillFontList();
    fillSizeList();
    // The first document window.
    m_registry->resetCounters();
    loadNewDoc();
    // HTML tree.
    refreshTree();
    // Free-memory panel.
    m_memoryTimer->start();
    // File filters.
    m_toolsPanel->addFilterPatterns(filterPatterns());
    // Attribute list columns.
    m_toolsPanel->addPropertyColumns(
        {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("#")});
    // The splitter that sizes the panel.
    m_toolsPanel->attachSplitter();
    // The files bar as low as its button picture allows.
    m_filesBar->setIconSize(QSize(16, 16));
    // The icon size must be set first, because the size hint depends on it.
    m_filesBar->setFixedHeight(m_filesBar->sizeHint().height());
    // Title gradient.
    m_toolsPanel->titleBar()->update();
    // Tab strip height.
    m_filesBar->fitTabStripHeight();
}

// Takes four fifths of the available width and 17/20 of its height: 1920 x 1080 gives 1536 x 918.
// The result is raised to `least` and then cut to the screen, in that order, so the screen wins if
// `least` is larger. With a least width of 1600, that screen gives 1600, while one 1280 wide gives
// 1280.
QRect MainWindow::firstStartBounds(const QRect &available, QSize least)
{
    // Room for the toolbars' buttons, the tools panel and a page beside it, on the screen.
    QSize size(available.width() * 4 / 5, available.height() * 17 / 20);
    size = size.expandedTo(least).boundedTo(available.size());
    QRect bounds(QPoint(), size);
    bounds.moveCenter(available.center());
    return bounds;
}

void MainWindow::applyStoredGeometry()
{
    QRect bounds(pos(), size());
    // A single stored value is enough to take the restoring path below.
    const bool firstStart = !Setting::MainLeft.isStored() && !Setting::MainTop.isStored()
                            && !Setting::MainWidth.isStored() && !Setting::MainHeight.isStored();
    if (firstStart && QGuiApplication::primaryScreen()) {
        bounds = firstStartBounds(QGuiApplication::primaryScreen()->availableGeometry(),
                                  QSize(Twips::toPixelsX(designWidthTwips, this), Twips::toPixelsY(designHeightTwips, this)));
        move(bounds.topLeft());
        resize(bounds.size());
        // With nothing restored, saveLayout writes the window's real values.
        m_restoredGeometry.reset();
        m_movedOnScreen.reset();
        return;
    }
    const auto left = Setting::MainLeft.read();
    if (left)
        bounds.moveLeft(Twips::toPixelsX(*left, this));
    const auto top = Setting::MainTop.read();
    if (top)
        bounds.moveTop(Twips::toPixelsY(*top, this));
    const auto width = Setting::MainWidth.read();
    // A negative position is accepted, as a screen can lie left of or above the primary one; a
    // negative width or height is ignored.
    if (width && *width >= 0)
        bounds.setWidth(Twips::toPixelsX(*width, this));
    const auto height = Setting::MainHeight.read();
    if (height && *height >= 0)
        bounds.setHeight(Twips::toPixelsY(*height, this));
    // A place stored on a screen that is gone (or a value edited by hand) must not leave the
    // window out of reach; the stored values stay until the user moves the window.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QRect placed = DialogPlacement::reachable(
        bounds, screens, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    m_movedOnScreen.reset();
    // Remembers where the window was put, so that saveLayout can tell whether it has been moved
    // since.
    if (placed != bounds)
        m_movedOnScreen = placed.topLeft();
    move(placed.topLeft());
    resize(placed.size());
    // Pairs the pixels set with the twips read, for saveLayout. A value that was not stored gets
    // its twips from the pixels.
    m_restoredGeometry = RestoredGeometry{placed, {left.value_or(Twips::fromPixelsX(placed.x(), this)),
                                                   top.value_or(Twips::fromPixelsY(placed.y(), this)),
                                                   width.value_or(Twips::fromPixelsX(placed.width(), this)),
                                                   height.value_or(Twips::fromPixelsY(placed.height(), this))}};
}

void MainWindow::fillFontList()
{
    m_fontCombo->addItems(sortedFontNames());
    if (m_fontCombo->count() > 0)
        m_fontCombo->setCurrentIndex(0);
}

void MainWindow::fillSizeList()
{
    // HTML's font sizes run from 1 to 7.
    for (int size = 1; size <= 7; ++size)
        m_fontSizeCombo->addItem(QString::number(size));
    m_fontSizeCombo->setCurrentIndex(0);
}

// Worked out from where the bar is, with no field to keep in step. Every area other than the
// bottom counts as the top.
int MainWindow::filesBarAlign() const
{
    return toolBarArea(m_filesBar) == Qt::BottomToolBarArea ? FilesBarBottom : FilesBarTop;
}

bool MainWindow::setFilesBarAlign(int align)
{
    if (align != FilesBarTop && align != FilesBarBottom)
        return false;
    // Read first, because removeToolBar hides the bar.
    const bool visible = m_filesBar->isVisibleTo(this);
    // Has to come before removeToolBar, since the break is found through the bar.
    removeToolBarBreak(m_filesBar);
    removeToolBar(m_filesBar);
    if (align == FilesBarTop) {
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, m_filesBar);
    } else {
        addToolBar(Qt::BottomToolBarArea, m_filesBar);
    }
    // While the window is hidden the bar is made visible in any case; otherwise it gets back the
    // state it had.
    m_filesBar->setVisible(visible || !isVisible());
    return true;
}

int MainWindow::toolsPanelEdge() const { return m_toolsPanel->edge(); }

bool MainWindow::setToolsPanelEdge(int edge) { return m_toolsPanel->setEdge(edge); }

// Keeps the panel and its check mark in step. It writes no setting, so load() can use it without
// storing anything, and callers acting for the user write RightPan themselves.
void MainWindow::setToolsPanelShown(bool shown)
{
    m_toolsPanel->setVisible(shown);
    m_menu->item(QStringLiteral("mnuToolsWindow"))->setChecked(shown);
}

void MainWindow::loadNewDoc() { m_registry->loadNewDoc(); }

// Null when no window is active or the active one is not a DocumentWindow, so the result needs a
// check.
DocumentWindow *MainWindow::activeDocument() const
{
    return qobject_cast<DocumentWindow *>(m_mdi->activeSubWindow());
}

QComboBox *MainWindow::combo(const QString &name) const
{
    for (QComboBox *box : {m_styleCombo, m_fontCombo, m_fontSizeCombo})
        if (box->objectName() == name)
            return box;
    return nullptr;
}

int MainWindow::getDocCartLocation() const
{
    const DocumentWindow *document = activeDocument();
    return document ? document->htmlEditor()->caretOffset() : 0;
}

void MainWindow::toggleFilesBarAlign()
{
    int align = filesBarAlign() + 1;
    if (align > FilesBarBottom)
        align = FilesBarTop;
    setFilesBarAlign(align);
    // Stores where the bar really is, not the value asked for.
    Setting::FilesBarAlign.write(filesBarAlign());
}

QTabBar *MainWindow::filesTabs() const { return m_filesBar->tabStrip(); }

QAction *MainWindow::toolbarButton(const QString &toolbar, const QString &key) const
{
    for (const CommandToolbar *bar : {m_toolbar1, m_toolbar2, m_toolbar3})
        if (bar->objectName() == toolbar)
            return bar->button(key);
    return nullptr;
}

void MainWindow::refreshCommands()
{
    if (DocumentWindow *document = activeDocument())
        m_stateSync->refresh(document->htmlEditor());
}

void MainWindow::disableToolbar()
{
    for (QComboBox *combo : {m_styleCombo, m_fontCombo, m_fontSizeCombo}) {
        // Index -1 means no choice, so the combos show no value left over from a closed document.
        combo->setCurrentIndex(-1);
        combo->setEnabled(false);
    }
    // The combos' holder stays enabled: disabling it would grey the combos for good, while they
    // are disabled and enabled on their own.
    m_commands->showNoDocument();
    // Waiting events run inside this call, so windows or documents may have changed when it
    // returns.
    QCoreApplication::processEvents();
}

void MainWindow::enableDocumentCommands() { m_commands->showDocumentOpen(); }

void MainWindow::showViewMode(ViewMode mode)
{
    m_commands->showViewMode(mode);
    // The editing commands and INS follow the editor of the view now shown.
    refreshCommands();
    // Covers a view shown before the constructor reaches m_keyStates, which is one of its last
    // steps.
    if (m_keyStates)
        m_keyStates->refresh();
}

void MainWindow::setVisualViewsAvailable(bool available)
{
    m_commands->setVisualViewsAvailable(available);
}

void MainWindow::clearToolsPanel()
{
    m_toolsPanel->clearDocumentViews();
    m_htmlTree->clear();
}

void MainWindow::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, Settings::applicationTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

// closeEvent sets m_closing before it closes the documents, so confirmClose is reached only while
// the program goes on.
bool MainWindow::mayClose(DocumentWindow *window)
{
    // At the program's end every modified document is kept as a recovery copy instead.
    if (m_closing)
        return true;
    return m_fileCommands->documents()->confirmClose(m_registry->documentOf(window));
}

void MainWindow::showNote(const QString &text)
{
    qInfo().noquote() << text;
    // The first panel is the wide one; the next click in a page writes over the note.
    m_statusBar->setPanelText(1, text);
}

void MainWindow::showProgress(const QString &text, int percent)
{
    // Override cursors are stacked, and one restoreOverrideCursor undoes one of them. The cursor
    // is therefore set on the first call only, however many progress steps follow.
    if (!m_inProgress) {
        m_inProgress = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    m_statusBar->showProgress(text, percent);
}

void MainWindow::endProgress()
{
    // Restoring without a matching set could take away a cursor set elsewhere, so extra calls do
    // nothing.
    if (!m_inProgress)
        return;
    m_inProgress = false;
    m_statusBar->hideProgress();
    QApplication::restoreOverrideCursor();
}

// The two-argument form of arg() fills both places in one pass, so a %2 inside the operation's
// name is not replaced.
QString MainWindow::editorFailureText(const QString &operation, const QString &reason)
{
    return QStringLiteral("The visual editor could not do \"%1\": %2").arg(operation, reason);
}

void MainWindow::refreshTree() { m_htmlTree->refresh(); }

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_filesBar->layoutTabStrip(frameGeometry().width());
}

// A minimized window stores nothing at all, the panel's width and check boxes included.
void MainWindow::saveLayout()
{
    if (isMinimized())
        return;
    // True also when m_movedOnScreen is empty. While the window still stands where
    // applyStoredGeometry had to move it, none of the four stored values is written.
    if (m_movedOnScreen != pos()) {
        // A value the user did not change is written back as it was read: twips to pixels
        // and back rounds (1000 would come back as 1005 and creep on at every run).
        const auto kept = [this](int pixels, int restoredPixels, int restoredTwips, int twips) {
            // At 15 twips per pixel a stored 1000 becomes 67 pixels. If the window is still at 67,
            // 1000 is written again; if it was moved to 70, 1050 is written. Each of the four
            // values is judged on its own.
            return m_restoredGeometry && pixels == restoredPixels ? restoredTwips : twips;
        };
        const QRect was = m_restoredGeometry ? m_restoredGeometry->pixels : QRect();
        // Without a restored geometry the empty rectangle and the zeros never reach a setting,
        // because kept() tests m_restoredGeometry first.
        const auto &twips = m_restoredGeometry ? m_restoredGeometry->twips : std::array<int, 4>{};
        Setting::MainLeft.write(kept(pos().x(), was.x(), twips[0], Twips::fromPixelsX(pos().x(), this)));
        Setting::MainTop.write(kept(pos().y(), was.y(), twips[1], Twips::fromPixelsY(pos().y(), this)));
        Setting::MainWidth.write(kept(width(), was.width(), twips[2], Twips::fromPixelsX(width(), this)));
        Setting::MainHeight.write(kept(height(), was.height(), twips[3], Twips::fromPixelsY(height(), this)));
    }
    Setting::RightPanWidth.write(m_toolsPanel->widthTwips());
    Setting::chkExpandAll.write(ToolsPanel::checkValue(m_toolsPanel->expandAllBox()));
    Setting::chkAttributes.write(ToolsPanel::checkValue(m_toolsPanel->attributesBox()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing cannot be refused: documents close first, then the layout is saved and every
    // other window (browser windows) goes with the main window.
    if (!m_closing) {
        // Set before the documents close, so mayClose lets them go without asking and a second
        // close event skips this block.
        m_closing = true;
        m_mdi->closeAllSubWindows();
        saveLayout();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible())
                window->close();
    }
    event->accept();
}

} // namespace tesmyr
