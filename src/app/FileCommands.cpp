/*
 * Carries out the file commands of the toolbar and the File menu, and puts the questions that
 * opening and saving raise. Control runs both ways: a command handler calls into m_documents, and
 * m_documents, which is handed this object when it is made, comes back through the DocumentDialogs
 * methods such as choosePath, askToSave and tell. Opening a file ends with the HTML tree being
 * rebuilt and then the active editor being set up, in that order. The last name and file type
 * chosen are shared by the open and save dialogs, and messages shown during a wait swap the wait
 * pointer for an arrow.
 */
#include "app/FileCommands.h"
#include "documents/DocumentRegistry.h"
#include "documents/Document.h"
#include <QStandardPaths>
#include <QProcess>

#include "app/MainWindow.h"
#include "app/OpenUrlDialog.h"
#include "commands/CommandSet.h"
#include "commands/StandardCommands.h"
#include "core/Settings.h"
#include "documents/DialogPlacement.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/ToolsPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>

namespace tesmyr {

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid. m_lastFilter is later matched against these same strings.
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

FileCommands::FileCommands(MainWindow *window) : QObject(window), m_window(window)
{
    // Made before the handlers below are set, because they reach the documents through this
    // member.
    m_documents = new DocumentFiles(window, window->registry(), window->views(), this, this);
    // Each handler keeps its own copy of the key, and runToolbarAction tells the commands apart by
    // it. A key added here also needs a branch there, or its button does nothing.
    for (const char *key : {"New", "Open", "Save", "SaveAs", "Download"}) {
        const QString id = QString::fromLatin1(key);
        window->commands()->setHandler(id, [this, id] { runToolbarAction(id); });
    }
    connect(window->toolsPanel()->fileBrowser(), &FileBrowser::openRequested, this,
            &FileCommands::openFile);
    // The active window is looked up when the command runs, not now; with no document open the
    // command does nothing.
    window->commands()->setHandler(QStringLiteral("mnuFileClose"), [window] {
        if (DocumentWindow *active = window->activeDocument())
            active->close();
    });
    window->commands()->setHandler(QStringLiteral("mnuFileSaveAll"), [this] { m_documents->saveAll(); });
    window->commands()->setHandler(QStringLiteral("mnuFileSend"), [this] { sendDocument(); });
}

QString FileCommands::sendUnsavedText()
{
    return QStringLiteral("Save the document to a file first: the mail carries the saved file.");
}

QString FileCommands::sendUnavailableText()
{
    return QStringLiteral("No mail program can be started here: xdg-email, which hands a file to "
                          "the desktop's mail program, is not installed.");
}

void FileCommands::sendDocument()
{
    const Document *document = m_window->registry()->current();
    if (!document)
        return;
    // What is on screen but not saved would not be in the mail.
    if (document->filePath().isEmpty() || document->isModified()) {
        tell(sendUnsavedText());
        return;
    }
    // findExecutable gives an empty string when the program is not on the search path, and the
    // test then skips the start. A true result from startDetached only means that the process
    // began; what xdg-email does afterwards is not known here.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty() ||
        !QProcess::startDetached(program, {QStringLiteral("--attach"), document->filePath()}))
        tell(sendUnavailableText());
}

FileCommands::~FileCommands() = default;

void FileCommands::runToolbarAction(const QString &key)
{
    if (key == QLatin1String("New")) {
        m_documents->createNewDoc();
        m_window->refreshTree();
        configDhtmlEditBehaviour();
    } else if (key == QLatin1String("Open")) {
        m_documents->openDocFromDisk();
        m_window->refreshTree();
        configDhtmlEditBehaviour();
    } else if (key == QLatin1String("Save")) {
        // Save and Save As make the same call and differ only in this flag.
        m_documents->saveDocument(false);
    } else if (key == QLatin1String("SaveAs")) {
        m_documents->saveDocument(true);
    } else if (key == QLatin1String("Download")) {
        openWebAddress();
    }
}

void FileCommands::openFile(const QString &path) { open({path}, IfNoFile::PassOver); }

void FileCommands::openFiles(const QStringList &paths) { open(paths, IfNoFile::Tell); }

void FileCommands::open(const QStringList &paths, IfNoFile ifNoFile)
{
    // Leaving before the wait pointer is pushed keeps an empty list from touching pointer, tree or
    // editor.
    if (paths.isEmpty())
        return;
    // Override pointers form a stack, so this push needs exactly one restore below. An early
    // return added to the loop would leave the program showing the wait pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString &path : paths) {
        // A name given on purpose is opened even where the file list would not show it (a
        // hidden file), and one that cannot be opened is said, with the reason.
        if (ifNoFile == IfNoFile::Tell)
            m_documents->loadDocumentFile(QFileInfo(path).absoluteFilePath());
        else
            m_documents->openExistingFile(path);
    }
    // Done once after the loop, not for each file: three dropped files mean three loads and one
    // rebuild.
    m_window->refreshTree();
    QApplication::restoreOverrideCursor();
    configDhtmlEditBehaviour();
}

// Works on whichever window is active at the moment of the call, so callers run it after the
// opening is done.
void FileCommands::configDhtmlEditBehaviour()
{
    if (DocumentWindow *document = m_window->activeDocument())
        StandardCommands::configDhtmlEditBehaviour(document->htmlEditor());
}

void FileCommands::openWebAddress()
{
    OpenUrlDialog dialog(m_window->registry(), m_window, m_window);
    DialogPlacement::centerForm(&dialog, m_window);
    dialog.exec();
    configDhtmlEditBehaviour();
}

// A cancelled choice returns an empty string and leaves the remembered name alone. Both purposes
// update that name: after a save as /a/x.html, the next open dialog starts with /a/x.html.
QString FileCommands::choosePath(PathPurpose purpose, const QString &suggested)
{
    // The open dialog starts with the last name used, as one shared dialog would.
    const QString start = purpose == PathPurpose::Open ? m_lastFileName : suggested;
    const QString path = m_chooser ? m_chooser(purpose, start) : showFileDialog(purpose, start);
    if (!path.isEmpty())
        m_lastFileName = path;
    return path;
}

QString FileCommands::showFileDialog(PathPurpose purpose, const QString &suggested)
{
    const bool open = purpose == PathPurpose::Open;
    QFileDialog dialog(m_window, open ? QStringLiteral("Open File") : QStringLiteral("Save As"));
    dialog.setNameFilters(fileFilters());
    // Empty until a dialog has been accepted once; until then the first filter, the web pages, is
    // selected.
    if (!m_lastFilter.isEmpty())
        dialog.selectNameFilter(m_lastFilter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name that does not exist is accepted; the open then does nothing.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!open) {
        // A name typed without a suffix gets this one, so "page" becomes "page.html". The next
        // option makes the dialog return an existing name without a question, which leaves asking
        // to the caller.
        dialog.setDefaultSuffix(QStringLiteral("html"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    // A cancelled dialog returns before m_lastFilter is changed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    m_lastFilter = dialog.selectedNameFilter();
    return open ? dialog.selectedFiles().constFirst() : typedSaveName(dialog);
}

// Reads the name from the dialog's own edit box, found by its object name. When there is no such
// box, or the name has no quotes, the dialog's normal result is used.
QString FileCommands::typedSaveName(const QFileDialog &dialog)
{
    // The dialog reads quotes in a typed name as a list of names, which is for picking several
    // files to open; a name to save under is taken as typed.
    const auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(QLatin1Char('"')))
        return dialog.selectedFiles().constFirst();
    QString name = typed;
    // This path bypasses selectedFiles, so the default suffix is added by hand: a "b" typed in
    // /docs gives /docs/a "b".html. A name typed as an absolute path keeps its own directory.
    if (QFileInfo(name).suffix().isEmpty() && !dialog.defaultSuffix().isEmpty())
        name += QLatin1Char('.') + dialog.defaultSuffix();
    return dialog.directory().absoluteFilePath(name);
}

namespace {

// A message or question that comes during a wait is answered with the normal pointer.
class PointerForAnswer
{
public:
    // m_pushed records whether an override was in force, so the destructor takes off only what was
    // put on here.
    PointerForAnswer() : m_pushed(QApplication::overrideCursor() != nullptr)
    {
        if (m_pushed)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PointerForAnswer()
    {
        if (m_pushed)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the pointer a second time and remove the override of the wait itself.
    PointerForAnswer(const PointerForAnswer &) = delete;
    PointerForAnswer &operator=(const PointerForAnswer &) = delete;

private:
    bool m_pushed;
};

} // namespace

bool FileCommands::ask(const QString &question)
{
    // Must be a named variable: it lives until the box has been answered, where a temporary would
    // restore the pointer at once.
    const PointerForAnswer pointer;
    QMessageBox box(QMessageBox::Question, Settings::applicationTitle(), question,
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setDefaultButton(QMessageBox::No);
    // Only Yes counts as agreement; closing the box gives false, like No.
    return box.exec() == QMessageBox::Yes;
}

DocumentDialogs::SaveChoice FileCommands::askToSave(const QString &question)
{
    const PointerForAnswer pointer;
    QMessageBox box(QMessageBox::Warning, Settings::applicationTitle(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Do&n't Save"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::DontSave;
    // Cancel lands here, and so does Escape, so leaving the box unanswered neither saves nor
    // discards.
    default:
        return SaveChoice::Cancel;
    }
}

void FileCommands::tell(const QString &message)
{
    const PointerForAnswer pointer;
    m_window->showMessage(message);
}

// Unlike tell, this leaves a wait pointer as it is.
void FileCommands::note(const QString &text) { m_window->showNote(text); }

} // namespace tesmyr
