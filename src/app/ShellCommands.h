#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;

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
    // Shows the active document as it is now, saved or not, in a browser window of its own,
    // where the page runs as it will for its visitors.
    void viewInBrowser();
    void showAbout();
    void showOptions();
    void showHelpContents();

    // The Window menu ends with one item per open document window, in the order they were
    // opened, the active one checked; choosing one activates it.
    QList<QAction *> windowListItems() const { return m_windowList; }

private:
    void fillWindowList(QMenu *menu);

    MainWindow *m_window;
    QList<QAction *> m_windowList;
};

} // namespace tesmyr
