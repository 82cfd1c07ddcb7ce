#include "documents/Document.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentWindow.h"
#include "documents/MarkupSplice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>

namespace tesmyr {

Document::Document(int number, const QString &name, DocumentWindow *window, QObject *parent)
    : QObject(parent), m_number(number), m_name(name), m_window(window)
{
    watchEditors();
}

void Document::watchEditors()
{
    if (!m_window)
        return;
    connect(m_window->htmlEditor(), &HtmlEditor::contentChanged, this, [this] {
        // Undone back to the markup: the file holds the page again.
        if (m_view == ViewMode::Normal && m_window && m_window->htmlEditor()->state().pristine) {
            m_pageEdited = false;
            setModified(false);
            emit contentChanged();
            return;
        }
        m_pageEdited = true;
        prepareSplice();
        onContentChanged();
    });
    // Loading text into the source editor leaves it unmodified; only the user's edits count,
    // and only in the source view, where its text is the document's.
    QPointer<SourceEditor> source = m_window->sourceEditor();
    const auto sourceEdited = [this, source] {
        if (source && source->isModified() && m_view == ViewMode::Html)
            onContentChanged();
    };
    connect(source, &SourceEditor::textChanged, this, sourceEdited);
    // Replacing the whole text reports "modified" for a moment before it settles unmodified;
    // by the time a queued call runs, only a real edit still reads as one.
    connect(source, &SourceEditor::modificationChanged, this, sourceEdited, Qt::QueuedConnection);
}

void Document::onContentChanged()
{
    setModified(true);
    emit contentChanged();
}

QString Document::caption() const
{
    return m_modified ? m_name + modifiedMark : m_name;
}

void Document::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void Document::setFile(DocumentKind kind, const TextFormat &format, const QString &filePath,
                       const FileStamp &stamp)
{
    const bool kindChange = kind != m_kind;
    m_kind = kind;
    m_format = format;
    m_filePath = filePath;
    m_stamp = stamp;
    setModified(false);
    if (kindChange)
        emit kindChanged();
}

void Document::setSaved(const QString &filePath, const TextFormat &format, const FileStamp &stamp)
{
    m_filePath = filePath;
    m_format = format;
    m_stamp = stamp;
    setName(filePath);
    setModified(false);
}

void Document::settleStamp(const FileStamp &settled)
{
    if (m_stamp.sameFile(settled) && m_stamp.digest() == settled.digest())
        m_stamp.settled = settled.settled;
}

void Document::setView(ViewMode view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged(view);
}

void Document::setMarkup(const QString &markup)
{
    // Saved unchanged: the parse made of it still holds. A long page's parse takes a good
    // part of the time it took to make to free as well, so the old one is let go on a worker.
    if (markup != m_markup || m_kind != DocumentKind::Page)
        QThreadPool::globalInstance()->start([old = std::exchange(m_parsed, {})] {});
    m_markup = markup;
    m_pageEdited = false;
    // A long page's parse takes long enough to be felt by the first save after an edit: it is
    // made now, while the page loads. Not for the longest, whose parse holds too much memory
    // to keep for a page that may never be edited.
    if (m_kind == DocumentKind::Page && markup.size() >= parseAheadFrom && markup.size() <= parseAheadTo)
        prepareSplice();
    // Changes of the page count from here on.
    if (m_window)
        m_window->htmlEditor()->markupTaken();
}

void Document::followPage()
{
    m_markup.clear();
    m_parsed = {};
    m_pageEdited = true;
}

QString Document::visualMarkup(int timeoutMs)
{
    if (!m_pageEdited)
        return m_markup;
    if (!m_window)
        return QString();
    HtmlEditor *html = m_window->htmlEditor();
    // Only the elements the edits changed are written afresh; every other byte is the user's.
    // Counted while the editor is asked: what runs meanwhile (a recovery copy's timer) sees it.
    struct Taking {
        QPointer<Document> document;
        explicit Taking(Document *d) : document(d) { ++d->m_takingMarkup; }
        ~Taking() { if (document) --document->m_takingMarkup; }
    } taking(this);
    if (!m_markup.isEmpty()) {
        const EditorReply reply = html->changedRegions(timeoutMs);
        if (!taking.document)
            return QString();
        // A page too busy to list its changes in time is busier still for the whole of it;
        // asking anyway would only queue a long serialization behind the user's typing.
        if (reply.status == EditorReply::TimedOut)
            return QString();
        const QJsonObject changes = reply.value.toObject();
        if (changes.value(QStringLiteral("pristine")).toBool())
            return m_markup;
        if (changes.contains(QStringLiteral("regions")) && !m_markup.isEmpty()) {
            prepareSplice();
            std::shared_ptr<const MarkupSplice::Parsed> parsed;
            try {
                parsed = m_parsed.get();
            } catch (const std::exception &) {
                // Out of memory for the parse: the page is serialized whole instead.
            }
            if (parsed)
                if (const auto spliced =
                        MarkupSplice::apply(*parsed, changes.value(QStringLiteral("regions")).toArray()))
                    return *spliced;
        }
    }
    return html->documentHtml(timeoutMs);
}

bool Document::isSpliceReady()
{
    if (!m_pageEdited || m_markup.isEmpty() || m_kind == DocumentKind::Text || m_view == ViewMode::Html)
        return true;
    prepareSplice();
    return m_parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Document::prepareSplice()
{
    if (m_parsed.valid() || m_markup.isEmpty())
        return;
    auto promise = std::make_shared<std::promise<std::shared_ptr<const MarkupSplice::Parsed>>>();
    m_parsed = promise->get_future().share();
    QThreadPool::globalInstance()->start([promise, markup = m_markup] {
        try {
            promise->set_value(MarkupSplice::parse(markup));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

QString Document::currentMarkup(int timeoutMs)
{
    if (!m_window)
        return QString();
    if (m_kind == DocumentKind::Text || m_view == ViewMode::Html)
        return m_window->sourceEditor()->text();
    return visualMarkup(timeoutMs);
}

void Document::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

} // namespace tesmyr
