#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QMdiSubWindow;

namespace tesmyr {

class DocumentHost;
class DocumentWindow;

// Ties every open document window to its number, its file or page name and its view mode,
// and keeps one files-bar tab per document.
class DocumentRegistry : public QObject
{
    Q_OBJECT
public:
    explicit DocumentRegistry(DocumentHost *host, QObject *parent = nullptr);

    // The counters start again from 0 (main window load).
    void resetCounters();

    DocumentWindow *loadNewDoc();
    DocumentWindow *loadOpenDoc(const QString &path);
    DocumentWindow *loadDownloadedDoc();

    int documentCounter() const { return m_documentCounter; }
    int newPageCounter() const { return m_newPageCounter; }
    int currentDocument() const { return m_currentDocument; }
    void setCurrentDocument(int number) { m_currentDocument = number; }

    static QString keyOf(int number) { return QString::number(number); }
    static QString tabKeyOf(int number) { return QStringLiteral("F") + keyOf(number); }

    // Lookups by document number; null or empty when the number is not registered.
    DocumentWindow *window(int number) const { return m_windows.value(keyOf(number)); }
    QString file(int number) const { return m_files.value(keyOf(number)); }
    QString mode(int number) const { return m_modes.value(keyOf(number)); }
    bool contains(int number) const { return m_windows.contains(keyOf(number)); }
    int count() const { return m_windows.size(); }
    // Replaces a registered document's entry; false for an unknown number.
    bool setMode(int number, const QString &mode);
    bool setFile(int number, const QString &file);

    DocumentWindow *currentWindow() const { return window(m_currentDocument); }
    // The files-bar tab of a document, or -1.
    int tabIndex(int number) const;

    // A tab was clicked: that document's window becomes the active one.
    void activateTab(int index);

signals:
    // A window was made and is about to load: the place to connect to its editors' events.
    void windowCreated(tesmyr::DocumentWindow *window);
    void documentAdded(int number);
    void documentRemoved(int number);
    // Raised when a window becomes active; the view buttons follow its mode.
    void documentActivated(int number);

private:
    DocumentWindow *create(const QString &name, bool newPage, bool select);
    void onActivated(QMdiSubWindow *window);
    void onUnloading(DocumentWindow *window);

    DocumentHost *m_host;
    int m_documentCounter = 0;
    int m_newPageCounter = 0;
    int m_currentDocument = 0;
    QHash<QString, DocumentWindow *> m_windows;
    QHash<QString, QString> m_files;
    QHash<QString, QString> m_modes;
};

} // namespace tesmyr
