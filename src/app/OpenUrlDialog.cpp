/*
 * Asks for a web address, creates a new document window through the registry and loads the page
 * into its editor. The wait for the page runs events, so the dialog can be clicked or cancelled
 * while openAddress() is still on the stack. Three flags link the calls: one marks a load in
 * progress, one a cancelled load, and one that the dialog has finished. A failed load leaves the
 * dialog open for another try, while success or an empty address closes it and brings the newest
 * document's tab to the front.
 */
#include "app/OpenUrlDialog.h"

#include "components/HtmlEditor.h"
#include "core/Twips.h"
#include "documents/AddressRule.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>

namespace tesmyr {

// The registry and the host are kept as bare pointers and not owned, so both must outlive the
// dialog.
OpenUrlDialog::OpenUrlDialog(DocumentRegistry *registry, DocumentHost *host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_registry(registry), m_host(host)
{
    setObjectName(QStringLiteral("frmOpenURL"));
    setWindowTitle(QStringLiteral("Open URL"));
    setModal(true);
    // Sizes and positions are given in twips, 1440 to the inch. At 96 dpi 15 twips make a pixel,
    // so 7875 by 2475 becomes 525 by 165.
    setFixedSize(Twips::toPixelsX(7875, this), Twips::toPixelsY(2475, this));

    auto *prompt =
        new QLabel(QStringLiteral("Type the internet address of the document to open."), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::place(prompt, 120, 180, 4395, 555);

    auto *caption = new QLabel(QStringLiteral("URL:"), this);
    caption->setObjectName(QStringLiteral("Label2"));
    Twips::place(caption, 120, 1020, 555, 255);

    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("cboAddress"));
    m_address->setEditable(true);
    // The dialog keeps no history: nothing typed goes into the list.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    Twips::place(m_address, 780, 1020, 6615, 315);
    caption->setBuddy(m_address);

    m_open = new QPushButton(QStringLiteral("OK"), this);
    m_open->setObjectName(QStringLiteral("cmdOpenURL"));
    // Enter in the address box reaches the dialog, which clicks its default button.
    m_open->setDefault(true);
    Twips::place(m_open, 4080, 1560, 1455, 375);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and Cancel would then take over
    // Enter when it got the focus.
    m_cancel->setAutoDefault(false);
    Twips::place(m_cancel, 5820, 1560, 1335, 375);

    connect(m_open, &QPushButton::clicked, this, &OpenUrlDialog::openAddress);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Picking an entry from the list opens it at once, without a click on OK.
    connect(m_address, &QComboBox::activated, this, &OpenUrlDialog::openAddress);
    m_address->setFocus();
}

QString OpenUrlDialog::errorText()
{
    return QStringLiteral(
        "Error opening the web page you specified. Please check the address again.");
}

void OpenUrlDialog::openAddress()
{
    // The page loads while events run: a second click or Enter must not open it twice.
    if (m_opening || m_done)
        return;
    // Set before the wait, because reject() also reads it to tell a running load from a plain
    // close.
    m_opening = true;
    QPointer<OpenUrlDialog> self(this);
    const QString address = AddressRule::normalizeAddress(m_address->currentText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty address skips the load, so no document is created for it.
    const bool loaded = address.isEmpty() || loadInNewDocument(address);
    QApplication::restoreOverrideCursor();
    if (!self)
        return;
    // Cleared before any message box, so that the user can try again after a failure.
    m_opening = false;
    // reject() has already closed the dialog, and a cancelled load is not reported as an error.
    if (m_cancelled)
        return;
    if (address.isEmpty()) {
        // Nothing to open is no failure, even when the newest document is gone already.
        m_done = true;
        accept();
        selectNewestTab();
        return;
    }
    if (!loaded) {
        m_host->showMessage(errorText());
        if (self) {
            // The message box took the activation; the user corrects the address here.
            activateWindow();
            m_address->setFocus();
            m_address->lineEdit()->selectAll();
        }
        return;
    }
    // Set before the dialog closes and a message may run events, so that a late click can't start
    // a second load.
    m_done = true;
    accept();
    if (!selectNewestTab())
        m_host->showMessage(errorText());
}

bool OpenUrlDialog::loadInNewDocument(const QString &address)
{
    if (!m_registry->loadDownloadedDoc())
        return false;
    // This relies on the document just created being the registry's current one.
    DocumentWindow *window = m_registry->window(m_registry->currentDocument());
    const QUrl url(address, QUrl::StrictMode);
    if (!window || !url.isValid())
        return false;
    // The user may close the new window during the wait; the guard then turns null and the editor
    // must not be used.
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *editor = window->htmlEditor();
    // Lets reject() reach the editor whose load it has to stop.
    m_loading = window;
    {
        HostProgress progress(m_host, DocumentFiles::openingText(url.toDisplayString()));
        const auto reporting = connect(editor, &HtmlEditor::loadProgress, this,
                                       [&progress](int percent) { progress.report(percent); });
        editor->loadUrl(url);
        // Still loading when the wait ends is no failure: the page goes on arriving.
        editor->waitUntilReady(loadTimeoutMs);
        // The lambda refers to the local progress object. After a timeout the page may still send
        // progress, so the connection has to go before that object does.
        disconnect(reporting);
    }
    m_loading = nullptr;
    // Tested before the load result, since a stopped load says nothing about the address.
    if (m_cancelled) {
        // The window holds nothing of the user's yet; it goes as if never opened.
        if (guard)
            guard->close();
        return false;
    }
    return guard && !editor->loadFailed();
}

void OpenUrlDialog::reject()
{
    if (m_opening) {
        // The flag is set before the load is stopped, so the waiting code finds it whenever the
        // wait ends.
        m_cancelled = true;
        if (m_loading)
            m_loading->htmlEditor()->stop();
    }
    QDialog::reject();
}

bool OpenUrlDialog::selectNewestTab()
{
    // The counter serves as the newest document's number; a negative index means that it has no
    // tab.
    const int index = m_registry->tabIndex(m_registry->documentCounter());
    if (index < 0)
        return false;
    m_host->filesTabs()->setCurrentIndex(index);
    // Called explicitly because a tab bar sends no change signal when the tab is already the
    // current one.
    m_registry->activateTab(index);
    return true;
}

} // namespace tesmyr
