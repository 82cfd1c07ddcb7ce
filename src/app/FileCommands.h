#pragma once

#include "documents/DocumentDialogs.h"

#include <QObject>
#include <QString>
#include <functional>

class QFileDialog;

namespace tesmyr {

class DocumentFiles;
class MainWindow;

// The file commands of the standard toolbar and the File menu (New, Open, Save, Save As,
// Download), and the dialogs that opening and saving ask through.
class FileCommands : public QObject, public DocumentDialogs
{
    Q_OBJECT
public:
    // Asks for a file name; empty when cancelled. `suggested` is the name to start with.
    using PathChooser = std::function<QString(PathPurpose purpose, const QString &suggested)>;

    // The open and save dialogs' three choices of file type.
    static const QStringList &fileFilters();

    explicit FileCommands(MainWindow *window);
    ~FileCommands() override;

    // Stands in for the open and save dialogs (tests answer them without one).
    void setPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    // What New, Open, Save, Save As and Download run.
    void runToolbarAction(const QString &key);
    // The open-web-address dialog, placed over the main window.
    void openWebAddress();
    // Opens a file picked outside the open dialog (the tools panel's file list) as the dialog's
    // choice is opened, then rebuilds the HTML tree and sets up the active editor.
    void openFile(const QString &path);
    // The same for files named to the program (its command line, files dropped on its window),
    // each as a document of its own; a name that is no readable file gets a message saying so.
    void openFiles(const QStringList &paths);

    DocumentFiles *documents() const { return m_documents; }

    // File > Send: the saved file, attached to a new mail in the desktop's mail program.
    void sendDocument();
    static QString sendUnsavedText();
    static QString sendUnavailableText();

    // DocumentDialogs
    QString choosePath(PathPurpose purpose, const QString &suggested) override;
    bool ask(const QString &question) override;
    SaveChoice askToSave(const QString &question) override;
    void tell(const QString &message) override;
    void note(const QString &text) override;

private:
    enum class IfNoFile { PassOver, Tell };
    void open(const QStringList &paths, IfNoFile ifNoFile);
    QString showFileDialog(PathPurpose purpose, const QString &suggested);
    static QString typedSaveName(const QFileDialog &dialog);
    void configDhtmlEditBehaviour();

    MainWindow *m_window;
    DocumentFiles *m_documents = nullptr;
    PathChooser m_chooser;
    // The dialogs start with the last name and file type used, as one shared dialog would.
    QString m_lastFileName;
    QString m_lastFilter;
};

} // namespace tesmyr
