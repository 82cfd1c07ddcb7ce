#pragma once

#include "documents/DocumentFile.h"
#include "documents/MarkupSplice.h"
#include "documents/TextFileCodec.h"
#include "documents/ViewMode.h"

#include <QObject>
#include <QPointer>

#include <future>
#include <memory>

namespace tesmyr {

class DocumentWindow;

// One open document: its number, the name it is shown under, its file and how the file is
// stored, the view it shows, whether it holds unsaved changes, and its window. Everything
// that shows a document (caption, files tab, recovery copy, view buttons) follows its signals.
class Document : public QObject
{
    Q_OBJECT
public:
    static constexpr QChar modifiedMark = u'*';

    Document(int number, const QString &name, DocumentWindow *window, QObject *parent = nullptr);

    int number() const { return m_number; }
    // Null once the window is gone.
    DocumentWindow *window() const { return m_window; }

    // The path of its file, or the name of a page never saved ("New_Page_1.html").
    QString name() const { return m_name; }
    void setName(const QString &name);
    // The name, marked while modified.
    QString caption() const;

    // Web pages are edited visually; any other file only in the source view.
    DocumentKind kind() const { return m_kind; }
    // How its file is stored (new pages are saved as UTF-8).
    TextFormat format() const { return m_format; }
    // The file it is saved to; empty until it was opened or saved.
    QString filePath() const { return m_filePath; }
    // What the file held when it was last read or written.
    FileStamp stamp() const { return m_stamp; }
    // It now holds the file's content, unchanged.
    void setFile(DocumentKind kind, const TextFormat &format, const QString &filePath,
                 const FileStamp &stamp);
    // It was written to `filePath`, under that name from now on.
    void setSaved(const QString &filePath, const TextFormat &format, const FileStamp &stamp);
    // The stamp, settled (see DocumentFile::settle), if the document still has that stamp.
    void settleStamp(const FileStamp &settled);

    ViewMode view() const { return m_view; }
    void setView(ViewMode view);

    // Changed since it was loaded or saved: the visual editor's page, or the source editor
    // while the source view is in use.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // The document's markup as the user has it: what was read, saved or typed in the source
    // view, byte for byte. The visual editor shows it; only an edit there makes the page the
    // newer of the two.
    QString markup() const { return m_markup; }
    void setMarkup(const QString &markup);
    // The visual page was edited since the markup was set.
    bool pageEdited() const { return m_pageEdited; }
    // The page came from elsewhere (a web address): what the visual editor holds is the
    // markup from now on.
    void followPage();
    // The visual view's markup: the markup, or the page's serialization once it was edited.
    // Empty when the visual editor did not answer within `timeoutMs`.
    QString visualMarkup(int timeoutMs);
    // The markup as it is now: the source view's text while that view is in use (and for a
    // file that is no page), the visual page's serialization once it was edited, else the
    // markup itself. Empty when the visual editor did not answer within `timeoutMs`.
    QString currentMarkup(int timeoutMs);
    // The markup is being taken from the visual editor, which waits for the page meanwhile.
    bool isTakingMarkup() const { return m_takingMarkup > 0; }
    // Taking the markup now would not wait for the parse its splice needs (which is started
    // when it is not under way).
    bool isSpliceReady();

signals:
    void nameChanged();
    void kindChanged();
    void viewChanged(tesmyr::ViewMode view);
    void modifiedChanged(bool modified);
    // Raised for every change of the content, not only the first.
    void contentChanged();

private:
    void watchEditors();
    void onContentChanged();

    int m_number;
    QString m_name;
    QPointer<DocumentWindow> m_window;
    DocumentKind m_kind = DocumentKind::Page;
    TextFormat m_format;
    QString m_filePath;
    FileStamp m_stamp;
    ViewMode m_view = ViewMode::Normal;
    bool m_modified = false;
    QString m_markup;
    bool m_pageEdited = false;
    int m_takingMarkup = 0;
    // The markup's parse for the splices that write the page's changes into it, started off
    // the GUI thread when the page is first edited; none while the page is as its markup.
    std::shared_future<std::shared_ptr<const MarkupSplice::Parsed>> m_parsed;
    void prepareSplice();
    static constexpr qsizetype parseAheadFrom = 2 * 1024 * 1024;
    static constexpr qsizetype parseAheadTo = 16 * 1024 * 1024;
};

} // namespace tesmyr
