#pragma once

#include <QObject>

namespace tesmyr {

class MainWindow;

// The main window's peripheral commands: arranging document windows, help, the about box,
// the options dialog and the web browser.
class ShellCommands : public QObject
{
    Q_OBJECT
public:
    explicit ShellCommands(MainWindow *window);

    void openWebBrowser();
    void showAbout();
    void showOptions();
    void showHelpContents();

private:
    MainWindow *m_window;
};

} // namespace tesmyr
