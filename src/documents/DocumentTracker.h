#pragma once

#include "documents/DocumentFile.h"
#include "documents/TextFileCodec.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;

// What the editor knows about a document's file, besides the registry's name and mode.
struct TrackedDocument {
    DocumentKind kind = DocumentKind::Page;
    // New pages are saved as UTF-8.
    TextFormat format;
    // The file the document is saved to; empty until it was saved or opened.
    QString filePath;
    FileStamp stamp;
    // Changed since it was loaded or saved: the visual editor's page, or the source editor
    // while the source view is in use.
    bool modified = false;
};

// Follows every registered document: its file, its kind and whether it holds unsaved changes.
// A modified document shows a "*" after its name in its caption and its tab.
class DocumentTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr QChar modifiedMark = u'*';

    DocumentTracker(DocumentHost *host, DocumentRegistry *registry, QObject *parent = nullptr);

    // Null for a number that is not registered.
    const TrackedDocument *document(int number) const;

    // The document now holds the file's content, unchanged.
    void setFile(int number, DocumentKind kind, const TextFormat &format, const QString &filePath,
                 const FileStamp &stamp);
    // The document was written to `filePath` (the registry already has the new name).
    void setSaved(int number, const QString &filePath, const TextFormat &format,
                  const FileStamp &stamp);
    void setModified(int number, bool modified);
    bool isModified(int number) const;

    // Caption and tab text: the registry's name, marked while modified.
    void showName(int number);
    // A file that is not a web page has only the source view: the visual and preview buttons
    // are unavailable while it is the active document.
    void applyViewButtons(int number);

signals:
    // The content changed (raised for every change, not only the first).
    void contentChanged(int number);
    void modifiedChanged(int number, bool modified);
    // The document's window is gone; `last` is what was known about it.
    void documentForgotten(int number, const tesmyr::TrackedDocument &last);

private:
    void track(int number);
    void onContentChanged(int number);

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    QHash<int, TrackedDocument> m_documents;
};

} // namespace tesmyr
