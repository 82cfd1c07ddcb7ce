#pragma once

#include "browser/AddressList.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolBar;
namespace tesmyr {

class BrowsingView;

// A plain web browser in a window of its own: a toolbar, an address box that remembers the
// addresses visited in this window, and the page. Each window keeps its own history and
// address list; nothing is saved.
//
// Set the addresses, then show() the window: the first show opens the starting address.
// The window deletes itself when closed.
class BrowserWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserWindow(QWidget *parent = nullptr);
    ~BrowserWindow() override;

    // Opened when the window is first shown; empty opens nothing.
    QString startingAddress() const;
    void setStartingAddress(const QString &address);

    // Content given as data (a page's text, of the MIME type `mimeType`), shown on the first
    // show instead of the starting address, as if it had been loaded from `address`: its
    // relative addresses resolve against that.
    void setStartingPage(const QByteArray &content, const QString &mimeType, const QUrl &address);

    // Where the Home and Search buttons go; about:blank until set.
    QUrl homeAddress() const;
    void setHomeAddress(const QUrl &address);
    QUrl searchAddress() const;
    void setSearchAddress(const QUrl &address);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createToolBar();
    void createAddressStrip();
    void load();
    void layoutControls();
    void placeAddressBox();

    void navigate(const QString &address);
    void navigate(const QUrl &url);
    void addressChosen();
    void toolBarClicked(QAction *action);
    void pollBusy();
    void navigationComplete();
    void rememberAddress(const QString &address);

    bool isBusy() const;
    QString pageName() const;
    int toPixelsX(int twips) const;
    int toPixelsY(int twips) const;

    QToolBar *m_toolBar = nullptr;
    QWidget *m_addressStrip = nullptr;
    QLabel *m_addressLabel = nullptr;
    QComboBox *m_address = nullptr;
    BrowsingView *m_view = nullptr;
    QTimer *m_timer = nullptr;

    AddressList m_addresses;
    QString m_startingAddress;
    QByteArray m_startingPage;
    QString m_startingPageType;
    QUrl m_startingPageAddress;
    bool m_hasStartingPage = false;
    QUrl m_homeAddress;
    QUrl m_searchAddress;
    bool m_loaded = false;
    bool m_loading = false;
    // Set while the window itself edits the address box, so that edit is not taken for the
    // user choosing an address.
    bool m_suppressNavigate = false;
};

} // namespace tesmyr
