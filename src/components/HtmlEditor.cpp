#include "components/HtmlEditor.h"

#include "components/CellRangeOverlay.h"
#include "components/DetailsOverlay.h"
#include "components/EditorBridge.h"
#include "components/EditorDialogs.h"
#include "components/EditorPage.h"
#include "components/EditorProfile.h"
#include "components/InsertTableParam.h"
#include "components/KeyPacer.h"
#include "components/PageFiles.h"
#include "components/PageStore.h"
#include "components/SelectionFrame.h"
#include "components/SpellCheck.h"
#include "core/EventWait.h"
#include "core/MarkupCost.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace tesmyr {

namespace {

// The resident memory of a process, in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/statm").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * qint64(::sysconf(_SC_PAGESIZE)) : 0;
}

// A page process started after another one ended is not given the profile's scripts. The
// editors' pages share the process, so from then on every page (of any editor, new ones too)
// gets the editing layer put in by hand where it did not arrive.
bool layerByHand = false;

// Since an editor last ended the pages' process to give up a page it could not hold: the
// other editors whose pages went with it say why.
QElapsedTimer sinceGivenUp;

QList<const HtmlEditor *> &allEditors()
{
    static QList<const HtmlEditor *> editors;
    return editors;
}

int nextEditorNumber()
{
    static int counter = 0;
    return ++counter;
}

// An insert-table argument with the editor's defaults where it gives no value or an empty one.
QVariantMap completeTableParam(const QVariant &argument)
{
    QVariantMap complete = InsertTableParam().toVariant();
    const QVariantMap given = argument.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (complete.contains(it.key()) && it.value().isValid() && !it.value().toString().isEmpty())
            complete.insert(it.key(), it.value());
    return complete;
}

QPointer<HtmlEditor> &preparedEditor()
{
    static QPointer<HtmlEditor> editor;
    return editor;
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
    allEditors().append(this);
    m_host = QStringLiteral("e%1").arg(nextEditorNumber());

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("HtmlEditorView"));
    // The engine asks for a menu only while it checks spelling (the layer lets the right click
    // through to it then); otherwise the layer asks.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWebEngineView::customContextMenuRequested, this, &HtmlEditor::onEngineContextMenu);
    connect(&SpellCheck::instance(), &SpellCheck::changed, this, &HtmlEditor::applyViewOptions);
    m_page = new EditorPage(EditorProfile::instance(), m_view);
    m_view->setPage(m_page);

    m_layer = new EditorChannel(this);
    m_webChannel = new QWebChannel(this);
    m_webChannel->registerObject(QStringLiteral("bridge"), m_layer->bridge());
    m_page->setWebChannel(m_webChannel, QWebEngineScript::ApplicationWorld);
    connect(m_layer, &EditorChannel::operationFailed, this, &HtmlEditor::operationFailed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_frame = new SelectionFrame(this);
    m_details = new DetailsOverlay(this);
    m_cellRange = new CellRangeOverlay(this);

    // Notifications from the page reach their handlers after the web channel has finished
    // delivering them, so a handler may ask the page something and wait for the answer.
    EditorBridge *bridge = m_layer->bridge();
    connect(bridge, &EditorBridge::stateChanged, this, [this](const QJsonObject &state) {
        m_keys->pageTook(state.value(QLatin1String("keys")).toInteger());
        acceptState(state);
        emit displayChanged();
    }, Qt::QueuedConnection);
    connect(bridge, &EditorBridge::ready, this, &HtmlEditor::onLayerReady, Qt::QueuedConnection);
    // A click that a request of ours makes on the page (picking an element clicks it) comes
    // while that request waits; its handlers ask the page for more, and a request made inside
    // the wait of another can leave both without their answers for seconds. Mouse
    // notifications that come meanwhile reach their handlers once the request is done.
    connect(bridge, &EditorBridge::mouseEvent, this, [this](const QString &type, int x, int y) {
        if (m_waiting > 0)
            m_heldMouse.append({type, x, y});
        else
            deliverMouse(type, x, y);
    }, Qt::QueuedConnection);
    connect(bridge, &EditorBridge::contextMenuRequested, this, [this](int x, int y) { onContextMenu(x, y); },
            Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (m_busy)
            emit loadProgress(percent);
    });
    connect(m_page, &EditorPage::allowedLoadFinished, this, [this](bool ok) {
        // A page that failed to load never reaches the editing layer; nobody should wait.
        if (ok && layerByHand && !layerReady()) {
            // Only where the profile's copy did not arrive; our own code, never the page's.
            m_page->runJavaScript(QStringLiteral("if (typeof QWebChannel === 'undefined') {\n") +
                                      EditorProfile::layerSource() + QStringLiteral("\n}"),
                                  QWebEngineScript::ApplicationWorld);
        }
        m_loadFailed = !ok;
        if (!ok && m_busy) {
            m_busy = false;
            emit documentComplete();
        }
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                // Ended for the page given up here, which its document already shows otherwise.
                if (std::exchange(m_abandoned, false))
                    return;
                // Requests waiting for the page give up at once instead of at their time-out.
                m_layer->setLayerReady(false);
                m_keys->stop();
                layerByHand = true;
                m_frame->hide();
                m_cellRange->setCells({});
                const bool loading = std::exchange(m_busy, false);
                m_memoryWatch->stop();
                m_lostWhileLoading = loading;
                QString reason;
                switch (status) {
                case QWebEnginePage::AbnormalTerminationStatus:
                    reason = QStringLiteral("it ended with code %1").arg(exitCode);
                    break;
                case QWebEnginePage::CrashedTerminationStatus:
                    reason = QStringLiteral("it crashed, perhaps out of memory");
                    break;
                case QWebEnginePage::KilledTerminationStatus:
                default:
                    reason = sinceGivenUp.isValid() && sinceGivenUp.elapsed() < 30000
                                 ? QStringLiteral("it was ended to give up a page it could not show")
                                 : QStringLiteral("it was killed");
                    break;
                }
                if (loading) {
                    m_loadFailed = true;
                    emit documentComplete();
                }
                emit pageLost(reason);
            });
    m_view->installEventFilter(this);
    m_keys = new KeyPacer(m_view, this);
    m_memoryWatch = new QTimer(this);
    m_memoryWatch->setInterval(250);
    connect(m_memoryWatch, &QTimer::timeout, this, &HtmlEditor::watchMemory);

    setDocumentFile(QString());
}

void HtmlEditor::onLayerReady(const QJsonObject &state, const QJsonObject &handlers)
{
    const QStringList differences = EditorProtocol::differences(handlers);
    for (const QString &line : differences)
        qWarning().noquote() << "editor layer out of step with the protocol:" << line;
    m_layer->setLayerReady(true);
    m_keys->start();
    m_busy = false;
    m_memoryWatch->stop();
    // Handles of every page start apart from those of all earlier ones, so a handle kept from
    // another page never addresses an element of this one.
    static qint64 pages = 0;
    m_pageNumber = ++pages;
    send(EditorOperation::StartPage, QJsonObject{{QStringLiteral("firstHandle"), double(m_pageNumber << 32)}});
    m_state = EditorState(); // a new page counts its states afresh
    m_contentVersion = state.value(QStringLiteral("version")).toInteger();
    applyViewOptions();
    for (auto it = m_behaviour.cbegin(); it != m_behaviour.cend(); ++it)
        send(EditorOperation::PageExecCommand,
             QJsonObject{{QStringLiteral("command"), it.key()}, {QStringLiteral("value"), it.value()}});
    acceptState(state);
    emit documentComplete();
}

HtmlEditor::~HtmlEditor()
{
    allEditors().removeOne(this);
    dropServedPage();
}

void HtmlEditor::prepare(const QString &html)
{
    if (preparedEditor())
        return;
    auto *editor = new HtmlEditor;
    editor->setDocumentHtml(html);
    editor->m_preparedHtml = html;
    editor->m_preparedPath = editor->pagePath();
    preparedEditor() = editor;
    // Never taken (the program ended before its first window): nothing else holds it.
    connect(qApp, &QCoreApplication::aboutToQuit, editor, &QObject::deleteLater);
}

HtmlEditor *HtmlEditor::takePrepared(QWidget *parent)
{
    HtmlEditor *editor = preparedEditor();
    preparedEditor() = nullptr;
    if (editor) {
        disconnect(qApp, &QCoreApplication::aboutToQuit, editor, &QObject::deleteLater);
        editor->setParent(parent);
    }
    return editor;
}

bool HtmlEditor::anyLoading()
{
    const QList<const HtmlEditor *> &editors = allEditors();
    return std::any_of(editors.cbegin(), editors.cend(), [](const HtmlEditor *editor) { return editor->m_busy; });
}

QWidget *HtmlEditor::view() const { return m_view; }

int HtmlEditor::keyStalls() const { return m_keys->stalls(); }

void HtmlEditor::setDocumentFile(const QString &filePath)
{
    m_documentFile = filePath;
}

void HtmlEditor::loadPage(const QUrl &url)
{
    m_busy = true;
    m_tooLarge = false;
    m_tooDeep = false;
    m_givenUp = false;
    m_lostWhileLoading = false;
    m_memoryWatch->start();
    m_layer->setLayerReady(false);
    m_keys->stop();
    m_loadFailed = false;
    m_frame->hide();
    m_cellRange->setCells({});
    m_page->allowNavigation(url);
    m_page->load(url);
}

QString HtmlEditor::pagePath() const
{
    return m_documentFile.isEmpty() ? QDir::home().filePath(QStringLiteral("untitled.html"))
                                    : QDir::cleanPath(QDir(m_documentFile).absolutePath());
}

QUrl HtmlEditor::pageAddress() const
{
    // A page that came from the web and was never saved still refers to its site.
    if (m_documentFile.isEmpty() && isFromAddress())
        return m_pageUrl;
    return QUrl::fromLocalFile(pagePath());
}

void HtmlEditor::setDocumentHtml(const QString &html)
{
    const QString path = pagePath();
    // The page prepared ahead is the one asked for: it goes on loading, or is there already.
    const QString prepared = std::exchange(m_preparedHtml, QString());
    if (!prepared.isNull() && prepared == html && path == m_preparedPath && !m_loadFailed) {
        if (!m_busy)
            QMetaObject::invokeMethod(this, &HtmlEditor::documentComplete, Qt::QueuedConnection);
        return;
    }
    dropServedPage();
    const QByteArray bytes = html.toUtf8();
    // The engine's layout time grows faster than the square of the nesting: 10,000 levels
    // take it about 5 seconds, 20,000 about 30, 100,000 more than ten minutes, all that time
    // deaf to every other page of its process. Such a page is not handed to it.
    if (MarkupCost::nestsDeeperThan(bytes, maxNesting)) {
        refusePage();
        return;
    }
    m_loadingBytes = bytes.size();
    m_pageUrl = PageFiles::instance().write(m_host, path, bytes);
    if (m_pageUrl.isEmpty()) {
        // No room for the page's file: served from memory instead, which the engine reads
        // more slowly.
        m_pageUrl = PageStore::pageUrl(m_host, path);
        PageStore::instance().setPage(m_pageUrl, bytes);
    }
    loadPage(m_pageUrl);
}

void HtmlEditor::refusePage()
{
    m_memoryWatch->stop();
    m_keys->stop();
    m_frame->hide();
    m_cellRange->setCells({});
    m_layer->setLayerReady(false);
    m_busy = false;
    m_loadFailed = true;
    m_givenUp = true;
    m_tooLarge = false;
    m_tooDeep = true;
    m_lostWhileLoading = false;
    QMetaObject::invokeMethod(this, &HtmlEditor::documentComplete, Qt::QueuedConnection);
}

void HtmlEditor::dropServedPage()
{
    PageStore::instance().removePage(m_pageUrl);
    PageFiles::instance().remove(m_pageUrl);
}

bool HtmlEditor::servesOwnPage() const
{
    return m_pageUrl.scheme() == QLatin1String(PageStore::scheme()) || PageFiles::instance().holds(m_pageUrl);
}

void HtmlEditor::loadUrl(const QUrl &url)
{
    m_preparedHtml.clear();
    dropServedPage();
    m_pageUrl = url;
    m_loadingBytes = 0;
    loadPage(url);
}

bool HtmlEditor::waitUntilReady(int timeoutMs)
{
    QPointer<HtmlEditor> self(this);
    waitForEvents([&] { return !self || !m_busy; }, timeoutMs);
    return self && !m_busy;
}

namespace {

qint64 memoryLimitSet = 0;
int loadWaitLimitSet = 0;

} // namespace

qint64 HtmlEditor::rendererMemoryLimit()
{
    if (memoryLimitSet > 0)
        return memoryLimitSet;
    // The engine keeps a page's objects in heaps it cannot grow past about 4 GB: a page that
    // outgrows them ends the process (at 4.5 to 5 GB resident) with every page in it. Given up
    // just before that, or at half the machine's memory where that is less, before the
    // machine starts swapping. (A 50 MB article reaches about 4 GB while it loads: near the edge.)
    static const qint64 limit = [] {
        const qint64 engine = qint64(4400) * 1024 * 1024;
        const qint64 pages = ::sysconf(_SC_PHYS_PAGES);
        const qint64 pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 physical = pages > 0 && pageSize > 0 ? pages * pageSize : 0;
        const qint64 byEnvironment = qEnvironmentVariableIntValue("TESMYR_RENDERER_LIMIT_MB");
        if (byEnvironment > 0)
            return byEnvironment * 1024 * 1024;
        return physical > 0 ? std::min(engine, physical / 2) : engine;
    }();
    return limit;
}

void HtmlEditor::setRendererMemoryLimit(qint64 bytes) { memoryLimitSet = bytes; }

void HtmlEditor::setLoadWaitLimit(int ms) { loadWaitLimitSet = ms; }

void HtmlEditor::watchMemory()
{
    if (!m_busy) {
        m_memoryWatch->stop();
        return;
    }
    if (residentBytes(m_page->renderProcessPid()) < rendererMemoryLimit())
        return;
    // Given up before the engine ends the process itself, later and at a worse moment.
    m_tooLarge = true;
    abandonLoad();
}

void HtmlEditor::abandonLoad()
{
    if (!m_busy)
        return;
    m_memoryWatch->stop();
    m_loadFailed = true;
    m_givenUp = true;
    m_busy = false;
    m_layer->setLayerReady(false);
    dropServedPage();
    // The process is deep in the page's parse, layout or the layer's first walk, and answers
    // no other page until it is through (a blank page would wait its turn): it is ended, which
    // gives its memory back at once. The pages of other editors that shared it are shown again
    // from what was kept of them, as after any end of the process.
    const qint64 pid = m_page->renderProcessPid();
    if (pid > 0) {
        m_abandoned = true;
        layerByHand = true;
        sinceGivenUp.start();
        ::kill(pid_t(pid), SIGKILL);
    }
    emit documentComplete();
}

int HtmlEditor::loadWaitMs() const
{
    // A minute for any page, and six seconds more per megabyte: a 50 MB page took over two
    // minutes on a busy machine, most of it the engine's own parse and layout.
    constexpr qint64 baseMs = 60000;
    constexpr qint64 perMegabyteMs = 6000;
    const int wait = int(std::min<qint64>(baseMs + m_loadingBytes * perMegabyteMs / (1024 * 1024), 1800000));
    return loadWaitLimitSet > 0 ? std::min(wait, loadWaitLimitSet) : wait;
}

bool HtmlEditor::waitUntilLoaded() { return waitUntilReady(loadWaitMs()); }

QString HtmlEditor::documentHtml(int timeoutMs)
{
    if (!waitUntilReady(timeoutMs))
        return QString();
    return call(EditorOperation::Serialize, {}, timeoutMs).value.toString();
}

QJsonObject HtmlEditor::caretPlace()
{
    return call(EditorOperation::CaretPlace).value.toObject();
}

bool HtmlEditor::setCaretPlace(const QJsonObject &place)
{
    return call(EditorOperation::SetCaretPlace, place).value.toBool();
}

EditorReply HtmlEditor::changedRegions(int timeoutMs)
{
    if (!waitUntilReady(timeoutMs))
        return {};
    EditorReply reply = call(EditorOperation::ChangedRegions, {}, timeoutMs);
    if (reply.isAnswered() && !reply.value.isObject())
        reply.status = EditorReply::Failed;
    return reply;
}

HtmlEditor::QuietRequests::QuietRequests(HtmlEditor *editor) : m_channel(editor ? editor->m_layer : nullptr)
{
    if (m_channel) {
        m_was = m_channel->isQuiet();
        m_channel->setQuiet(true);
    }
}

HtmlEditor::QuietRequests::~QuietRequests()
{
    if (m_channel)
        m_channel->setQuiet(m_was);
}

void HtmlEditor::markupTaken()
{
    // In order with every later request, so no answer needs waiting for.
    send(EditorOperation::MarkupTaken);
}

void HtmlEditor::send(EditorOperation operation, const QJsonObject &arguments)
{
    m_layer->send(operation, arguments);
}

void HtmlEditor::deliverMouse(const QString &type, int x, int y)
{
    if (type == QLatin1String("move"))
        emit mouseMoved(x, y);
    else if (type == QLatin1String("click"))
        emit clicked(x, y);
    else if (type == QLatin1String("up"))
        emit mouseReleased();
}

EditorReply HtmlEditor::call(EditorOperation operation, const QJsonObject &arguments, int timeoutMs)
{
    QPointer<HtmlEditor> self(this);
    ++m_waiting;
    const auto done = qScopeGuard([self] {
        if (!self || --self->m_waiting > 0 || self->m_heldMouse.isEmpty())
            return;
        QMetaObject::invokeMethod(self, [self] {
            while (self && self->m_waiting == 0 && !self->m_heldMouse.isEmpty()) {
                const auto [type, x, y] = self->m_heldMouse.takeFirst();
                self->deliverMouse(type, x, y);
            }
        }, Qt::QueuedConnection);
    });
    // What moves the selection or changes the page comes after the keys typed before it, and
    // so does the markup a save takes; other looks at the page, and the recovery copy taken
    // quietly in the background, do not wait for them.
    if (EditorProtocol::effectOf(operation) != EditorProtocol::Effect::None ||
        (EditorProtocol::takesMarkup(operation) && !m_layer->isQuiet())) {
        m_keys->drain();
        if (!self)
            return {};
    }
    EditorReply reply = m_layer->call(operation, arguments, timeoutMs);
    if (self && reply.state) {
        m_keys->pageTook(reply.state->value(QLatin1String("keys")).toInteger());
        const qint64 seq = m_state.seq;
        acceptState(*reply.state);
        // The page leaves out the push of a state its answer brought (see editor.js), so the
        // toolbars follow this one; from the event loop, as they follow a push.
        if (m_state.seq != seq)
            QMetaObject::invokeMethod(this, [self] { if (self) emit self->displayChanged(); }, Qt::QueuedConnection);
    }
    return reply;
}

bool HtmlEditor::callSucceeds(EditorOperation operation, const QJsonObject &arguments)
{
    const EditorReply reply = call(operation, arguments);
    return reply.isAnswered() && reply.value.toBool();
}

void HtmlEditor::acceptState(const QJsonObject &json)
{
    EditorState state = EditorState::fromJson(json);
    // Element changes come once each, so even a state that arrives too late passes them on.
    if (state.elementChanges) {
        const ElementChanges changes = *std::exchange(state.elementChanges, std::nullopt);
        emit elementsChanged(changes);
    }
    if (state.seq >= 0 && state.seq < m_state.seq)
        return;
    if (!json.contains(QLatin1String("version")))
        state.version = m_contentVersion;
    if (!json.contains(QLatin1String("elements")))
        state.elementsVersion = m_state.elementsVersion;
    m_state = std::move(state);
    const bool contentMoved = layerReady() && m_state.version != m_contentVersion;
    m_contentVersion = m_state.version;
    m_details->setGeometry(m_view->geometry());
    m_details->setMarkers(m_browseMode ? QList<DetailMarker>() : m_state.details);
    m_cellRange->setGeometry(m_view->geometry());
    m_cellRange->setCells(m_browseMode ? QList<QRect>() : m_state.cellRects);
    QList<QRect> frames;
    if (!m_browseMode)
        for (const QRect &rect : std::as_const(m_state.controlRects))
            frames.append(rect.translated(m_view->pos()));
    m_frame->showAround(frames);
    if (contentMoved)
        emit contentChanged();
}

int HtmlEditor::queryStatus(int code) const
{
    if (!layerReady() || m_busy)
        return EditCommand::Disabled;
    int status = m_state.status(code);
    if (code == EditCommand::Paste && status >= EditCommand::Enabled && !clipboardHasContent())
        status = EditCommand::Disabled;
    return status;
}

QVariant HtmlEditor::execCommand(int code, int option, const QVariant &argument)
{
    if (!layerReady())
        return {};
    switch (code) {
    // The values the toolbar refresh reads come with every state push.
    case EditCommand::GetFontName:
        return m_state.fontName;
    case EditCommand::GetFontSize:
        return m_state.fontSize;
    case EditCommand::GetBlockFmt:
        return m_state.blockFormat;
    case EditCommand::GetBlockFmtNames:
        return m_state.blockFormatNames;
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
    if (code == EditCommand::InsertTable)
        arguments.insert(QStringLiteral("argument"), QJsonValue::fromVariant(completeTableParam(argument)));
    else if (argument.isValid())
        arguments.insert(QStringLiteral("argument"), QJsonValue::fromVariant(argument));
    return call(EditorOperation::Exec, arguments).value.toVariant();
}

QVariant HtmlEditor::runDialogCommand(int code)
{
    EditorDialogs dialogs(this);
    const QVariant result = dialogs.run(code);
    // Typing goes on in the page once the dialog is gone.
    m_view->setFocus();
    return result;
}

void HtmlEditor::applyViewOptions()
{
    send(EditorOperation::Options, QJsonObject{{QStringLiteral("browseMode"), m_browseMode},
                                                {QStringLiteral("showBorders"), m_showBorders},
                                                {QStringLiteral("showDetails"), m_showDetails},
                                                {QStringLiteral("snapToGrid"), m_snapToGrid},
                                                {QStringLiteral("gridX"), m_gridX},
                                                {QStringLiteral("gridY"), m_gridY},
                                                {QStringLiteral("spellCheck"), SpellCheck::instance().isOn()}});
}

void HtmlEditor::setBrowseMode(bool on)
{
    m_browseMode = on;
    if (on) {
        m_frame->hide();
        m_cellRange->setCells({});
    }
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
    // Reloading would make a new page: the edits of a page from an address and every page's
    // undo history would be lost. The page in the view is the current text already.
    if (m_busy)
        return;
    call(EditorOperation::RefreshState);
    m_view->update();
}

bool HtmlEditor::isFromAddress() const
{
    return !m_pageUrl.isEmpty() && !servesOwnPage();
}

void HtmlEditor::reloadFromAddress()
{
    if (!m_busy && isFromAddress())
        loadPage(m_pageUrl);
}

void HtmlEditor::stop()
{
    // Nobody has asked for the page prepared ahead yet; it is not theirs to stop.
    if (m_preparedHtml.isNull())
        m_page->triggerAction(QWebEnginePage::Stop);
}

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

void HtmlEditor::onEngineContextMenu(const QPoint &at)
{
    const QWebEngineContextMenuRequest *request = m_view->lastContextMenuRequest();
    if (!SpellCheck::instance().isOn() || !request || m_busy)
        return;
    // Shown once the engine has finished handing over its request (the page answers nobody
    // until then), and after the layer's state pushes from the same click, so the items follow
    // the caret it moved as when the layer asks for the menu.
    QMetaObject::invokeMethod(this, [this, at, misspelled = request->misspelledWord(),
                                     suggestions = request->spellCheckerSuggestions()] {
        call(EditorOperation::SelectedText);
        onContextMenu(at.x(), at.y(), misspelled, suggestions);
    }, Qt::QueuedConnection);
}

void HtmlEditor::onContextMenu(int x, int y, const QString &misspelled, const QStringList &suggestions)
{
    m_menuTexts.clear();
    m_menuStates.clear();
    emit showContextMenu(x, y);
    if (m_menuTexts.isEmpty() && misspelled.isEmpty())
        return;
    QMenu menu(this);
    // The engine's words for a misspelled one come first; the items after them keep their
    // indexes, which is what a choice is reported by.
    QList<QAction *> replacements;
    if (!misspelled.isEmpty()) {
        for (const QString &word : suggestions)
            replacements << menu.addAction(word);
        if (suggestions.isEmpty())
            menu.addAction(QStringLiteral("No spelling suggestions"))->setEnabled(false);
        if (!m_menuTexts.isEmpty())
            menu.addSeparator();
    }
    for (int i = 0; i < m_menuTexts.size(); ++i) {
        if (m_menuTexts.at(i).isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(m_menuTexts.at(i));
        action->setData(i);
        action->setEnabled(m_menuStates.value(i) != 2);
    }
    QAction *chosen = menu.exec(m_view->mapToGlobal(QPoint(x, y)));
    if (!chosen)
        return;
    if (replacements.contains(chosen))
        m_page->replaceMisspelledWord(chosen->text());
    else
        emit contextMenuAction(chosen->data().toInt());
}

QString HtmlEditor::selectionType() const { return m_state.selectionTypeName(); }

int HtmlEditor::caretOffset() { return call(EditorOperation::CaretOffset).value.toInt(); }

QString HtmlEditor::caretElementHtml(int limit)
{
    return call(EditorOperation::CaretElementHtml, QJsonObject{{QStringLiteral("limit"), limit}}).value.toString();
}

QJsonObject HtmlEditor::elementAtSelection() { return call(EditorOperation::ElementAtSelection).value.toObject(); }

QJsonObject HtmlEditor::elementAtSelectionStart()
{
    return call(EditorOperation::ElementAtSelection, QJsonObject{{QStringLiteral("atStart"), true}}).value.toObject();
}

QJsonObject HtmlEditor::elementTree() { return call(EditorOperation::ElementTree, {}, 60000).value.toObject(); }

std::optional<ElementOutline> HtmlEditor::elementOutline(const QList<ElementHandle> &roots, bool withAttributes)
{
    QJsonObject arguments{{QStringLiteral("attributes"), withAttributes}};
    if (!roots.isEmpty()) {
        QJsonArray handles;
        for (const ElementHandle &root : roots)
            handles.append(root.toJson());
        arguments.insert(QStringLiteral("handles"), handles);
    }
    const EditorReply reply = call(EditorOperation::ElementOutline, arguments, 60000);
    if (!reply.isAnswered())
        return std::nullopt;
    return ElementOutline::fromJson(reply.value.toObject());
}

void HtmlEditor::unwatchElements() { send(EditorOperation::UnwatchElements); }

namespace {

QJsonObject elementArguments(ElementHandle element, std::initializer_list<QPair<QString, QJsonValue>> more = {})
{
    QJsonObject arguments{{QStringLiteral("handle"), element.toJson()}};
    for (const auto &[key, value] : more)
        arguments.insert(key, value);
    return arguments;
}

} // namespace

QVariant HtmlEditor::elementAttribute(ElementHandle element, const QString &name)
{
    const EditorReply reply =
        call(EditorOperation::GetAttribute, elementArguments(element, {{QStringLiteral("name"), name}}));
    return reply.value.isString() ? QVariant(reply.value.toString()) : QVariant();
}

bool HtmlEditor::setElementAttribute(ElementHandle element, const QString &name, const QString &value)
{
    return callSucceeds(EditorOperation::SetAttribute,
                        elementArguments(element, {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}}));
}

bool HtmlEditor::removeElementAttribute(ElementHandle element, const QString &name)
{
    return callSucceeds(EditorOperation::RemoveAttribute, elementArguments(element, {{QStringLiteral("name"), name}}));
}

bool HtmlEditor::updateElementAttributes(ElementHandle element, const QStringList &remove,
                                         const QList<QPair<QString, QString>> &set)
{
    QJsonArray pairs;
    for (const auto &[name, value] : set)
        pairs.append(QJsonArray{name, value});
    return callSucceeds(EditorOperation::UpdateAttributes,
                        elementArguments(element, {{QStringLiteral("remove"), QJsonArray::fromStringList(remove)},
                                                   {QStringLiteral("set"), pairs}}));
}

bool HtmlEditor::pasteHtml(const QString &html)
{
    return callSucceeds(EditorOperation::PasteHtml, QJsonObject{{QStringLiteral("html"), html}});
}

bool HtmlEditor::selectElement(ElementHandle element)
{
    m_view->setFocus();
    return callSucceeds(EditorOperation::SelectElement, elementArguments(element));
}

bool HtmlEditor::selectSentenceAt(int offset)
{
    return callSucceeds(EditorOperation::SelectSentenceAt, QJsonObject{{QStringLiteral("offset"), offset}});
}

bool HtmlEditor::findText(const QString &text, bool matchCase, bool wholeWord, bool backwards)
{
    return callSucceeds(EditorOperation::Find, QJsonObject{{QStringLiteral("text"), text},
                                                           {QStringLiteral("matchCase"), matchCase},
                                                           {QStringLiteral("wholeWord"), wholeWord},
                                                           {QStringLiteral("backwards"), backwards}});
}

QJsonObject HtmlEditor::linkAtSelection() { return call(EditorOperation::LinkAtSelection).value.toObject(); }

QString HtmlEditor::selectedText() { return call(EditorOperation::SelectedText).value.toString(); }

bool HtmlEditor::selectText(int start, int end)
{
    return callSucceeds(EditorOperation::SelectText,
                        QJsonObject{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}});
}

bool HtmlEditor::selectCells(int fromRow, int fromColumn, int toRow, int toColumn)
{
    return callSucceeds(EditorOperation::SelectCells,
                        QJsonObject{{QStringLiteral("fromRow"), fromRow}, {QStringLiteral("fromColumn"), fromColumn},
                                    {QStringLiteral("toRow"), toRow}, {QStringLiteral("toColumn"), toColumn}});
}

// The page commands of the protocol table come with every state push, so asking about them
// costs no round trip; the page is asked about any other.
bool HtmlEditor::queryCommandEnabled(const QString &command)
{
    if (!layerReady() || m_busy)
        return false;
    if (!EditorProtocol::pageCommand(command).isEmpty())
        return m_state.pageCommand(command).enabled;
    if (m_browseMode)
        return false;
    const EditorReply reply = call(EditorOperation::QueryCommandEnabled, QJsonObject{{QStringLiteral("command"), command}});
    return reply.isAnswered() && reply.value.toBool();
}

QVariant HtmlEditor::queryCommandValue(const QString &command)
{
    if (layerReady() && !m_busy && !EditorProtocol::pageCommand(command).isEmpty())
        return m_state.pageCommand(command).value;
    return call(EditorOperation::QueryCommandValue, QJsonObject{{QStringLiteral("command"), command}})
        .value.toVariant();
}

bool HtmlEditor::pageExecCommand(const QString &command, bool showUi, const QVariant &value)
{
    const QString identifier = EditorProtocol::pageCommand(command);
    if (EditorProtocol::behaviourSwitches().contains(identifier)) {
        // A switch is the editor's, not one page's: a page still loading gets it when ready.
        m_behaviour.insert(identifier, !value.isValid() || value.isNull() || value.toBool());
        if (!layerReady())
            return true;
    }
    QJsonObject arguments{{QStringLiteral("command"), command}, {QStringLiteral("showUi"), showUi}};
    if (value.isValid())
        arguments.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    return callSucceeds(EditorOperation::PageExecCommand, arguments);
}

QJsonObject HtmlEditor::pageProperties() { return call(EditorOperation::PageProperties).value.toObject(); }

bool HtmlEditor::setPageProperties(const QJsonObject &properties)
{
    return callSucceeds(EditorOperation::SetPageProperties, properties);
}

bool HtmlEditor::printTo(QPrinter *printer)
{
    QEventLoop loop;
    bool printed = false;
    connect(m_view, &QWebEngineView::printFinished, &loop, [&](bool ok) {
        printed = ok;
        loop.quit();
    });
    m_view->print(printer);
    loop.exec();
    return printed;
}

bool HtmlEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { send(EditorOperation::RefreshState); });
    return QWidget::eventFilter(watched, event);
}

} // namespace tesmyr
