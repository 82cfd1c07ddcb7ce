#include "app/FileCommands.h"

#include "app/CommandToolbar.h"
#include "app/MainWindow.h"
#include "app/OpenUrlDialog.h"
#include "commands/CommandSet.h"
#include "commands/StandardCommands.h"
#include "commands/StateSync.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "documents/DialogPlacement.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentTracker.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryStore.h"
#include "documents/TextFileCodec.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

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

const QStringList &FileCommands::fileFilters()
{
    // "All Files" is "*" here: "*.*" would leave out every name without a dot.
    static const QStringList filters = {
        QStringLiteral("Web Pages (*.htm *.html *.shtml *.shtm *.stm *.asp *.aspx *.css)"),
        QStringLiteral("Text Files (*.txt)"),
        QStringLiteral("All Files (*)"),
    };
    return filters;
}

FileCommands::FileCommands(MainWindow *window)
    : QObject(window), m_window(window), m_store(std::make_unique<RecoveryStore>())
{
    m_tracker = new DocumentTracker(window, window->registry(), this);
    m_keeper = new RecoveryKeeper(window->registry(), m_tracker, m_store.get(), this);
    connect(m_keeper, &RecoveryKeeper::copyFailed, window, &MainWindow::showNote);
    for (const char *key : {"New", "Open", "Save", "SaveAs", "Download"}) {
        const QString id = QString::fromLatin1(key);
        window->commands()->setHandler(id, [this, id] { runToolbarAction(id); });
    }
}

FileCommands::~FileCommands() = default;

void FileCommands::runToolbarAction(const QString &key)
{
    if (key == QLatin1String("New")) {
        createNewDoc();
        m_window->refreshTree();
        configDhtmlEditBehaviour();
    } else if (key == QLatin1String("Open")) {
        openDocFromDisk();
        m_window->refreshTree();
        configDhtmlEditBehaviour();
    } else if (key == QLatin1String("Save")) {
        saveDocument(false);
    } else if (key == QLatin1String("SaveAs")) {
        saveDocument(true);
    } else if (key == QLatin1String("Download")) {
        openWebAddress();
    }
}

void FileCommands::configDhtmlEditBehaviour()
{
    if (DocumentWindow *document = m_window->activeDocument())
        StandardCommands::configDhtmlEditBehaviour(document->htmlEditor());
}

void FileCommands::createNewDoc()
{
    m_window->registry()->loadNewDoc();
    if (DocumentWindow *document = m_window->activeDocument())
        document->htmlEditor()->waitUntilReady(ViewSwitcher::busyTimeoutMs);
}

void FileCommands::openDocFromDisk()
{
    const QString path = choosePath(PathPurpose::Open, m_lastFileName);
    if (!path.isEmpty() && fileExists(path))
        loadDocumentFile(path);
}

DocumentWindow *FileCommands::loadDocumentFile(const QString &path)
{
    const DocumentFile::ReadResult file = DocumentFile::read(path);
    if (!file.ok()) {
        m_window->showMessage(openErrorText(path, file.error));
        return nullptr;
    }
    m_window->disableToolbar();
    DocumentWindow *window = m_window->registry()->loadOpenDoc(path);
    if (!window || !window->number())
        return nullptr;
    const int number = *window->number();
    const DocumentKind kind = DocumentFile::kindOf(path);
    const QString filePath = QFileInfo(path).absoluteFilePath();
    m_tracker->setFile(number, kind, file.format, filePath, file.stamp);
    putText(window, number, kind, file.text, filePath, ViewMode::Normal);
    return window;
}

void FileCommands::putText(DocumentWindow *window, int number, DocumentKind kind,
                           const QString &text, const QString &filePath, const QString &mode)
{
    QPointer<DocumentWindow> guard(window);
    if (kind == DocumentKind::Text) {
        window->sourceEditor()->setLexerName(plainTextLexer);
        showSourceOnly(window, number, text);
        return;
    }
    HtmlEditor *html = window->htmlEditor();
    html->setDocumentFile(filePath);
    html->setDocumentHtml(text);
    html->waitUntilReady(ViewSwitcher::busyTimeoutMs);
    if (!guard)
        return;
    // Leaves the editor in editing mode, whatever the page's load set.
    html->setBrowseMode(true);
    html->setBrowseMode(false);
    if (mode == ViewMode::Html)
        showSourceOnly(window, number, text);
}

void FileCommands::showSourceOnly(DocumentWindow *window, int number, const QString &text)
{
    SourceEditor *source = window->sourceEditor();
    source->setText(text);
    m_window->registry()->setMode(number, ViewMode::Html);
    window->htmlEditor()->hide();
    source->show();
    m_window->views()->showModeButtons(ViewMode::Html);
    m_tracker->applyViewButtons(number);
}

bool FileCommands::saveDocument(bool promptUser)
{
    DocumentRegistry *registry = m_window->registry();
    const int number = registry->currentDocument();
    DocumentWindow *window = registry->window(number);
    if (!window || !m_tracker->document(number))
        return false;
    QPointer<DocumentWindow> guard(window);
    const std::optional<QString> text = textToSave(window, number);
    if (!guard || !m_tracker->document(number))
        return false;
    m_window->disableToolbar();
    bool saved = false;
    if (!text)
        m_window->showMessage(
            saveErrorText(registry->file(number),
                          QStringLiteral("The visual editor did not hand over the page.")));
    else
        saved = writeDocument(number, *text, promptUser);
    restoreDocumentButtons(number);
    return saved;
}

std::optional<QString> FileCommands::textToSave(DocumentWindow *window, int number)
{
    if (m_tracker->document(number)->kind == DocumentKind::Text)
        return window->sourceEditor()->text();
    QPointer<DocumentWindow> guard(window);
    HtmlEditor *html = window->htmlEditor();
    // What is saved is always the visual editor's page: source edits go through it first.
    if (m_window->registry()->mode(number) == ViewMode::Html) {
        html->setDocumentHtml(window->sourceEditor()->text());
        html->waitUntilReady(ViewSwitcher::busyTimeoutMs);
        if (!guard)
            return std::nullopt;
    }
    const QString page = html->documentHtml(ViewSwitcher::busyTimeoutMs);
    // A page always serializes to something; nothing means the editor did not answer, and an
    // empty file must not replace the user's page.
    if (page.isEmpty())
        return std::nullopt;
    return page;
}

bool FileCommands::writeDocument(int number, const QString &text, bool promptUser)
{
    DocumentRegistry *registry = m_window->registry();
    const TrackedDocument document = *m_tracker->document(number);
    QString target = document.filePath;
    if (promptUser || target.isEmpty()) {
        const QString chosen = choosePath(PathPurpose::Save, registry->file(number));
        if (chosen.isEmpty())
            return false;
        target = QFileInfo(chosen).absoluteFilePath();
    }
    if (target == document.filePath && DocumentFile::changedSince(target, document.stamp) &&
        !ask(changedOnDiskText(target)))
        return false;

    TextFormat format = document.format;
    if (!TextFileCodec::isAvailable(format.encoding)) {
        m_window->showNote(unknownEncodingText(target, format.encoding));
        format = utf8Format(format);
    }
    QString written = text;
    const bool page = document.kind == DocumentKind::Page;
    if (page) {
        format = TextFileCodec::formatForSave(format, TextFileCodec::declaredHtmlCharset(text));
        written = TextFileCodec::withLineEnding(text, format.lineEnding);
    }
    using Policy = TextFileCodec::Unencodable;
    TextFileCodec::Encoded encoded =
        TextFileCodec::encode(written, format, page ? Policy::CharacterReference : Policy::Refuse);
    if (!encoded.error.isEmpty()) {
        m_window->showMessage(saveErrorText(target, encoded.error));
        return false;
    }
    if (!encoded.ok()) {
        if (!ask(unencodableText(target, format.encoding, encoded.unencodable)))
            return false;
        format = utf8Format(format);
        encoded = TextFileCodec::encode(written, format, Policy::Refuse);
        if (!encoded.ok()) {
            m_window->showMessage(saveErrorText(target, encoded.error));
            return false;
        }
    }
    FileStamp stamp;
    const QString error = DocumentFile::write(target, encoded.bytes, &stamp);
    if (!error.isEmpty()) {
        m_window->showMessage(saveErrorText(target, error));
        return false;
    }
    registry->setFile(number, target);
    m_tracker->setSaved(number, target, format, stamp);
    if (DocumentWindow *window = registry->window(number); window && page)
        window->htmlEditor()->setDocumentFile(target);
    return true;
}

void FileCommands::restoreDocumentButtons(int number)
{
    DocumentWindow *window = m_window->registry()->window(number);
    if (!window)
        return;
    window->enableDocumentButtons();
    m_window->views()->showModeButtons(m_window->registry()->mode(number));
    m_tracker->applyViewButtons(number);
    // The editor's own commands and the combos come back at once, not at the next keystroke.
    m_window->stateSync()->refresh(window->htmlEditor());
}

void FileCommands::openWebAddress()
{
    OpenUrlDialog dialog(m_window->registry(), m_window, m_window);
    DialogPlacement::centerForm(&dialog, m_window);
    dialog.exec();
    configDhtmlEditBehaviour();
}

void FileCommands::reopenRecoveredDocuments()
{
    DocumentRegistry *registry = m_window->registry();
    QStringList unrestored;
    const QList<RecoveryEntry> entries = m_store->adoptEndedSessions(&unrestored);
    if (!unrestored.isEmpty())
        m_window->showMessage(unrestored.join(QLatin1Char('\n')));
    for (RecoveryEntry entry : entries) {
        if (!TextFileCodec::isAvailable(entry.format.encoding)) {
            m_window->showNote(unknownEncodingText(entry.name, entry.format.encoding));
            entry.format = utf8Format(entry.format);
        }
        // A page never saved has no name of its own to keep: it comes back as a new page.
        DocumentWindow *window =
            entry.filePath.isEmpty() ? registry->loadNewDoc() : registry->loadOpenDoc(entry.name);
        if (!window || !window->number())
            continue;
        const int number = *window->number();
        m_tracker->setFile(number, entry.kind, entry.format, entry.filePath, entry.stamp);
        putText(window, number, entry.kind, entry.text, entry.filePath, entry.mode);
        m_keeper->adopt(number, entry.id);
        m_tracker->setModified(number, true);
    }
}

QString FileCommands::choosePath(PathPurpose purpose, const QString &suggested)
{
    const QString path =
        m_chooser ? m_chooser(purpose, suggested) : showFileDialog(purpose, suggested);
    if (!path.isEmpty())
        m_lastFileName = path;
    return path;
}

QString FileCommands::showFileDialog(PathPurpose purpose, const QString &suggested)
{
    const bool open = purpose == PathPurpose::Open;
    QFileDialog dialog(m_window, open ? QStringLiteral("Open File") : QStringLiteral("Save As"));
    dialog.setNameFilters(fileFilters());
    if (!m_lastFilter.isEmpty())
        dialog.selectNameFilter(m_lastFilter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name that does not exist is accepted; the open then does nothing.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!open) {
        dialog.setDefaultSuffix(QStringLiteral("html"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilter = dialog.selectedNameFilter();
    return open ? dialog.selectedFiles().constFirst() : typedSaveName(dialog);
}

QString FileCommands::typedSaveName(const QFileDialog &dialog)
{
    // The dialog reads quotes in a typed name as a list of names, which is for picking several
    // files to open; a name to save under is taken as typed.
    const auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(QLatin1Char('"')))
        return dialog.selectedFiles().constFirst();
    QString name = typed;
    if (QFileInfo(name).suffix().isEmpty() && !dialog.defaultSuffix().isEmpty())
        name += QLatin1Char('.') + dialog.defaultSuffix();
    return dialog.directory().absoluteFilePath(name);
}

bool FileCommands::ask(const QString &question)
{
    QMessageBox box(QMessageBox::Question, Settings::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString FileCommands::openErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not open \"%1\".\n%2").arg(path, reason);
}

QString FileCommands::saveErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not save \"%1\".\n%2\nThe file on disk was not changed.")
        .arg(path, reason);
}

QString FileCommands::changedOnDiskText(const QString &path)
{
    return QStringLiteral(
               "\"%1\" was changed by another program since it was opened or saved here.\n"
               "Replace it with this version?")
        .arg(path);
}

QString FileCommands::unknownEncodingText(const QString &name, const QByteArray &encoding)
{
    return QStringLiteral("\"%1\": the encoding \"%2\" is not known here; it will be saved as "
                          "UTF-8.")
        .arg(name, QString::fromLatin1(encoding));
}

QString FileCommands::unencodableText(const QString &path, const QByteArray &encoding,
                                      const QString &characters)
{
    return QStringLiteral("\"%1\" is stored as %2, which cannot hold these characters: %3\n"
                          "Save it as UTF-8 instead?")
        .arg(path, QString::fromLatin1(encoding), characters);
}

} // namespace tesmyr
