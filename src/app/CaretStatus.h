#pragma once

#include <QObject>

namespace tesmyr {

class DocumentWindow;
class MainWindow;

// Writes where the user is into the status bar: the mouse position, the element at the caret
// and the caret offset in the visual editor; line, column and position in the source editor.
class CaretStatus : public QObject
{
    Q_OBJECT
public:
    explicit CaretStatus(MainWindow *window);

    // How much of an element's markup the status bar shows.
    static constexpr int previewLength = 1000;

    void watch(DocumentWindow *document);

    // Removes every line break (CR LF, LF, CR) without putting a blank in its place.
    static QString removeLineBreaks(const QString &text);

    void showMousePosition(int x, int y);
    void showClick(DocumentWindow *document, int x, int y);
    void showSourceCaret(DocumentWindow *document);

private:
    MainWindow *m_window;
};

} // namespace tesmyr
