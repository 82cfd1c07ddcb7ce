#include "app/ShellCommands.h"

#include "app/MainWindow.h"
#include "app/WindowArranger.h"

namespace tesmyr {

ShellCommands::ShellCommands(MainWindow *window) : QObject(window), m_window(window)
{
    const auto arrange = [window](WindowArranger::Arrangement how) {
        return [window, how] { WindowArranger::arrange(window->mdiArea(), how); };
    };
    window->setMenuCommand(QStringLiteral("mnuWindowCascade"), arrange(WindowArranger::Cascade));
    window->setMenuCommand(QStringLiteral("mnuWindowTileHorizontal"), arrange(WindowArranger::TileHorizontal));
    window->setMenuCommand(QStringLiteral("mnuWindowTileVertical"), arrange(WindowArranger::TileVertical));
    window->setMenuCommand(QStringLiteral("mnuWindowArrangeIcons"), arrange(WindowArranger::ArrangeIcons));
    window->setMenuCommand(QStringLiteral("mnuWindowNewWindow"), [window] { window->loadNewDoc(); });
    window->setMenuCommand(QStringLiteral("mnuHelpContents"), [this] { showHelpContents(); });
    window->setMenuCommand(QStringLiteral("mnuHelpAbout"), [this] { showAbout(); });
    window->setMenuCommand(QStringLiteral("mnuToolsOptions"), [this] { showOptions(); });
    window->setMenuCommand(QStringLiteral("mnuViewOptions"), [this] { showOptions(); });
    window->setMenuCommand(QStringLiteral("mnuViewWebBrowser"), [this] { openWebBrowser(); });
}

void ShellCommands::openWebBrowser() {}
void ShellCommands::showAbout() {}
void ShellCommands::showOptions() {}
void ShellCommands::showHelpContents() {}

} // namespace tesmyr
