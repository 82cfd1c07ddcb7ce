#include "browser/BrowserWindow.h"
#include "core/Icons.h"

#include "components/BrowsingView.h"

#include "browser/BrowserLayout.h"
#include "core/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

namespace tesmyr {

namespace {

const QUrl blankPage(QStringLiteral("about:blank"));

// How often the window looks whether the page is still loading while a load is under way.
constexpr int busyPollInterval = 5;

} // namespace

BrowserWindow::BrowserWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_homeAddress(blankPage), m_searchAddress(blankPage)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    createToolBar();
    createAddressStrip();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timTimer"));
    m_timer->setInterval(busyPollInterval);
    connect(m_timer, &QTimer::timeout, this, &BrowserWindow::pollBusy);

    m_view = new BrowsingView(this);
    // The view reports a load only after the event loop has run, so a poll right after
    // navigate() may find it idle and stop; the start of the load brings the poll back. That
    // also covers loads the page starts itself, such as a followed link.
    connect(m_view, &BrowsingView::loadStarted, this, [this] {
        m_loading = true;
        m_timer->start();
    });
    connect(m_view, &BrowsingView::loadFinished, this, [this] {
        m_loading = false;
        navigationComplete();
    });
    connect(m_view, &BrowsingView::titleChanged, this, [this] {
        // A script may rename the page after it has loaded; while loading the poll owns it.
        if (!m_timer->isActive())
            setWindowTitle(pageName());
    });

    resize(toPixelsX(BrowserLayout::designWidth), toPixelsY(BrowserLayout::designHeight));
    layoutControls();
    placeAddressBox();
}

BrowserWindow::~BrowserWindow() = default;

QString BrowserWindow::startingAddress() const
{
    return m_startingAddress;
}

void BrowserWindow::setStartingAddress(const QString &address)
{
    m_startingAddress = address;
}

void BrowserWindow::setStartingPage(const QByteArray &content, const QString &mimeType,
                                    const QUrl &address)
{
    m_startingPage = content;
    m_startingPageType = mimeType;
    m_startingPageAddress = address;
    m_hasStartingPage = true;
}

QUrl BrowserWindow::homeAddress() const
{
    return m_homeAddress;
}

void BrowserWindow::setHomeAddress(const QUrl &address)
{
    m_homeAddress = address;
}

QUrl BrowserWindow::searchAddress() const
{
    return m_searchAddress;
}

void BrowserWindow::setSearchAddress(const QUrl &address)
{
    m_searchAddress = address;
}

void BrowserWindow::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    const QStringList keys = {QStringLiteral("Back"), QStringLiteral("Forward"),
                              QStringLiteral("Stop"), QStringLiteral("Refresh"),
                              QStringLiteral("Home"), QStringLiteral("Search")};
    for (const QString &key : keys) {
        QAction *action =
            m_toolBar->addAction(Icons::icon(key), key);
        action->setObjectName(key);
        action->setToolTip(key);
    }
    connect(m_toolBar, &QToolBar::actionTriggered, this, &BrowserWindow::toolBarClicked);
}

void BrowserWindow::createAddressStrip()
{
    m_addressStrip = new QWidget(this);
    m_addressStrip->setObjectName(QStringLiteral("picAddress"));

    m_addressLabel = new QLabel(tr("&Address:"), m_addressStrip);
    m_addressLabel->setObjectName(QStringLiteral("lblAddress"));

    m_address = new QComboBox(m_addressStrip);
    m_address->setObjectName(QStringLiteral("cboAddress"));
    m_address->setEditable(true);
    // Only a completed visit edits the list; typing an address and pressing Enter must not.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setEditText(QStringLiteral("Combo1"));
    m_addressLabel->setBuddy(m_address);

    // Enter is taken before the combo box sees it: depending on the Qt version the box would
    // otherwise also report the typed text as chosen, and the address would load twice.
    m_address->installEventFilter(this);
    m_address->lineEdit()->installEventFilter(this);
    connect(m_address, &QComboBox::activated, this, &BrowserWindow::addressChosen);
}

// Runs once, on the first show, so the caller can set the addresses between construction
// and show().
void BrowserWindow::load()
{
    m_loaded = true;
    layoutControls();
    placeAddressBox();
    if (m_hasStartingPage) {
        m_address->setEditText(m_startingPageAddress.toString());
        m_timer->start();
        m_view->setContent(m_startingPage, m_startingPageType, m_startingPageAddress);
        // The text lives on in the view's history; the window need not keep a copy.
        m_startingPage.clear();
        return;
    }
    if (m_startingAddress.isEmpty()) {
        m_address->setEditText(QString());
        return;
    }
    m_suppressNavigate = true;
    m_address->setEditText(m_startingAddress);
    m_addresses.append(m_startingAddress);
    m_address->addItem(m_startingAddress);
    m_suppressNavigate = false;
    navigate(m_startingAddress);
}

void BrowserWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        load();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void BrowserWindow::layoutControls()
{
    // The toolbar and the address strip span the window like bars docked at the top; at its
    // design height the toolbar ends where the strip begins, and the strip where the page does.
    const int toolBarHeight =
        qMax(toPixelsY(BrowserLayout::toolBarHeight), m_toolBar->sizeHint().height());
    m_toolBar->setGeometry(0, 0, width(), toolBarHeight);
    m_addressStrip->setGeometry(0, toolBarHeight, width(),
                                toPixelsY(BrowserLayout::addressStripHeight));

    const BrowserLayout layout = BrowserLayout::forInnerSize(
        Twips::fromPixelsX(width(), this), Twips::fromPixelsY(height(), this),
        Twips::fromPixelsY(toolBarHeight, this));

    if (layout.addressWidth)
        m_address->resize(toPixelsX(*layout.addressWidth), m_address->height());
    QSize browserSize = m_view->size();
    if (layout.browserWidth)
        browserSize.setWidth(toPixelsX(*layout.browserWidth));
    if (layout.browserHeight)
        browserSize.setHeight(toPixelsY(*layout.browserHeight));
    m_view->setGeometry(
        QRect(QPoint(toPixelsX(BrowserLayout::browserLeft), toPixelsY(BrowserLayout::browserTop)),
              browserSize));
}

void BrowserWindow::placeAddressBox()
{
    m_addressLabel->setGeometry(
        toPixelsX(BrowserLayout::labelLeft), toPixelsY(BrowserLayout::labelTop),
        toPixelsX(BrowserLayout::labelWidth), toPixelsY(BrowserLayout::labelHeight));
    m_address->setGeometry(toPixelsX(BrowserLayout::addressLeft),
                           toPixelsY(BrowserLayout::addressTop), m_address->width(),
                           toPixelsY(BrowserLayout::addressHeight));
}

bool BrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_address || watched == m_address->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            navigate(m_address->currentText());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserWindow::navigate(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid())
        navigate(url);
}

void BrowserWindow::navigate(const QUrl &url)
{
    m_timer->start();
    m_view->load(url);
}

void BrowserWindow::addressChosen()
{
    if (!m_suppressNavigate)
        navigate(m_address->currentText());
}

void BrowserWindow::toolBarClicked(QAction *action)
{
    m_timer->start();
    const QString key = action->objectName();
    if (key == QLatin1String("Back")) {
        m_view->back();
    } else if (key == QLatin1String("Forward")) {
        m_view->forward();
    } else if (key == QLatin1String("Refresh")) {
        m_view->reload();
    } else if (key == QLatin1String("Home")) {
        navigate(m_homeAddress);
    } else if (key == QLatin1String("Search")) {
        navigate(m_searchAddress);
    } else if (key == QLatin1String("Stop")) {
        m_timer->stop();
        m_view->stop();
        setWindowTitle(pageName());
    }
}

void BrowserWindow::pollBusy()
{
    if (isBusy()) {
        setWindowTitle(tr("Working..."));
        return;
    }
    m_timer->stop();
    setWindowTitle(pageName());
}

void BrowserWindow::navigationComplete()
{
    setWindowTitle(pageName());
    const QString address = m_view->url().toString();
    if (!address.isEmpty())
        rememberAddress(address);
}

void BrowserWindow::rememberAddress(const QString &address)
{
    m_suppressNavigate = true;
    const int removed = m_addresses.visit(address);
    if (removed >= 0)
        m_address->removeItem(removed);
    m_address->insertItem(0, address);
    m_address->setCurrentIndex(0);
    m_suppressNavigate = false;
}

bool BrowserWindow::isBusy() const
{
    return m_loading;
}

QString BrowserWindow::pageName() const
{
    const QString title = m_view->title();
    return title.isEmpty() ? m_view->url().toString() : title;
}

int BrowserWindow::toPixelsX(int twips) const
{
    return Twips::toPixelsX(twips, this);
}

int BrowserWindow::toPixelsY(int twips) const
{
    return Twips::toPixelsY(twips, this);
}

} // namespace tesmyr
