#pragma once

#include "documents/ViewMode.h"

#include <QString>
#include <utility>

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
    // "StyleCombo", "FontCombo" or "FontSizeCombo"; null if unknown.
    virtual QComboBox *combo(const QString &name) const = 0;
    // The active document window, or null.
    virtual DocumentWindow *activeDocument() const = 0;
    // The commands of the no-document state (also while a document loads or saves).
    virtual void disableToolbar() = 0;
    // A document finished loading: its commands are available.
    virtual void enableDocumentCommands() = 0;
    // The view the active document shows.
    virtual void showViewMode(ViewMode mode) = 0;
    // Whether the active document has the visual and preview views (web pages do).
    virtual void setVisualViewsAvailable(bool available) = 0;
    // The commands and combos read the active editor's state again (after a load or save).
    virtual void refreshCommands() = 0;
    // Empties the HTML tree and the tag properties list.
    virtual void clearToolsPanel() = 0;
    virtual void showMessage(const QString &text) = 0;
    // Whether a document window may close now; the user is asked about unsaved changes when
    // closing the window is their own doing, not the program's end.
    virtual bool mayClose(DocumentWindow *window) = 0;
    // A remark that needs no answer, shown in the status bar.
    virtual void showNote(const QString &text) = 0;
    // Long work under way (a page loading, a save): what it is and how far it got, 0 to 100,
    // or -1 while that is not known. Shown, with a busy pointer, until endProgress().
    virtual void showProgress(const QString &text, int percent) = 0;
    virtual void endProgress() = 0;
};

// Shows progress for as long as it lives.
class HostProgress
{
public:
    HostProgress(DocumentHost *host, const QString &text) : m_host(host), m_text(text) { report(-1); }
    ~HostProgress() { end(); }
    HostProgress(const HostProgress &) = delete;
    HostProgress &operator=(const HostProgress &) = delete;

    void report(int percent) { m_host->showProgress(m_text, percent); }
    // The work is over before its scope is (a message about how it ended follows).
    void end()
    {
        if (!std::exchange(m_ended, true))
            m_host->endProgress();
    }

private:
    DocumentHost *m_host;
    QString m_text;
    bool m_ended = false;
};

} // namespace tesmyr
