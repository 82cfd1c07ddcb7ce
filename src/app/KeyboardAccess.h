#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

namespace tesmyr {

// The main window without a mouse. F6 and Shift+F6 take the keyboard from area to area: the
// standard, formatting and views toolbars, the files bar, the tools panel, the active
// document's page, and round again. In a toolbar the arrow keys, Home and End move between
// its controls, Space or Enter runs the focused button, Down (also Alt+Down or F4) opens a
// drop-down button's menu, and Escape gives the keyboard back to the page. Toolbar controls
// are Tab stops as well, in the toolbars' order, and a click on one still leaves the keyboard
// where it was. Every toolbar control gets the name screen readers announce.
class KeyboardAccess : public QObject
{
    Q_OBJECT
public:
    struct Areas
    {
        // In F6 order, before the tools panel and the document.
        QList<QToolBar *> toolbars;
        QWidget *toolsPanel = nullptr;
        // Holds the document windows; entering it gives the keyboard to the active page.
        QWidget *documents = nullptr;
    };

    KeyboardAccess(QMainWindow *window, Areas areas, std::function<void()> giveKeyboardToPage);

    // The next (+1) or previous (-1) area that can take the keyboard gets it.
    void moveToArea(int step);
    // What a screen reader calls a toolbar control: its tool tip, else its description, else
    // its key.
    static QString nameOf(const QWidget *control);
    // The controls of `area` that Tab can reach now, in Tab order.
    static QList<QWidget *> tabStops(const QWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> areaList() const;
    int areaOf(const QWidget *widget) const;
    bool enter(QWidget *area);
    // A key pressed on a toolbar button; false when the button's own handling applies.
    bool buttonKey(QToolButton *button, int key);

    Areas m_areas;
    std::function<void()> m_giveKeyboardToPage;
};

} // namespace tesmyr
