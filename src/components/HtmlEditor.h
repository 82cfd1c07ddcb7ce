#pragma once

#include <tuple>

#include "components/EditCommand.h"
#include "components/EditorChannel.h"
#include "components/EditorState.h"
#include "components/ElementHandle.h"
#include "components/ElementOutline.h"

#include <QHash>
#include <QPointer>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <optional>

class QPrinter;
class QWebChannel;
class QTimer;
class QWebEngineView;

namespace tesmyr {

class EditorPage;
class KeyPacer;
class CellRangeOverlay;
class DetailsOverlay;
class SelectionFrame;

// The visual editor of a document: a web view whose page is edited by our own layer in the
// page's isolated script world. Page scripts never run here. The layer pushes the state the
// toolbars need with every change, so queryStatus answers without asking the page.
class HtmlEditor : public QWidget
{
    Q_OBJECT
public:
    explicit HtmlEditor(QWidget *parent = nullptr);
    ~HtmlEditor() override;

    // Starts an editor on `html` before any window wants one, so that the engine starts its
    // process and loads the page while the program builds its windows. The next takePrepared()
    // hands it over; its first setDocumentHtml() with the same text keeps the page.
    static void prepare(const QString &html);
    // The prepared editor, now a child of `parent`; nullptr when there is none.
    static HtmlEditor *takePrepared(QWidget *parent);

    // --- Commands -------------------------------------------------------------------------
    int queryStatus(int code) const;
    // Runs a command on the selection; GET commands return their value (font name, size,
    // block format, colour text, the list of block format names). InsertTable takes an
    // InsertTableParam::toVariant(); what it leaves out or empty is the parameter's default.
    QVariant execCommand(int code, int option = EditCommand::DontPromptUser, const QVariant &argument = {});

    // --- The page -------------------------------------------------------------------------
    // Replaces the page; documentComplete follows when it is ready.
    void setDocumentHtml(const QString &html);
    // Serializes the page. Waits for the page's answer (processing events) at most `timeoutMs`.
    QString documentHtml(int timeoutMs = 30000);
    // What changed in the page since its markup was last taken (its load, or markupTaken()):
    // {pristine: true}, {whole: true}, or {regions: [{indices, names, children | attributes}]}
    // with each changed element's path of element-child indices from the root element, as the
    // answer's value.
    EditorReply changedRegions(int timeoutMs = 30000);

    // While one lives, the failures of what it asks the page are not said to the user: for
    // background work that tries again by itself.
    class QuietRequests
    {
    public:
        explicit QuietRequests(HtmlEditor *editor);
        ~QuietRequests();
        QuietRequests(const QuietRequests &) = delete;
        QuietRequests &operator=(const QuietRequests &) = delete;

    private:
        QPointer<EditorChannel> m_channel;
        bool m_was = false;
    };
    // The page as it is now is the document's markup: later changes count from here.
    void markupTaken();
    // The file the page belongs to; relative addresses in it resolve against its folder.
    void setDocumentFile(const QString &filePath);
    QString documentFile() const { return m_documentFile; }
    // Where the page's relative addresses lead from: the page's file, the web address it was
    // loaded from, or for a page never saved a file in the home folder.
    QUrl pageAddress() const;
    void loadUrl(const QUrl &url);
    bool isBusy() const { return m_busy; }
    // How often keys waited the pacer's stall time for the page to count one (see KeyPacer).
    int keyStalls() const;
    // Some editor's page is loading. The pages share one process, which answers no other
    // page while it parses and lays out a long one.
    static bool anyLoading();
    // A page is loaded and its editing layer answers (not while loading, nor after its process
    // ended).
    bool isReady() const { return !m_busy && layerReady(); }
    // Which page the editor shows: every page loaded, in any editor, has a number of its own.
    // Handles from one page never reach elements of another.
    qint64 pageNumber() const { return m_pageNumber; }
    // The last page load ended without a page (address refused, not found, stopped).
    bool loadFailed() const { return m_loadFailed; }
    // Waits until the page is loaded and the editing layer has answered.
    bool waitUntilReady(int timeoutMs = 30000);
    // The same, for as long as a page of the size being loaded may take: the engine's parse and
    // the layer's first walk grow with the page, and an open that gave up before them would
    // hand over a page that cannot be edited yet. A process that ends stops the wait at once.
    bool waitUntilLoaded();
    // How long waitUntilLoaded() waits for the page being loaded.
    int loadWaitMs() const;
    // The last load was given up because its page outgrew what the page's process can hold
    // (the engine would end the process, and every page in it, a little later).
    bool pageTooLarge() const { return m_tooLarge; }
    // The last page was not loaded at all: it nests its elements deeper than the engine lays
    // out in reasonable time.
    bool pageTooDeep() const { return m_tooDeep; }
    // How deep a page may nest its elements to be loaded.
    static constexpr qsizetype maxNesting = 12000;
    // The last load was given up (too large, too deep, or past its wait): no page is shown.
    bool loadGivenUp() const { return m_givenUp; }
    // Gives up the page still loading, ending the page process that works on it (other
    // editors' pages in it are lost and shown again as after a crash); documentComplete comes
    // at once.
    void abandonLoad();
    // The page's process ended while it was loading this editor's page.
    bool lostWhileLoading() const { return m_lostWhileLoading; }
    // The memory a page's process may take before a page still loading is given up, in bytes:
    // from the machine's memory, unless set (0 sets it back).
    static qint64 rendererMemoryLimit();
    static void setRendererMemoryLimit(qint64 bytes);
    // Caps how long an open waits for its page (0: no cap).
    static void setLoadWaitLimit(int ms);

    bool browseMode() const { return m_browseMode; }
    void setBrowseMode(bool on);
    // Draws the page again from what the editor holds now and reports its state afresh; the
    // page's content and its undo history stay as they are.
    void refresh();
    // The page came from a web address (not from text the editor was given).
    bool isFromAddress() const;
    // Loads the page again from its address; whatever was edited in it is gone.
    void reloadFromAddress();
    // Stops a page that is still loading.
    void stop();
    // Shows the print dialog, then prints; with a printer given, its page setup is kept.
    void printDocument(QPrinter *printer = nullptr);
    bool showScrollBars() const { return m_showScrollBars; }
    void setShowScrollBars(bool on);

    bool showBorders() const { return m_showBorders; }
    void setShowBorders(bool on);
    bool showDetails() const { return m_showDetails; }
    void setShowDetails(bool on);
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool on);
    int snapToGridX() const { return m_gridX; }
    void setSnapToGridX(int pixels);
    int snapToGridY() const { return m_gridY; }
    void setSnapToGridY(int pixels);

    // Inside a showContextMenu handler: the items to show (an empty text is a separator;
    // state 0 normal, 2 greyed).
    void setContextMenu(const QStringList &texts, const QList<int> &states);

    // --- Page operations ------------------------------------------------------------------
    // "None" (a caret), "Text" or "Control" (a selected image, form field or positioned block).
    QString selectionType() const;
    // Characters of page text before the selection start; 0 for a control selection.
    int caretOffset();
    // Outer HTML of the element holding the caret, or the common parent of the selected controls.
    // With a limit, the markup is cut after about that many characters and ends in "...".
    QString caretElementHtml(int limit = 0);
    // Elements are described as {handle, sourceIndex, tagName, attributes: [{name, value}]}:
    // the handle (ElementHandle::of) addresses the element in later operations, the source
    // index is its place in document order at the time of asking, for showing.
    // The element at the selection.
    QJsonObject elementAtSelection();
    // The element around the start of the selection (the selected control for a control
    // selection); empty without a selection.
    QJsonObject elementAtSelectionStart();
    // Every element, each with its `children`, from the root.
    QJsonObject elementTree();
    // The elements under each of `roots` (the whole page's when none is given) compactly, for
    // a tree of tens of thousands of them; attributes only when asked for. Nothing when the
    // page did not answer. Taking the whole page's starts watching its elements: from then on
    // elementsChanged() tells what changed, until unwatchElements() or another page.
    std::optional<ElementOutline> elementOutline(const QList<ElementHandle> &roots = {},
                                                 bool withAttributes = false);
    void unwatchElements();
    // The attribute's value; invalid when the element has none or is no longer in the page.
    QVariant elementAttribute(ElementHandle element, const QString &name);
    bool setElementAttribute(ElementHandle element, const QString &name, const QString &value);
    bool removeElementAttribute(ElementHandle element, const QString &name);
    // Removes and sets several attributes of one element as one undo step.
    bool updateElementAttributes(ElementHandle element, const QStringList &remove,
                                 const QList<QPair<QString, QString>> &set);
    // Replaces the selection with the HTML; refused (false) for a control selection.
    bool pasteHtml(const QString &html);
    // Focuses the element, scrolls it into view, selects its text and clicks it.
    bool selectElement(ElementHandle element);
    // Caret `offset` characters after the body start, selection extended to the sentence end.
    bool selectSentenceAt(int offset);
    // Where the caret stands in the page's tree: {path: [child indices from the root element,
    // as a parser counts them], offset: character in that text, or -1 for an element's start}.
    // Empty when there is no caret.
    QJsonObject caretPlace();
    // Puts the caret at such a place.
    bool setCaretPlace(const QJsonObject &place);
    // Selects the page text from character `start` to `end`, counted as caretOffset counts.
    bool selectText(int start, int end);
    // Selects the cell range of the table at the selection (the innermost one around its start)
    // from the cell at one slot of the table's grid to the cell at another, rows and columns
    // counted from 0 as the table's spans lay the cells out; table commands then act on it.
    // One cell puts the caret into it. False without a table there or a cell at both slots.
    bool selectCells(int fromRow, int fromColumn, int toRow, int toColumn);
    // Finds the next match from the selection on and selects it; false when there is none.
    bool findText(const QString &text, bool matchCase, bool wholeWord, bool backwards);
    // The link around the selection start: {href, target, title}, or empty.
    QJsonObject linkAtSelection();
    QString selectedText();
    bool queryCommandEnabled(const QString &command);
    QVariant queryCommandValue(const QString &command);
    bool pageExecCommand(const QString &command, bool showUi = false, const QVariant &value = {});
    // The page's title, "description", "keywords", "author", declared "charset" and the root
    // element's "lang" (empty texts for what the page does not hold).
    QJsonObject pageProperties();
    // Writes those that are given and differ into the head, as one undo step; an empty
    // description, keywords or author removes its element.
    bool setPageProperties(const QJsonObject &properties);
    // Prints the page onto `printer` and returns when it is done (a print preview paints at once).
    bool printTo(QPrinter *printer);

    // The state last pushed by the page (statuses, font, selection).
    const EditorState &state() const { return m_state; }
    // The web view, for the parts of the system that only place or focus it.
    QWidget *view() const;

signals:
    void documentComplete();
    // How much of the page loading now has arrived, 0 to 100.
    void loadProgress(int percent);
    // The page's content changed: an edit, an undo or a redo. Loading a page raises none.
    void contentChanged();
    void displayChanged();
    void showContextMenu(int x, int y);
    void contextMenuAction(int index);
    void mouseMoved(int clientX, int clientY);
    void clicked(int x, int y);
    void mouseReleased();
    // The page's elements changed while they are watched (see elementOutline). Every change
    // comes once, in order, unless a request went unanswered; `from` then tells of the gap.
    void elementsChanged(const tesmyr::ElementChanges &changes);
    // A request to the page failed or went unanswered; what the user asked for did not happen.
    void operationFailed(const QString &operation, const QString &reason);
    // The process that showed the page ended (crashed, killed, out of memory): the page and
    // whatever it held since the last look are gone, and nothing answers until a new load.
    void pageLost(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliverMouse(const QString &type, int x, int y);
    EditorReply call(EditorOperation operation, const QJsonObject &arguments = {}, int timeoutMs = 10000);
    // Whether the layer carried the operation out and answered true; a failure has been
    // reported by then, not just taken for a `false`.
    bool callSucceeds(EditorOperation operation, const QJsonObject &arguments);
    void send(EditorOperation operation, const QJsonObject &arguments = {});
    void onLayerReady(const QJsonObject &state, const QJsonObject &handlers);
    void acceptState(const QJsonObject &json);
    bool layerReady() const { return m_layer->isLayerReady(); }
    void applyViewOptions();
    void loadPage(const QUrl &url);
    void watchMemory();
    QString pagePath() const;
    // Lets go of the page this editor handed the engine itself (not of one from an address).
    void dropServedPage();
    // Takes the place of a load for a page the engine is not given: given up at once.
    void refusePage();
    bool servesOwnPage() const;
    // The menu at (x, y) in the view, below the engine's suggestions for a misspelled word.
    void onContextMenu(int x, int y, const QString &misspelled = {}, const QStringList &suggestions = {});
    void onEngineContextMenu(const QPoint &at);
    QVariant runDialogCommand(int code);

    QWebEngineView *m_view = nullptr;
    EditorPage *m_page = nullptr;
    QWebChannel *m_webChannel = nullptr;
    EditorChannel *m_layer = nullptr;
    SelectionFrame *m_frame = nullptr;
    DetailsOverlay *m_details = nullptr;
    CellRangeOverlay *m_cellRange = nullptr;
    QString m_host;
    QString m_documentFile;
    QUrl m_pageUrl;
    // The page prepare() started, until the editor is first asked for a page.
    QString m_preparedHtml;
    QString m_preparedPath;
    EditorState m_state;
    bool m_busy = false;
    bool m_loadFailed = false;
    // The size of the page being loaded, in bytes of its text (0 for a page from an address).
    qsizetype m_loadingBytes = 0;
    bool m_tooLarge = false;
    bool m_tooDeep = false;
    bool m_givenUp = false;
    bool m_lostWhileLoading = false;
    // This editor ended its page's process to give up a load.
    bool m_abandoned = false;
    // Looks at the page process's memory while a page loads.
    QTimer *m_memoryWatch = nullptr;
    // Holds keys while the page is behind with them.
    KeyPacer *m_keys = nullptr;
    // Requests waiting for their answers, one inside the other.
    int m_waiting = 0;
    // Mouse notifications that came while a request waited (type, x, y), for after it.
    QList<std::tuple<QString, int, int>> m_heldMouse;
    // Counts the page's content changes; the page restarts it with every load.
    qint64 m_contentVersion = 0;
    qint64 m_pageNumber = 0;
    bool m_browseMode = false;
    bool m_showBorders = false;
    bool m_showDetails = false;
    bool m_snapToGrid = false;
    bool m_showScrollBars = true;
    int m_gridX = 5;
    int m_gridY = 5;
    // The behaviour switches set so far (identifier -> on), for every page this editor loads.
    QHash<QString, bool> m_behaviour;
    QStringList m_menuTexts;
    QList<int> m_menuStates;
};

} // namespace tesmyr
