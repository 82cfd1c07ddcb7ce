#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class DocumentWindow;

// frmOpenURL: asks for a web address and opens the page at it as a new document.
class OpenUrlDialog : public QDialog
{
    Q_OBJECT
public:
    // How long opening waits for the page to arrive before it leaves it loading.
    static constexpr int loadTimeoutMs = 30000;

    OpenUrlDialog(DocumentRegistry *registry, DocumentHost *host, QWidget *parent = nullptr);

    QComboBox *addressBox() const { return m_address; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *cancelButton() const { return m_cancel; }

    static QString errorText();

    // cmdOpenURL: opens the address in a new document and closes the dialog; when that fails,
    // tells the user and stays open with the focus in the address box.
    void openAddress();

    // Cancel, Escape or the close box: while an address is loading, the load stops and its
    // new document goes again, so nothing is opened.
    void reject() override;

private:
    bool loadInNewDocument(const QString &address);
    bool selectNewestTab();

    DocumentRegistry *m_registry;
    DocumentHost *m_host;
    QComboBox *m_address = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_opening = false;
    bool m_cancelled = false;
    QPointer<DocumentWindow> m_loading;
    bool m_done = false;
};

} // namespace tesmyr
