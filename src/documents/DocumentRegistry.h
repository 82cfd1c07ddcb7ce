#pragma once

#include "documents/ViewMode.h"

#include <QMap>
#include <QObject>
#include <QString>

class QMdiSubWindow;

namespace tesmyr {

class Document;
class DocumentHost;
class DocumentWindow;

// The list of open documents, by number, and one files-bar tab per document. A document's
// caption and tab follow its name and modified state.
class DocumentRegistry : public QObject
{
    Q_OBJECT
public:
    explicit DocumentRegistry(DocumentHost *host, QObject *parent = nullptr);

    // The counters start again from 0 (main window load).
    void resetCounters();

    DocumentWindow *loadNewDoc();
    // A window for the file at `path` whose editors are still empty: the caller puts the
    // file's text in.
    DocumentWindow *loadOpenDoc(const QString &path);
    DocumentWindow *loadDownloadedDoc();

    int documentCounter() const { return m_documentCounter; }
    int newPageCounter() const { return m_newPageCounter; }
    int currentDocument() const { return m_currentDocument; }
    void setCurrentDocument(int number) { m_currentDocument = number; }

    // The files-bar tab key of a document ("F" and its number).
    static QString tabKeyOf(int number) { return QStringLiteral("F") + QString::number(number); }

    // Null for a number that is not registered.
    Document *document(int number) const { return m_documents.value(number); }
    QList<Document *> documents() const { return m_documents.values(); }
    Document *current() const { return document(m_currentDocument); }
    Document *documentOf(const DocumentWindow *window) const;

    // Lookups by document number; null or empty when the number is not registered.
    DocumentWindow *window(int number) const;
    QString file(int number) const;
    std::optional<ViewMode> mode(int number) const;
    bool contains(int number) const { return m_documents.contains(number); }
    int count() const { return m_documents.size(); }
    // Replaces a registered document's entry; false for an unknown number.
    bool setMode(int number, ViewMode mode);
    bool setFile(int number, const QString &file);

    DocumentWindow *currentWindow() const { return window(m_currentDocument); }
    // The files-bar tab of a document, or -1.
    int tabIndex(int number) const;

    // A tab was clicked: that document's window becomes the active one.
    void activateTab(int index);
    // Tells the host the view and the views available of a document (the active one).
    void reportViews(int number);

signals:
    // A window was made and is about to load: the place to connect to its editors' events.
    void windowCreated(tesmyr::DocumentWindow *window);
    void documentAdded(tesmyr::Document *document);
    // The document's window is gone; the document itself goes after this signal.
    void documentRemoved(tesmyr::Document *document);
    // Raised when a window becomes active; the view buttons follow its mode.
    void documentActivated(int number);

private:
    DocumentWindow *create(const QString &name, bool newPage, bool select);
    void onActivated(QMdiSubWindow *window);
    void onUnloading(DocumentWindow *window);
    void showCaption(Document *document);

    DocumentHost *m_host;
    int m_documentCounter = 0;
    int m_newPageCounter = 0;
    int m_currentDocument = 0;
    QMap<int, Document *> m_documents;
};

} // namespace tesmyr
