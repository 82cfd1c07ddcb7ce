#include "app/ShellCommands.h"

#include "commands/CommandSet.h"

#include "app/AboutDialog.h"
#include "app/HelpContents.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "core/Settings.h"
#include "browser/BrowserWindow.h"
#include "app/WindowArranger.h"

namespace tesmyr {

ShellCommands::ShellCommands(MainWindow *window) : QObject(window), m_window(window)
{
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
}

void ShellCommands::openWebBrowser()
{
    // A top-level window of its own; the main window closes it when it goes.
    auto *browser = new BrowserWindow;
    const QString home = Setting::HomeAddress.value();
    browser->setHomeAddress(QUrl::fromUserInput(home));
    browser->setSearchAddress(QUrl::fromUserInput(Setting::SearchAddress.value()));
    browser->setStartingAddress(home);
    browser->show();
}

void ShellCommands::showAbout() { AboutDialog::showModal(m_window); }

void ShellCommands::showOptions() { OptionsDialog::showModal(m_window); }

// No help file ships with the program, so the command explains that.
void ShellCommands::showHelpContents() { HelpContents::show(m_window, QString()); }

} // namespace tesmyr
