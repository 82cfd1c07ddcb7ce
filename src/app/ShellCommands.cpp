/*
 * Connects menu and toolbar commands to the windows and dialogs they open. The constructor
 * registers a handler under each command name in the main window's command set, and most handlers
 * forward to a method here. The Window menu's document list is rebuilt each time that menu is
 * about to show, with m_windowList remembering the added actions so that the next rebuild can
 * remove them. The two browser commands share one helper that prepares a new browser window and
 * differ in whether it starts from an address or from the active document's text.
 */
#include "app/ShellCommands.h"

#include "commands/CommandSet.h"

#include "app/AboutDialog.h"
#include "app/HelpContents.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "core/Settings.h"
#include "browser/BrowserWindow.h"
#include "app/WindowArranger.h"
#include "app/MainMenu.h"
#include "documents/Document.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewSwitcher.h"
#include "components/HtmlEditor.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

namespace tesmyr {

ShellCommands::ShellCommands(MainWindow *window) : QObject(window), m_window(window)
{
    // Makes a handler for one arrangement. The handler keeps the window pointer and the
    // arrangement by value, as it runs long after this constructor has returned, and asks for the
    // MDI area only when it is called.
    const auto arrange = [window](WindowArranger::Arrangement how) {
        return [window, how] { WindowArranger::arrange(window->mdiArea(), how); };
    };
    window->commands()->setHandler(QStringLiteral("mnuWindowCascade"), arrange(WindowArranger::Cascade));
    window->commands()->setHandler(QStringLiteral("mnuWindowTileHorizontal"), arrange(WindowArranger::TileHorizontal));
    window->commands()->setHandler(QStringLiteral("mnuWindowTileVertical"), arrange(WindowArranger::TileVertical));
    window->commands()->setHandler(QStringLiteral("mnuWindowArrangeIcons"), arrange(WindowArranger::ArrangeIcons));
    window->commands()->setHandler(QStringLiteral("mnuWindowNewWindow"), [window] { window->loadNewDoc(); });
    window->commands()->setHandler(QStringLiteral("mnuHelpContents"), [this] { showHelpContents(); });
    window->commands()->setHandler(QStringLiteral("mnuHelpAbout"), [this] { showAbout(); });
    window->commands()->setHandler(QStringLiteral("mnuToolsOptions"), [this] { showOptions(); });
    window->commands()->setHandler(QStringLiteral("mnuViewOptions"), [this] { showOptions(); });
    window->commands()->setHandler(QStringLiteral("mnuViewWebBrowser"), [this] { openWebBrowser(); });
    window->commands()->setHandler(QStringLiteral("View"), [this] { viewInBrowser(); });
    // Filling the list just before the menu shows keeps captions, order and the check mark current
    // without tracking every document change.
    if (QMenu *menu = window->mainMenu()->menu(QStringLiteral("mnuWindow")))
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
}

void ShellCommands::fillWindowList(QMenu *menu)
{
    // Deleting an action also takes it out of the menu. This comes before the early return, so the
    // old entries go even when no document is left; the menu's fixed items are not in m_windowList
    // and stay.
    qDeleteAll(m_windowList);
    m_windowList.clear();
    const QList<Document *> documents = m_window->registry()->documents();
    if (documents.isEmpty())
        return;
    // The separator goes into m_windowList as well, so the next rebuild removes it with the items.
    m_windowList << menu->addSeparator();
    m_windowList.last()->setObjectName(QStringLiteral("mnuWindowListBar"));
    const QMdiSubWindow *active = m_window->mdiArea()->activeSubWindow();
    int position = 0;
    for (Document *document : documents) {
        DocumentWindow *child = document->window();
        if (!child)
            continue;
        // Counted only for documents that have a window, so the numbers on the items run on
        // without gaps.
        ++position;
        // A caption's own "&" must show, not underline the next letter.
        QString caption = document->caption();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Only the first nine items get their digit as access key. A first document "R&D" becomes
        // "&1 R&&D" and shows as "1 R&D"; a tenth reads "10 R&D" with no access key. The caption
        // is filled in last, so a "%1" inside it is not taken for a placeholder.
        const QString text = position < 10 ? QStringLiteral("&%1 %2").arg(position).arg(caption)
                                            : QStringLiteral("%1 %2").arg(position).arg(caption);
        QAction *item = menu->addAction(text);
        item->setObjectName(QStringLiteral("mnuWindowList%1").arg(position));
        item->setCheckable(true);
        item->setChecked(child == active);
        // The window may be destroyed while its item still exists; the QPointer then turns null
        // and the handler does nothing.
        const QPointer<DocumentWindow> target(child);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // A minimized window is restored first, so that its contents show and not just its
            // title bar.
            if (target->isMinimized())
                target->showNormal();
            m_window->mdiArea()->setActiveSubWindow(target);
            m_window->commands()->giveKeyboardToPage();
        });
        m_windowList << item;
    }
}

namespace {

// A top-level window of its own, going home and searching where the settings say; the main
// window closes it when it goes.
BrowserWindow *newBrowserWindow()
{
    auto *browser = new BrowserWindow;
    // fromUserInput accepts what a person would type, such as a host name without a scheme.
    browser->setHomeAddress(QUrl::fromUserInput(Setting::HomeAddress.value()));
    browser->setSearchAddress(QUrl::fromUserInput(Setting::SearchAddress.value()));
    return browser;
}

} // namespace

void ShellCommands::openWebBrowser()
{
    BrowserWindow *browser = newBrowserWindow();
    browser->setStartingAddress(Setting::HomeAddress.value());
    browser->show();
}

void ShellCommands::viewInBrowser()
{
    QPointer<Document> document = m_window->registry()->documentOf(m_window->activeDocument());
    if (!document || !document->window())
        return;
    // Read before the wait below, while the document's window is known to exist; afterwards only
    // the document is checked again.
    const QUrl address = document->window()->htmlEditor()->pageAddress();
    const QString text = document->currentMarkup(ViewSwitcher::busyTimeoutMs);
    // The wait for the page's text runs the whole program; the document may have gone.
    if (!document)
        return;
    // A text document is sent as plain text, so any tags in it show as written. The charset in
    // both types must match the toUtf8() call below.
    const QString type = document->kind() == DocumentKind::Text ? QStringLiteral("text/plain;charset=UTF-8")
                                                                 : QStringLiteral("text/html;charset=UTF-8");
    BrowserWindow *browser = newBrowserWindow();
    browser->setStartingPage(text.toUtf8(), type, address);
    browser->show();
}

void ShellCommands::showAbout() { AboutDialog::showModal(m_window); }

void ShellCommands::showOptions() { OptionsDialog::showModal(m_window); }

// No help file ships with the program, so the command explains that.
void ShellCommands::showHelpContents() { HelpContents::show(m_window, QString()); }

} // namespace tesmyr
