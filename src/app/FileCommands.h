#pragma once

#include "documents/DocumentFile.h"

#include <QObject>

class QFileDialog;
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tesmyr {

class DocumentTracker;
class DocumentWindow;
class MainWindow;
class RecoveryKeeper;
class RecoveryStore;

// The file commands of the standard toolbar (New, Open, Save, Save As, Download) and of the
// File menu: creating, opening and saving documents, opening web addresses, and reopening the
// unsaved work a previous run left behind.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    enum class PathPurpose { Open, Save };
    // Asks for a file name; empty when cancelled. `suggested` is the name to start with.
    using PathChooser = std::function<QString(PathPurpose purpose, const QString &suggested)>;

    // The open and save dialogs' three choices of file type.
    static const QStringList &fileFilters();

    explicit FileCommands(MainWindow *window);
    ~FileCommands() override;

    // Stands in for the open and save dialogs (tests answer them without one).
    void setPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    // The action of a Toolbar2 file button; File > Open..., Save and Save As... run them too.
    void runToolbarAction(const QString &key);

    void createNewDoc();
    void openDocFromDisk();
    static bool fileExists(const QString &path) { return DocumentFile::fileExists(path); }
    // Opens the file in a new document window; a file that cannot be read gets a message
    // naming the reason, and no window (null).
    DocumentWindow *loadDocumentFile(const QString &path);
    // Writes the current document, asking for a name first when promptUser is set or it was
    // never saved. A failure leaves the file and the document's name as they were.
    bool saveDocument(bool promptUser);
    // The open-web-address dialog, placed over the main window.
    void openWebAddress();
    // Opens the documents a previous run left unsaved, with their text, marked modified.
    void reopenRecoveredDocuments();

    DocumentTracker *tracker() const { return m_tracker; }
    RecoveryKeeper *recoveryKeeper() const { return m_keeper; }
    RecoveryStore *recoveryStore() const { return m_store.get(); }

    static QString openErrorText(const QString &path, const QString &reason);
    static QString saveErrorText(const QString &path, const QString &reason);
    static QString changedOnDiskText(const QString &path);
    static QString unknownEncodingText(const QString &name, const QByteArray &encoding);
    static QString unencodableText(const QString &path, const QByteArray &encoding,
                                   const QString &characters);

private:
    QString choosePath(PathPurpose purpose, const QString &suggested);
    QString showFileDialog(PathPurpose purpose, const QString &suggested);
    static QString typedSaveName(const QFileDialog &dialog);
    bool ask(const QString &question);
    // Puts a document's text into its window: a page into the visual editor (and, when it was
    // being edited as source, the source view too), any other file into the source view only.
    void putText(DocumentWindow *window, int number, DocumentKind kind, const QString &text,
                 const QString &filePath, const QString &mode);
    void showSourceOnly(DocumentWindow *window, int number, const QString &text);
    // The text a save writes; a page goes through the visual editor. Nothing when it did not
    // answer.
    std::optional<QString> textToSave(DocumentWindow *window, int number);
    bool writeDocument(int number, const QString &text, bool promptUser);
    void restoreDocumentButtons(int number);
    void configDhtmlEditBehaviour();

    MainWindow *m_window;
    std::unique_ptr<RecoveryStore> m_store;
    DocumentTracker *m_tracker = nullptr;
    RecoveryKeeper *m_keeper = nullptr;
    PathChooser m_chooser;
    // The dialogs start with the last name and file type used, as one shared dialog would.
    QString m_lastFileName;
    QString m_lastFilter;
};

} // namespace tesmyr
