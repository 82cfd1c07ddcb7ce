#pragma once

#include "documents/DocumentFile.h"
#include "documents/ViewMode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace tesmyr {

class Document;
class DocumentDialogs;
class DocumentHost;
class DocumentRegistry;
class DocumentWindow;
class HostProgress;
class HtmlEditor;
class RecoveryKeeper;
class RecoveryStore;
class ViewSwitcher;

// Creating, opening and saving documents, and reopening the unsaved work an earlier run left
// behind: reading and decoding files, the encoding policy, all-or-nothing writes, the check
// for changes made by other programs, and the recovery copies.
class DocumentFiles : public QObject
{
    Q_OBJECT
public:
    DocumentFiles(DocumentHost *host, DocumentRegistry *registry, ViewSwitcher *views,
                  DocumentDialogs *dialogs, QObject *parent = nullptr);
    ~DocumentFiles() override;

    void createNewDoc();
    // Asks for a file and opens it; a name that is no file opens nothing.
    void openDocFromDisk();
    // Opens the file when it exists, as the open dialog's choice is opened; a name that is no
    // file (any more) opens nothing and says nothing.
    DocumentWindow *openExistingFile(const QString &path);
    // Opens the file in a new document window; a file that cannot be read gets a message
    // naming the reason, and no window (null).
    DocumentWindow *loadDocumentFile(const QString &path);
    // Writes the current document, asking for a name first when promptUser is set or it was
    // never saved. A failure leaves the file and the document's name as they were.
    bool saveDocument(bool promptUser);
    // Saves every modified document (a page never saved asks for its name); true when all
    // were saved. The current document stays current.
    bool saveAll();
    // Opens the documents a previous run left unsaved, with their text, marked modified.
    void reopenRecoveredDocuments();
    // Before the user closes a modified document: saves it, lets its changes go (with its
    // recovery copy), or keeps it open. True when it may close.
    bool confirmClose(Document *document);
    static QString saveChangesText(const QString &name);
    static QString restoredText(int count);
    static QString replaceFileText(const QString &path);

    RecoveryKeeper *recoveryKeeper() const { return m_keeper; }
    RecoveryStore *recoveryStore() const { return m_store.get(); }

    // What the status bar says while a document is being opened.
    static QString openingText(const QString &name);
    static QString savingText(const QString &name);
    static QString openErrorText(const QString &path, const QString &reason);
    static QString saveErrorText(const QString &path, const QString &reason);
    static QString changedOnDiskText(const QString &path);
    static QString unknownEncodingText(const QString &name, const QByteArray &encoding);
    static QString unencodableText(const QString &path, const QByteArray &encoding,
                                   const QString &characters);
    // What the user is told when the visual editor gave up a page it could not hold.
    static QString givenUpText(const QString &name, const HtmlEditor &html);
    // What the user is told when the process showing a page ends under it.
    static QString pageLostText(const QString &name, const QString &reason, bool fromCopy, bool inSource);

private:
    // Puts a document's text into its window: a page into the visual editor (and, when it was
    // being edited as source, the source view too), any other file into the source view only.
    void putText(Document *document, const QString &text, ViewMode mode, HostProgress &progress);
    void showSourceOnly(Document *document, const QString &text);
    // The text a save writes; a page goes through the visual editor. Nothing when it did not
    // answer.
    std::optional<QString> textToSave(Document *document);
    // Whether another program changed the document's file since its stamp, with the bytes
    // read to tell when they were read.
    struct DiskCheck {
        FileStamp stamp;
        // The file as it was just before the look: a write that came later shows in it.
        FileStamp seen;
        std::future<std::pair<bool, QByteArray>> changed;
    };
    static DiskCheck startDiskCheck(Document *document);
    bool writeDocument(Document *document, const QString &text, bool promptUser, DiskCheck diskCheck);
    void restoreDocumentButtons(Document *document);
    // Reads the document's file once more when the clock tick of its stamp is over, so that
    // later saves can tell another program's change from the file's times alone.
    void settleStampLater(Document *document);
    // The page's process ended: the page is shown again from the newest text kept of it (the
    // recovery copy, else the document's markup); a page lost again soon after opens in the
    // source view, which needs no page process.
    // What to tell the user of it.
    QString recoverLostPage(Document *document, const QString &reason);
    void recoverLostPages();

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    ViewSwitcher *m_views;
    DocumentDialogs *m_dialogs;
    std::unique_ptr<RecoveryStore> m_store;
    RecoveryKeeper *m_keeper = nullptr;
    // When each document's page was last lost, by document number.
    QHash<int, qint64> m_pageLostAt;
    // Pages lost and not yet shown again, with the reason.
    QList<std::pair<QPointer<Document>, QString>> m_lostPages;
    // Opens waiting for their page: pages lost meanwhile are shown again once the open has
    // said how it went, since a page it gave up is what took the others.
    int m_pageWaits = 0;
};

} // namespace tesmyr
