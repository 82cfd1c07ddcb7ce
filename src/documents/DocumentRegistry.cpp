#include "documents/DocumentRegistry.h"

#include "components/HtmlEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"

#include <QIcon>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>

namespace tesmyr {

DocumentRegistry::DocumentRegistry(DocumentHost *host, QObject *parent) : QObject(parent), m_host(host)
{
    connect(host->documentArea(), &QMdiArea::subWindowActivated, this, &DocumentRegistry::onActivated);
    connect(host->filesTabs(), &QTabBar::tabBarClicked, this, &DocumentRegistry::activateTab);
}

void DocumentRegistry::resetCounters()
{
    m_documentCounter = 0;
    m_newPageCounter = 0;
}

DocumentWindow *DocumentRegistry::loadNewDoc() { return create(QString(), true, true); }

DocumentWindow *DocumentRegistry::loadOpenDoc(const QString &path) { return create(path, false, true); }

DocumentWindow *DocumentRegistry::loadDownloadedDoc()
{
    DocumentWindow *window = create(QString(), true, false);
    if (window) {
        // Leaves the editor in editing mode, whatever the downloaded page's load set.
        window->htmlEditor()->setBrowseMode(true);
        window->htmlEditor()->setBrowseMode(false);
    }
    return window;
}

DocumentWindow *DocumentRegistry::create(const QString &path, bool newPage, bool select)
{
    ++m_documentCounter;
    if (newPage)
        ++m_newPageCounter;
    const int number = m_documentCounter;
    const QString key = keyOf(number);

    auto *window = new DocumentWindow(m_host);
    connect(window, &DocumentWindow::unloading, this, &DocumentRegistry::onUnloading);
    m_host->documentArea()->addSubWindow(window);
    emit windowCreated(window);
    QPointer<DocumentWindow> guard(window);
    // The load shows the window in its stored state. Its wait runs the whole program, so the
    // window may be gone when it returns.
    window->load();
    if (!guard)
        return nullptr;

    window->setNumber(number);
    m_currentDocument = number;
    const QString name = newPage ? QStringLiteral("New_Page_%1.html").arg(m_newPageCounter) : path;
    m_modes.insert(key, ViewMode::Normal);
    m_files.insert(key, name);
    m_windows.insert(key, window);
    window->setWindowTitle(name);
    if (select) {
        // Makes it the active, top-most child; show() would also undo a minimized state.
        if (!window->isVisible())
            window->show();
        m_host->documentArea()->setActiveSubWindow(window);
        window->raise();
    }
    QTabBar *tabs = m_host->filesTabs();
    const int index = tabs->addTab(QIcon(QStringLiteral(":/icons/WebFile.svg")), name);
    tabs->setTabData(index, tabKeyOf(number));
    tabs->setTabToolTip(index, name);
    if (select)
        tabs->setCurrentIndex(index);
    emit documentAdded(number);
    return window;
}

bool DocumentRegistry::setMode(int number, const QString &mode)
{
    if (!m_modes.contains(keyOf(number)))
        return false;
    m_modes.insert(keyOf(number), mode);
    return true;
}

bool DocumentRegistry::setFile(int number, const QString &file)
{
    if (!m_files.contains(keyOf(number)))
        return false;
    m_files.insert(keyOf(number), file);
    return true;
}

int DocumentRegistry::tabIndex(int number) const
{
    const QTabBar *tabs = m_host->filesTabs();
    const QString tabKey = tabKeyOf(number);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == tabKey)
            return i;
    return -1;
}

void DocumentRegistry::activateTab(int index)
{
    const QTabBar *tabs = m_host->filesTabs();
    if (index < 0 || index >= tabs->count())
        return;
    bool ok = false;
    const int number = tabs->tabData(index).toString().remove(QLatin1Char('F')).toInt(&ok);
    if (!ok)
        return;
    m_currentDocument = number;
    if (DocumentWindow *target = window(number)) {
        m_host->documentArea()->setActiveSubWindow(target);
        target->setFocus();
    }
}

void DocumentRegistry::onActivated(QMdiSubWindow *subWindow)
{
    auto *document = qobject_cast<DocumentWindow *>(subWindow);
    if (!document || m_host->isHostMinimized() || document->isMinimized())
        return;
    // During its own creation the window has no number yet and changes nothing.
    if (!document->number())
        return;
    const int number = *document->number();
    m_currentDocument = number;
    emit documentActivated(number);
    const int index = tabIndex(number);
    if (index >= 0)
        m_host->filesTabs()->setCurrentIndex(index);
}

void DocumentRegistry::onUnloading(DocumentWindow *document)
{
    // A window closed while its load was still waiting was never registered.
    if (!document->number())
        return;
    const int number = *document->number();
    const QString key = keyOf(number);
    m_windows.remove(key);
    m_modes.remove(key);
    m_files.remove(key);
    const int index = tabIndex(number);
    if (index >= 0)
        m_host->filesTabs()->removeTab(index);
    if (m_windows.isEmpty())
        m_host->disableToolbar();
    m_host->clearToolsPanel();
    emit documentRemoved(number);
}

} // namespace tesmyr
