#include "documents/DocumentFiles.h"

#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentDialogs.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/MarkupAddresses.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryStore.h"
#include "documents/TextFileCodec.h"
#include "documents/ViewSwitcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <future>
#include <optional>

namespace tesmyr {

namespace {

const QString plainTextLexer = QStringLiteral("Text");

// The format to fall back to when a document's own encoding cannot be written.
TextFormat utf8Format(TextFormat format)
{
    format.encoding = QByteArrayLiteral("UTF-8");
    format.byteOrderMark = false;
    return format;
}

} // namespace

DocumentFiles::DocumentFiles(DocumentHost *host, DocumentRegistry *registry, ViewSwitcher *views,
                             DocumentDialogs *dialogs, QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry), m_views(views), m_dialogs(dialogs),
      m_store(std::make_unique<RecoveryStore>())
{
    m_keeper = new RecoveryKeeper(registry, m_store.get(), this);
    connect(m_keeper, &RecoveryKeeper::copyFailed, this,
            [this](const QString &text) { m_dialogs->note(text); });
    connect(registry, &DocumentRegistry::windowCreated, this, [this](DocumentWindow *window) {
        const QPointer<DocumentWindow> guard(window);
        connect(window->htmlEditor(), &HtmlEditor::pageLost, this, [this, guard](const QString &reason) {
            Document *document = guard ? m_registry->documentOf(guard) : nullptr;
            if (!document)
                return;
            // Pages share their process: the pages one ending took are shown again together,
            // with one message.
            m_lostPages.append({document, reason});
            if (m_lostPages.size() == 1)
                QMetaObject::invokeMethod(this, &DocumentFiles::recoverLostPages, Qt::QueuedConnection);
        });
    });
    connect(registry, &DocumentRegistry::documentRemoved, this,
            [this](Document *document) { m_pageLostAt.remove(document->number()); });
}

void DocumentFiles::recoverLostPages()
{
    if (m_pageWaits > 0)
        return;
    // A page shown again may take the focus, and with it the activation, from the document
    // the user was in.
    const int current = m_registry->currentDocument();
    QStringList texts;
    for (const auto &[document, reason] : std::exchange(m_lostPages, {}))
        if (document)
            texts << recoverLostPage(document, reason);
    if (m_registry->contains(current) && m_registry->currentDocument() != current) {
        if (DocumentWindow *window = m_registry->window(current))
            m_host->documentArea()->setActiveSubWindow(window);
        m_registry->setCurrentDocument(current);
    }
    texts.removeAll(QString());
    if (!texts.isEmpty())
        m_dialogs->tell(texts.join(QStringLiteral("\n\n")));
}

QString DocumentFiles::recoverLostPage(Document *document, const QString &reason)
{
    QPointer<Document> guard(document);
    DocumentWindow *window = document->window();
    if (!window)
        return QString();
    const int number = document->number();
    const bool inSource = document->view() == ViewMode::Html;
    bool fromCopy = false;
    if (!inSource) {
        // The newest text kept: the recovery copy of the edits (at most a few seconds old),
        // else the markup the document was loaded or saved with.
        QString text = document->markup();
        if (document->isModified()) {
            if (const auto copy = m_store->read(m_keeper->copyId(number))) {
                text = copy->text;
                fromCopy = true;
            }
        }
        const bool modified = document->isModified();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const bool again = m_pageLostAt.contains(number) && now - m_pageLostAt.value(number) < 60000;
        m_pageLostAt.insert(number, now);
        document->setMarkup(text);
        // A page that took its process down while it loaded would do it again.
        if (again || window->htmlEditor()->lostWhileLoading()) {
            // This page takes its process down: it stays editable as source.
            showSourceOnly(document, text);
        } else {
            // A page's view coming back takes the keyboard, even while a message has the
            // window's; once the window is active again, that would put the user in this
            // document. Only the document the user is in may have it.
            QWidget *view = window->htmlEditor()->view();
            const bool background = m_registry->currentDocument() != number;
            if (background)
                view->setEnabled(false);
            window->htmlEditor()->setDocumentHtml(text);
            window->htmlEditor()->waitUntilLoaded();
            if (background && guard)
                view->setEnabled(true);
            // Not taken this time (the copy nests deeper than the page did): kept as source.
            if (guard && window->htmlEditor()->loadGivenUp())
                showSourceOnly(document, text);
        }
        if (!guard)
            return QString();
        document->setModified(modified);
        // Another document's page may have gone with the same process; the buttons show the
        // current one's views.
        if (m_registry->currentDocument() == number)
            m_registry->reportViews(number);
        m_host->refreshCommands();
    }
    return pageLostText(document->name(), reason, fromCopy, inSource || document->view() == ViewMode::Html);
}

DocumentFiles::~DocumentFiles() = default;

void DocumentFiles::createNewDoc()
{
    m_registry->loadNewDoc();
    if (DocumentWindow *document = m_host->activeDocument())
        document->htmlEditor()->waitUntilReady(ViewSwitcher::busyTimeoutMs);
}

void DocumentFiles::openDocFromDisk()
{
    openExistingFile(m_dialogs->choosePath(DocumentDialogs::PathPurpose::Open, QString()));
}

DocumentWindow *DocumentFiles::openExistingFile(const QString &path)
{
    if (!DocumentFile::fileExists(path))
        return nullptr;
    return loadDocumentFile(path);
}

DocumentWindow *DocumentFiles::loadDocumentFile(const QString &path)
{
    HostProgress progress(m_host, openingText(QFileInfo(path).fileName()));
    const DocumentFile::ReadResult file = DocumentFile::read(path);
    if (!file.ok()) {
        m_dialogs->tell(openErrorText(path, file.error));
        return nullptr;
    }
    m_host->disableToolbar();
    DocumentWindow *window = m_registry->loadOpenDoc(path);
    Document *document = m_registry->documentOf(window);
    if (!document)
        return nullptr;
    document->setFile(DocumentFile::kindOf(path), file.format,
                      QFileInfo(path).absoluteFilePath(), file.stamp);
    settleStampLater(document);
    putText(document, file.text, ViewMode::Normal, progress);
    return window;
}

void DocumentFiles::putText(Document *document, const QString &text, ViewMode mode, HostProgress &progress)
{
    QPointer<DocumentWindow> window = document->window();
    document->setMarkup(text);
    if (document->kind() == DocumentKind::Text) {
        window->sourceEditor()->setLexerName(plainTextLexer);
        showSourceOnly(document, text);
        return;
    }
    HtmlEditor *html = window->htmlEditor();
    html->setDocumentFile(document->filePath());
    const auto reporting = connect(html, &HtmlEditor::loadProgress, this, [&progress](int percent) {
        progress.report(percent);
    });
    html->setDocumentHtml(text);
    ++m_pageWaits;
    html->waitUntilLoaded();
    --m_pageWaits;
    disconnect(reporting);
    const auto recoverAfter = qScopeGuard([this] {
        if (!m_pageWaits && !m_lostPages.isEmpty())
            QMetaObject::invokeMethod(this, &DocumentFiles::recoverLostPages, Qt::QueuedConnection);
    });
    if (!window)
        return;
    if (html->isBusy())
        html->abandonLoad();
    if (html->loadGivenUp()) {
        // The file stays as it is; its text is all there in the source view, which needs no
        // page process.
        showSourceOnly(document, text);
        progress.end();
        m_dialogs->tell(givenUpText(document->name(), *html));
        return;
    }
    window->editPage();
    if (mode == ViewMode::Html)
        showSourceOnly(document, text);
}

void DocumentFiles::showSourceOnly(Document *document, const QString &text)
{
    DocumentWindow *window = document->window();
    SourceEditor *source = window->sourceEditor();
    source->setText(text);
    document->setView(ViewMode::Html);
    window->htmlEditor()->hide();
    source->show();
    m_registry->reportViews(document->number());
}

bool DocumentFiles::saveDocument(bool promptUser)
{
    QPointer<Document> document = m_registry->current();
    if (!document || !document->window())
        return false;
    std::optional<HostProgress> progress(std::in_place, m_host, savingText(document->name()));
    // The file is looked at while the page hands over its text.
    DiskCheck diskCheck = !promptUser && !document->filePath().isEmpty() ? startDiskCheck(document) : DiskCheck{};
    const std::optional<QString> text = textToSave(document);
    // Questions a save may ask come without the busy pointer; the write shows it again.
    progress.reset();
    if (!document || !document->window())
        return false;
    m_host->disableToolbar();
    bool saved = false;
    if (!text)
        m_dialogs->tell(
            saveErrorText(document->name(),
                          QStringLiteral("The visual editor did not hand over the page.")));
    else
        saved = writeDocument(document, *text, promptUser, std::move(diskCheck));
    if (document)
        restoreDocumentButtons(document);
    return saved;
}

bool DocumentFiles::saveAll()
{
    const int current = m_registry->currentDocument();
    bool all = true;
    QList<QPointer<Document>> documents;
    for (Document *document : m_registry->documents())
        documents << document;
    std::sort(documents.begin(), documents.end(),
              [](const QPointer<Document> &a, const QPointer<Document> &b) { return a->number() < b->number(); });
    for (const QPointer<Document> &document : documents) {
        if (!document || !document->isModified())
            continue;
        m_registry->setCurrentDocument(document->number());
        all = saveDocument(false) && all;
    }
    if (m_registry->contains(current))
        m_registry->setCurrentDocument(current);
    return all;
}

std::optional<QString> DocumentFiles::textToSave(Document *document)
{
    // Markup typed in the source view is saved as typed; the visual page only once it was
    // edited there.
    const bool asked = document->kind() == DocumentKind::Page &&
                       document->view() != ViewMode::Html && document->pageEdited();
    const QString text = document->currentMarkup(ViewSwitcher::busyTimeoutMs);
    // A page always serializes to something; nothing means the editor did not answer, and an
    // empty file must not replace the user's page.
    if (asked && text.isEmpty())
        return std::nullopt;
    return text;
}

DocumentFiles::DiskCheck DocumentFiles::startDiskCheck(Document *document)
{
    DiskCheck check;
    check.stamp = document->stamp();
    check.seen = DocumentFile::status(document->filePath());
    check.changed = std::async(std::launch::async, [path = document->filePath(), stamp = check.stamp] {
        QByteArray read;
        const bool changed = DocumentFile::changedSince(path, stamp, &read);
        return std::make_pair(changed, read);
    });
    return check;
}

bool DocumentFiles::writeDocument(Document *document, const QString &text, bool promptUser, DiskCheck diskCheck)
{
    QString target = document->filePath();
    if (promptUser || target.isEmpty()) {
        const QString chosen =
            m_dialogs->choosePath(DocumentDialogs::PathPurpose::Save, document->name());
        if (chosen.isEmpty())
            return false;
        target = QFileInfo(chosen).absoluteFilePath();
        // Another file of that name is not the document's to replace unasked.
        if (target != document->filePath() && QFileInfo(target).isFile() &&
            !m_dialogs->ask(replaceFileText(target)))
            return false;
    }
    // A folder where the file was is no change of the file's text: the save cannot go there.
    if (QFileInfo(target).isDir()) {
        m_dialogs->tell(saveErrorText(target, QStringLiteral("A folder of that name is in the way.")));
        return false;
    }
    // Whether another program changed the file may take reading it whole: that runs on a
    // worker while the text is encoded, and is asked about first all the same.
    if (target != document->filePath() || !diskCheck.changed.valid() ||
        !diskCheck.stamp.sameFile(document->stamp()))
        diskCheck = target == document->filePath() ? startDiskCheck(document) : DiskCheck{};

    TextFormat format = document->format();
    const bool knownEncoding = TextFileCodec::isAvailable(format.encoding);
    if (!knownEncoding)
        format = utf8Format(format);
    const bool page = document->kind() == DocumentKind::Page;
    // A page never saved before takes its folder now: the files it names near there are
    // written relative to it, as the page will find them once published with them. The page
    // in the editor keeps the addresses it shows its pictures by.
    const QString pageText = page && document->filePath().isEmpty() ? MarkupAddresses::relativeToFile(text, target) : text;
    QString written = pageText;
    if (page) {
        format = TextFileCodec::formatForSave(format, TextFileCodec::declaredHtmlCharset(pageText));
        // Markup as it was read keeps its own line breaks, mixed ones too; new markup takes
        // the file's kind.
        if (pageText != document->markup())
            written = TextFileCodec::withLineEnding(pageText, format.lineEnding);
    }
    using Policy = TextFileCodec::Unencodable;
    std::optional<HostProgress> encoding(std::in_place, m_host, savingText(target));
    TextFileCodec::Encoded encoded =
        TextFileCodec::encode(written, format, page ? Policy::CharacterReference : Policy::Refuse);
    encoding.reset();
    QByteArray onDisk;
    bool changedBefore = false;
    if (diskCheck.changed.valid()) {
        std::tie(changedBefore, onDisk) = diskCheck.changed.get();
        // The look began before the page handed over its text; a write since is looked at again.
        if (!changedBefore && !DocumentFile::status(target).sameFile(diskCheck.seen)) {
            onDisk.clear();
            changedBefore = DocumentFile::changedSince(target, document->stamp(), &onDisk);
        }
    }
    if (changedBefore && !m_dialogs->ask(changedOnDiskText(target)))
        return false;
    if (!knownEncoding)
        m_dialogs->note(unknownEncodingText(target, document->format().encoding));
    if (!encoded.error.isEmpty()) {
        m_dialogs->tell(saveErrorText(target, encoded.error));
        return false;
    }
    if (!encoded.ok()) {
        if (!m_dialogs->ask(unencodableText(target, format.encoding, encoded.unencodable)))
            return false;
        format = utf8Format(format);
        encoded = TextFileCodec::encode(written, format, Policy::Refuse);
        if (!encoded.ok()) {
            m_dialogs->tell(saveErrorText(target, encoded.error));
            return false;
        }
    }
    // The file held the stamp's bytes: when the same bytes are written again (a save without
    // a change), the stamp's digest is theirs.
    const bool rewritten = !changedBefore && !onDisk.isEmpty() && onDisk == encoded.bytes;
    FileStamp stamp;
    const QString error = [&] {
        const HostProgress progress(m_host, savingText(target));
        return DocumentFile::write(target, encoded.bytes, &stamp, rewritten ? document->stamp().digest() : QByteArray());
    }();
    if (!error.isEmpty()) {
        m_dialogs->tell(saveErrorText(target, error));
        return false;
    }
    document->setSaved(target, format, stamp);
    settleStampLater(document);
    // What is on disk now is the markup, character references and line breaks included.
    document->setMarkup(encoded.exact ? written : TextFileCodec::decode(encoded.bytes, format.encoding).text);
    if (DocumentWindow *window = document->window(); window && page)
        window->htmlEditor()->setDocumentFile(target);
    return true;
}

void DocumentFiles::settleStampLater(Document *document)
{
    const FileStamp stamp = document->stamp();
    if (!stamp.isKnown() || stamp.settled)
        return;
    const QPointer<Document> guard(document);
    QTimer::singleShot(DocumentFile::msUntilSettling(stamp), this, [this, guard, stamp] {
        if (!guard || !guard->stamp().sameFile(stamp))
            return;
        QThreadPool::globalInstance()->start([guard, stamp, path = guard->filePath()] {
            const std::optional<FileStamp> settled = DocumentFile::settle(path, stamp);
            if (settled)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, settled] {
                    if (guard)
                        guard->settleStamp(*settled);
                });
        });
    });
}

void DocumentFiles::restoreDocumentButtons(Document *document)
{
    DocumentWindow *window = document->window();
    if (!window)
        return;
    window->enableDocumentButtons();
    m_registry->reportViews(document->number());
    m_host->refreshCommands();
}

void DocumentFiles::reopenRecoveredDocuments()
{
    QStringList unrestored;
    const QList<RecoveryEntry> entries = m_store->adoptEndedSessions(&unrestored);
    if (!unrestored.isEmpty())
        m_dialogs->tell(unrestored.join(QLatin1Char('\n')));
    int restored = 0;
    // One note for all: each would write over the one before it.
    QStringList notes;
    for (RecoveryEntry entry : entries) {
        if (!TextFileCodec::isAvailable(entry.format.encoding)) {
            notes << unknownEncodingText(entry.name, entry.format.encoding);
            entry.format = utf8Format(entry.format);
        }
        // A page never saved has no name of its own to keep: it comes back as a new page.
        DocumentWindow *window = entry.filePath.isEmpty() ? m_registry->loadNewDoc()
                                                          : m_registry->loadOpenDoc(entry.name);
        Document *document = m_registry->documentOf(window);
        if (!document)
            continue;
        document->setFile(entry.kind, entry.format, entry.filePath, entry.stamp);
        HostProgress progress(m_host, openingText(entry.name));
        putText(document, entry.text, viewModeFromText(entry.mode), progress);
        if (entry.windowState >= 0)
            window->applyStateNumber(entry.windowState);
        m_keeper->adopt(document->number(), entry.id);
        document->setModified(true);
        ++restored;
    }
    if (restored)
        notes.prepend(restoredText(restored));
    if (!notes.isEmpty())
        m_dialogs->note(notes.join(QLatin1Char(' ')));
}

bool DocumentFiles::confirmClose(Document *document)
{
    if (!document || !document->isModified())
        return true;
    switch (m_dialogs->askToSave(saveChangesText(document->name()))) {
    case DocumentDialogs::SaveChoice::Save:
        m_registry->setCurrentDocument(document->number());
        return saveDocument(false);
    case DocumentDialogs::SaveChoice::DontSave:
        // Let go for good: the recovery copy goes with the changes.
        document->setModified(false);
        return true;
    case DocumentDialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

QString DocumentFiles::restoredText(int count)
{
    return count == 1 ? QStringLiteral("1 document with unsaved changes was restored.")
                      : QStringLiteral("%1 documents with unsaved changes were restored.").arg(count);
}

QString DocumentFiles::saveChangesText(const QString &name)
{
    return QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(name);
}

QString DocumentFiles::replaceFileText(const QString &path)
{
    return QStringLiteral("\"%1\" already exists.\nDo you want to replace it?").arg(path);
}

QString DocumentFiles::openingText(const QString &name)
{
    return QStringLiteral("Opening %1").arg(name);
}

QString DocumentFiles::savingText(const QString &name)
{
    return QStringLiteral("Saving %1").arg(QFileInfo(name).fileName());
}

QString DocumentFiles::openErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not open \"%1\".\n%2").arg(path, reason);
}

QString DocumentFiles::givenUpText(const QString &name, const HtmlEditor &html)
{
    const QString why =
        html.pageTooDeep()
            ? QStringLiteral("\"%1\" nests its elements more than %2 levels deep, more than the visual editor "
                             "can lay out in reasonable time.")
                  .arg(name)
                  .arg(HtmlEditor::maxNesting)
        : html.pageTooLarge()
            ? QStringLiteral("\"%1\" is too large for the visual editor: its page took more than %2 MB of memory "
                             "while it loaded.")
                  .arg(name)
                  .arg(HtmlEditor::rendererMemoryLimit() / (1024 * 1024))
            : QStringLiteral("The visual editor could not show \"%1\" within %2 seconds.")
                  .arg(name)
                  .arg(html.loadWaitMs() / 1000);
    return why + QStringLiteral(" It is open in the HTML view, where it can be edited and saved; the file was not "
                                "changed.");
}

QString DocumentFiles::pageLostText(const QString &name, const QString &reason, bool fromCopy, bool inSource)
{
    QString text = QStringLiteral("The visual editor of \"%1\" stopped working: %2.").arg(name, reason);
    if (inSource && !fromCopy)
        return text + QStringLiteral(" The page is open in the HTML view, where nothing was lost.");
    text += fromCopy ? QStringLiteral(" The page was shown again from its recovery copy; changes of the last few "
                                      "seconds before that may be missing.")
                     : QStringLiteral(" The page was shown again as it was last opened or saved.");
    if (inSource)
        text += QStringLiteral(" It is open in the HTML view, since the visual editor failed on it twice.");
    return text;
}

QString DocumentFiles::saveErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not save \"%1\".\n%2\nThe file on disk was not changed.")
        .arg(path, reason);
}

QString DocumentFiles::changedOnDiskText(const QString &path)
{
    return QStringLiteral(
               "\"%1\" was changed by another program since it was opened or saved here.\n"
               "Replace it with this version?")
        .arg(path);
}

QString DocumentFiles::unknownEncodingText(const QString &name, const QByteArray &encoding)
{
    return QStringLiteral("\"%1\": the encoding \"%2\" is not known here; it will be saved as "
                          "UTF-8.")
        .arg(name, QString::fromLatin1(encoding));
}

QString DocumentFiles::unencodableText(const QString &path, const QByteArray &encoding,
                                       const QString &characters)
{
    return QStringLiteral("\"%1\" is stored as %2, which cannot hold these characters: %3\n"
                          "Save it as UTF-8 instead?")
        .arg(path, QString::fromLatin1(encoding), characters);
}

} // namespace tesmyr
