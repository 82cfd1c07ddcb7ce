#pragma once

#include <QString>

class QAction;
class QComboBox;
class QMdiArea;
class QTabBar;

namespace tesmyr {

class DocumentWindow;

// What document windows and the registry need from the main window that holds them. The
// main window implements it; the documents library does not know the main window itself.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    virtual QMdiArea *documentArea() const = 0;
    virtual QTabBar *filesTabs() const = 0;
    virtual bool isHostMinimized() const = 0;
    // A toolbar button by toolbar name ("Toolbar1" to "Toolbar3") and key; null if unknown.
    virtual QAction *toolbarButton(const QString &toolbar, const QString &key) const = 0;
    // "StyleCombo", "FontCombo" or "FontSizeCombo"; null if unknown.
    virtual QComboBox *combo(const QString &name) const = 0;
    // The active document window, or null.
    virtual DocumentWindow *activeDocument() const = 0;
    // The no-document state of the toolbars.
    virtual void disableToolbar() = 0;
    // Empties the HTML tree and the tag properties list.
    virtual void clearToolsPanel() = 0;
    virtual void showMessage(const QString &text) = 0;
    // A remark that needs no answer, shown in the status bar.
    virtual void showNote(const QString &text) = 0;
};

} // namespace tesmyr
