#include "documents/DocumentRegistry.h"
#include "core/Icons.h"

#include "components/HtmlEditor.h"
#include "documents/Document.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"

#include <QIcon>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>

#include <algorithm>

namespace tesmyr {

DocumentRegistry::DocumentRegistry(DocumentHost *host, QObject *parent) : QObject(parent), m_host(host)
{
    connect(host->documentArea(), &QMdiArea::subWindowActivated, this, &DocumentRegistry::onActivated);
    connect(host->filesTabs(), &QTabBar::tabBarClicked, this, &DocumentRegistry::activateTab);
    // The wheel and the keys change the tab too; its window follows however it changed.
    connect(host->filesTabs(), &QTabBar::currentChanged, this, &DocumentRegistry::activateTab);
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
        window->editPage();
        if (Document *document = documentOf(window))
            document->followPage();
    }
    return window;
}

DocumentWindow *DocumentRegistry::create(const QString &path, bool newPage, bool select)
{
    ++m_documentCounter;
    if (newPage)
        ++m_newPageCounter;
    const int number = m_documentCounter;

    auto *window = new DocumentWindow(m_host);
    connect(window, &DocumentWindow::unloading, this, &DocumentRegistry::onUnloading);
    m_host->documentArea()->addSubWindow(window);
    // A window larger than the document area would be placed partly out of sight, its caption
    // and buttons cut off: it starts no larger than the area.
    const QSize room = m_host->documentArea()->viewport()->size();
    if (!room.isEmpty()) {
        window->resize(window->size().boundedTo(room));
        window->move(std::clamp(window->x(), 0, room.width() - window->width()),
                     std::clamp(window->y(), 0, room.height() - window->height()));
    }
    emit windowCreated(window);
    QPointer<DocumentWindow> guard(window);
    // The load shows the window in its stored state. Its wait runs the whole program, so the
    // window may be gone when it returns.
    // An opened file's text replaces the template at once: its window starts without it.
    window->load(path.isEmpty());
    if (!guard)
        return nullptr;

    window->setNumber(number);
    m_currentDocument = number;
    const QString name = newPage ? QStringLiteral("New_Page_%1.html").arg(m_newPageCounter) : path;
    auto *document = new Document(number, name, window, this);
    // Every window starts with the new-page template; an open puts the file's text over it.
    document->setMarkup(DocumentWindow::buildNewPageTemplate());
    m_documents.insert(number, document);
    connect(document, &Document::nameChanged, this, [this, document] { showCaption(document); });
    connect(document, &Document::modifiedChanged, this, [this, document] { showCaption(document); });
    connect(document, &Document::kindChanged, this, [this, document] {
        if (document->number() == m_currentDocument)
            reportViews(document->number());
    });
    window->setWindowTitle(name);
    if (select) {
        // Makes it the active, top-most child; show() would also undo a minimized state.
        if (!window->isVisible())
            window->show();
        m_host->documentArea()->setActiveSubWindow(window);
        window->raise();
    }
    QTabBar *tabs = m_host->filesTabs();
    const int index = tabs->addTab(Icons::icon(QStringLiteral("WebFile")), name);
    tabs->setTabData(index, tabKeyOf(number));
    tabs->setTabToolTip(index, name);
    if (select)
        tabs->setCurrentIndex(index);
    emit documentAdded(document);
    return window;
}

Document *DocumentRegistry::documentOf(const DocumentWindow *window) const
{
    return window && window->number() ? document(*window->number()) : nullptr;
}

DocumentWindow *DocumentRegistry::window(int number) const
{
    const Document *found = document(number);
    return found ? found->window() : nullptr;
}

QString DocumentRegistry::file(int number) const
{
    const Document *found = document(number);
    return found ? found->name() : QString();
}

std::optional<ViewMode> DocumentRegistry::mode(int number) const
{
    const Document *found = document(number);
    return found ? std::optional<ViewMode>(found->view()) : std::nullopt;
}

bool DocumentRegistry::setMode(int number, ViewMode mode)
{
    Document *found = document(number);
    if (found)
        found->setView(mode);
    return found;
}

bool DocumentRegistry::setFile(int number, const QString &file)
{
    Document *found = document(number);
    if (found)
        found->setName(file);
    return found;
}

void DocumentRegistry::showCaption(Document *document)
{
    DocumentWindow *window = document->window();
    if (!window)
        return;
    window->setWindowTitle(document->caption());
    const int tab = tabIndex(document->number());
    if (tab >= 0) {
        m_host->filesTabs()->setTabText(tab, document->caption());
        m_host->filesTabs()->setTabToolTip(tab, document->name());
    }
}

void DocumentRegistry::reportViews(int number)
{
    const Document *found = document(number);
    if (!found)
        return;
    m_host->showViewMode(found->view());
    m_host->setVisualViewsAvailable(found->kind() == DocumentKind::Page);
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
        // Selecting the tab of the window that is active already (as activating it does)
        // must not take the keyboard from where it is.
        if (m_host->documentArea()->activeSubWindow() == target)
            return;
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
    reportViews(number);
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
    Document *gone = m_documents.take(number);
    const int index = tabIndex(number);
    if (index >= 0)
        m_host->filesTabs()->removeTab(index);
    if (m_documents.isEmpty())
        m_host->disableToolbar();
    m_host->clearToolsPanel();
    if (gone) {
        emit documentRemoved(gone);
        gone->deleteLater();
    }
}

} // namespace tesmyr
