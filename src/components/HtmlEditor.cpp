#include "components/HtmlEditor.h"

#include "components/DetailsOverlay.h"
#include "components/EditorBridge.h"
#include "components/EditorDialogs.h"
#include "components/EditorPage.h"
#include "components/EditorProfile.h"
#include "components/PageStore.h"
#include "components/SelectionFrame.h"

#include <QApplication>
#include <memory>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tesmyr {

namespace {

int nextEditorNumber()
{
    static int counter = 0;
    return ++counter;
}

// Commands whose status the editor knows better than the page.
bool clipboardHasContent()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasHtml() || data->hasText() || data->hasImage());
}

} // namespace

HtmlEditor::HtmlEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DHTMLEdit1"));
    m_host = QStringLiteral("e%1").arg(nextEditorNumber());

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("HtmlEditorView"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_page = new EditorPage(EditorProfile::instance(), m_view);
    m_view->setPage(m_page);

    m_bridge = new EditorBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_frame = new SelectionFrame(this);
    m_details = new DetailsOverlay(this);

    connect(m_bridge, &EditorBridge::responded, this,
            [this](int id, const QJsonValue &result) { m_answers.insert(id, result); });
    // Notifications from the page reach their handlers after the web channel has finished
    // delivering them, so a handler may ask the page something and wait for the answer.
    connect(m_bridge, &EditorBridge::stateChanged, this, [this](const QJsonObject &state) {
        acceptState(state);
        emit displayChanged();
    }, Qt::QueuedConnection);
    connect(m_bridge, &EditorBridge::ready, this, [this](const QJsonObject &state) {
        m_layerReady = true;
        m_busy = false;
        m_stateSeq = -1; // a new page counts its states afresh
        m_contentVersion = state.value(QStringLiteral("version")).toInteger();
        applyViewOptions();
        acceptState(state);
        emit documentComplete();
    }, Qt::QueuedConnection);
    connect(m_bridge, &EditorBridge::mouseEvent, this, [this](const QString &type, int x, int y) {
        if (type == QLatin1String("move"))
            emit mouseMoved(x, y);
        else if (type == QLatin1String("click"))
            emit clicked(x, y);
        else if (type == QLatin1String("up"))
            emit mouseReleased();
    }, Qt::QueuedConnection);
    connect(m_bridge, &EditorBridge::contextMenuRequested, this, &HtmlEditor::onContextMenu,
            Qt::QueuedConnection);
    connect(m_page, &EditorPage::allowedLoadFinished, this, [this](bool ok) {
        // A page that failed to load never reaches the editing layer; nobody should wait.
        m_loadFailed = !ok;
        if (!ok && m_busy) {
            m_busy = false;
            emit documentComplete();
        }
    });
    m_view->installEventFilter(this);

    setDocumentFile(QString());
}

HtmlEditor::~HtmlEditor() { PageStore::instance().removePage(m_pageUrl); }

QWidget *HtmlEditor::view() const { return m_view; }

void HtmlEditor::setDocumentFile(const QString &filePath)
{
    m_documentFile = filePath;
}

void HtmlEditor::loadPage(const QUrl &url)
{
    m_busy = true;
    m_layerReady = false;
    m_loadFailed = false;
    m_frame->hide();
    m_page->allowNavigation(url);
    m_page->load(url);
}

void HtmlEditor::setDocumentHtml(const QString &html)
{
    const QString file = m_documentFile.isEmpty() ? QDir::home().filePath(QStringLiteral("untitled.html"))
                                                  : QDir::cleanPath(QDir(m_documentFile).absolutePath());
    const QUrl url = PageStore::pageUrl(m_host, file);
    if (url != m_pageUrl)
        PageStore::instance().removePage(m_pageUrl);
    m_pageUrl = url;
    PageStore::instance().setPage(url, html.toUtf8());
    loadPage(url);
}

void HtmlEditor::loadUrl(const QUrl &url)
{
    PageStore::instance().removePage(m_pageUrl);
    m_pageUrl = url;
    loadPage(url);
}

bool HtmlEditor::waitUntilReady(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QPointer<HtmlEditor> self(this);
    while (self && m_busy && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return self && !m_busy;
}

QString HtmlEditor::documentHtml(int timeoutMs)
{
    if (!waitUntilReady(timeoutMs))
        return QString();
    return call(QStringLiteral("serialize"), {}, timeoutMs).toString();
}

void HtmlEditor::send(const QString &operation, const QJsonObject &arguments)
{
    if (m_layerReady)
        emit m_bridge->request(0, operation, arguments);
}

QJsonValue HtmlEditor::call(const QString &operation, const QJsonObject &arguments, int timeoutMs)
{
    if (!m_layerReady)
        return QJsonValue(QJsonValue::Undefined);
    const int id = m_nextRequest++;
    emit m_bridge->request(id, operation, arguments);
    QDeadlineTimer deadline(timeoutMs);
    QPointer<HtmlEditor> self(this);
    while (self && !m_answers.contains(id) && m_layerReady && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    if (!self)
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue answer = m_answers.take(id);
    if (answer.isObject() && answer.toObject().contains(QStringLiteral("state")))
        acceptState(answer.toObject().value(QStringLiteral("state")).toObject());
    return answer.isObject() && answer.toObject().contains(QStringLiteral("value"))
               ? answer.toObject().value(QStringLiteral("value"))
               : answer;
}

void HtmlEditor::acceptState(const QJsonObject &state)
{
    const qint64 seq = state.value(QStringLiteral("seq")).toInteger(-1);
    if (seq >= 0 && seq < m_stateSeq)
        return;
    m_stateSeq = seq;
    m_state = state;
    const qint64 version = state.value(QStringLiteral("version")).toInteger(m_contentVersion);
    const bool contentMoved = m_layerReady && version != m_contentVersion;
    m_contentVersion = version;
    m_details->setGeometry(m_view->geometry());
    m_details->setMarkers(m_browseMode ? QJsonArray() : state.value(QStringLiteral("details")).toArray());
    const QJsonObject control = state.value(QStringLiteral("controlRect")).toObject();
    if (control.isEmpty() || m_browseMode) {
        m_frame->hide();
    } else {
        const QRect rect(control.value(QStringLiteral("x")).toInt(), control.value(QStringLiteral("y")).toInt(),
                         control.value(QStringLiteral("w")).toInt(), control.value(QStringLiteral("h")).toInt());
        m_frame->showAround(rect.translated(m_view->pos()));
    }
    if (contentMoved)
        emit contentChanged();
}

int HtmlEditor::queryStatus(int code) const
{
    if (!m_layerReady || m_busy)
        return EditCommand::Disabled;
    const QJsonObject statuses = m_state.value(QStringLiteral("status")).toObject();
    int status = statuses.value(QString::number(code)).toInt(EditCommand::NotSupported);
    if (code == EditCommand::Paste && status >= EditCommand::Enabled && !clipboardHasContent())
        status = EditCommand::Disabled;
    return status;
}

QVariant HtmlEditor::execCommand(int code, int option, const QVariant &argument)
{
    if (!m_layerReady)
        return {};
    switch (code) {
    // The values the toolbar refresh reads come with every state push.
    case EditCommand::GetFontName:
        return m_state.value(QStringLiteral("fontName")).toString();
    case EditCommand::GetFontSize:
        return m_state.value(QStringLiteral("fontSize")).toInt();
    case EditCommand::GetBlockFmt:
        return m_state.value(QStringLiteral("blockFormat")).toString();
    case EditCommand::GetBlockFmtNames:
        return m_state.value(QStringLiteral("blockFormatNames")).toVariant().toStringList();
    case EditCommand::FindText:
    case EditCommand::Hyperlink:
    case EditCommand::Image:
    case EditCommand::Properties:
    case EditCommand::Font:
        if (option != EditCommand::DontPromptUser || !argument.isValid())
            return runDialogCommand(code);
        break;
    default:
        break;
    }
    QJsonObject arguments{{QStringLiteral("code"), code}};
    if (argument.isValid())
        arguments.insert(QStringLiteral("argument"), QJsonValue::fromVariant(argument));
    return call(QStringLiteral("exec"), arguments).toVariant();
}

QVariant HtmlEditor::runDialogCommand(int code)
{
    EditorDialogs dialogs(this);
    return dialogs.run(code);
}

void HtmlEditor::applyViewOptions()
{
    send(QStringLiteral("options"), QJsonObject{{QStringLiteral("browseMode"), m_browseMode},
                                                {QStringLiteral("showBorders"), m_showBorders},
                                                {QStringLiteral("showDetails"), m_showDetails},
                                                {QStringLiteral("snapToGrid"), m_snapToGrid},
                                                {QStringLiteral("gridX"), m_gridX},
                                                {QStringLiteral("gridY"), m_gridY}});
}

void HtmlEditor::setBrowseMode(bool on)
{
    m_browseMode = on;
    if (on)
        m_frame->hide();
    applyViewOptions();
}

void HtmlEditor::setShowBorders(bool on)
{
    m_showBorders = on;
    applyViewOptions();
}

void HtmlEditor::setShowDetails(bool on)
{
    m_showDetails = on;
    applyViewOptions();
}

void HtmlEditor::setSnapToGrid(bool on)
{
    m_snapToGrid = on;
    applyViewOptions();
}

void HtmlEditor::setSnapToGridX(int pixels)
{
    m_gridX = pixels;
    applyViewOptions();
}

void HtmlEditor::setSnapToGridY(int pixels)
{
    m_gridY = pixels;
    applyViewOptions();
}

void HtmlEditor::refresh()
{
    if (m_busy)
        return;
    if (m_pageUrl.scheme() == QString::fromLatin1(PageStore::scheme()))
        setDocumentHtml(documentHtml());
    else
        loadPage(m_pageUrl);
}

void HtmlEditor::stop() { m_page->triggerAction(QWebEnginePage::Stop); }

void HtmlEditor::setShowScrollBars(bool on)
{
    m_showScrollBars = on;
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, on);
}

void HtmlEditor::printDocument(QPrinter *printer)
{
    std::shared_ptr<QPrinter> owned;
    if (!printer) {
        owned = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer = owned.get();
    }
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer must outlive the asynchronous print job.
    connect(m_view, &QWebEngineView::printFinished, this, [owned](bool) {}, Qt::SingleShotConnection);
    m_view->print(printer);
}

void HtmlEditor::setContextMenu(const QStringList &texts, const QList<int> &states)
{
    m_menuTexts = texts;
    m_menuStates = states;
}

void HtmlEditor::onContextMenu(int x, int y)
{
    m_menuTexts.clear();
    m_menuStates.clear();
    emit showContextMenu(x, y);
    if (m_menuTexts.isEmpty())
        return;
    QMenu menu(this);
    for (int i = 0; i < m_menuTexts.size(); ++i) {
        if (m_menuTexts.at(i).isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(m_menuTexts.at(i));
        action->setData(i);
        action->setEnabled(m_menuStates.value(i) != 2);
    }
    if (QAction *chosen = menu.exec(m_view->mapToGlobal(QPoint(x, y))))
        emit contextMenuAction(chosen->data().toInt());
}

QString HtmlEditor::selectionType() const
{
    return m_state.value(QStringLiteral("selectionType")).toString(QStringLiteral("None"));
}

int HtmlEditor::caretOffset() { return call(QStringLiteral("caretOffset")).toInt(); }

QString HtmlEditor::caretElementHtml() { return call(QStringLiteral("caretElementHtml")).toString(); }

QJsonObject HtmlEditor::elementAtSelection() { return call(QStringLiteral("elementAtSelection")).toObject(); }

QJsonObject HtmlEditor::elementTree() { return call(QStringLiteral("elementTree"), {}, 60000).toObject(); }

QVariant HtmlEditor::elementAttribute(int sourceIndex, const QString &name)
{
    return call(QStringLiteral("getAttribute"),
                QJsonObject{{QStringLiteral("index"), sourceIndex}, {QStringLiteral("name"), name}})
        .toVariant();
}

bool HtmlEditor::setElementAttribute(int sourceIndex, const QString &name, const QString &value)
{
    return call(QStringLiteral("setAttribute"), QJsonObject{{QStringLiteral("index"), sourceIndex},
                                                            {QStringLiteral("name"), name},
                                                            {QStringLiteral("value"), value}})
        .toBool();
}

bool HtmlEditor::removeElementAttribute(int sourceIndex, const QString &name)
{
    return call(QStringLiteral("removeAttribute"),
                QJsonObject{{QStringLiteral("index"), sourceIndex}, {QStringLiteral("name"), name}})
        .toBool();
}

bool HtmlEditor::updateElementAttributes(int sourceIndex, const QStringList &remove,
                                         const QList<QPair<QString, QString>> &set)
{
    QJsonArray pairs;
    for (const auto &[name, value] : set)
        pairs.append(QJsonArray{name, value});
    return call(QStringLiteral("updateAttributes"), QJsonObject{{QStringLiteral("index"), sourceIndex},
                                                                {QStringLiteral("remove"), QJsonArray::fromStringList(remove)},
                                                                {QStringLiteral("set"), pairs}})
        .toBool();
}

bool HtmlEditor::pasteHtml(const QString &html)
{
    return call(QStringLiteral("pasteHtml"), QJsonObject{{QStringLiteral("html"), html}}).toBool();
}

bool HtmlEditor::selectElement(int sourceIndex)
{
    m_view->setFocus();
    return call(QStringLiteral("selectElement"), QJsonObject{{QStringLiteral("index"), sourceIndex}}).toBool();
}

bool HtmlEditor::selectSentenceAt(int offset)
{
    return call(QStringLiteral("selectSentenceAt"), QJsonObject{{QStringLiteral("offset"), offset}}).toBool();
}

bool HtmlEditor::findText(const QString &text, bool matchCase, bool wholeWord, bool backwards)
{
    return call(QStringLiteral("find"), QJsonObject{{QStringLiteral("text"), text},
                                                    {QStringLiteral("matchCase"), matchCase},
                                                    {QStringLiteral("wholeWord"), wholeWord},
                                                    {QStringLiteral("backwards"), backwards}})
        .toBool();
}

QJsonObject HtmlEditor::linkAtSelection() { return call(QStringLiteral("linkAtSelection")).toObject(); }

QString HtmlEditor::selectedText() { return call(QStringLiteral("selectedText")).toString(); }

bool HtmlEditor::selectText(int start, int end)
{
    return call(QStringLiteral("selectText"),
                QJsonObject{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}})
        .toBool();
}

// The page commands whose state comes with every state push, so asking costs no round trip.
QJsonObject HtmlEditor::pushedPageCommand(const QString &command) const
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("justifyfull"), QStringLiteral("justifyFull")},
        {QStringLiteral("superscript"), QStringLiteral("superscript")},
        {QStringLiteral("subscript"), QStringLiteral("subscript")},
        {QStringLiteral("strikethrough"), QStringLiteral("strikeThrough")},
    };
    const QString key = keys.value(command.toLower());
    if (key.isEmpty() || m_busy || !m_layerReady)
        return {};
    return m_state.value(QStringLiteral("page")).toObject().value(key).toObject();
}

bool HtmlEditor::queryCommandEnabled(const QString &command)
{
    const QJsonObject pushed = pushedPageCommand(command);
    if (!pushed.isEmpty())
        return pushed.value(QStringLiteral("enabled")).toBool();
    if (m_browseMode || m_busy)
        return false;
    return call(QStringLiteral("queryCommandEnabled"), QJsonObject{{QStringLiteral("command"), command}}).toBool();
}

QVariant HtmlEditor::queryCommandValue(const QString &command)
{
    const QJsonObject pushed = pushedPageCommand(command);
    if (!pushed.isEmpty())
        return pushed.value(QStringLiteral("value")).toBool();
    return call(QStringLiteral("queryCommandValue"), QJsonObject{{QStringLiteral("command"), command}})
        .toVariant();
}

bool HtmlEditor::pageExecCommand(const QString &command, bool showUi, const QVariant &value)
{
    QJsonObject arguments{{QStringLiteral("command"), command}, {QStringLiteral("showUi"), showUi}};
    if (value.isValid())
        arguments.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    return call(QStringLiteral("pageExecCommand"), arguments).toBool();
}

bool HtmlEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { send(QStringLiteral("refreshState")); });
    return QWidget::eventFilter(watched, event);
}

} // namespace tesmyr
