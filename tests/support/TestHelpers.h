#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QSettings;
class QWidget;

namespace tesmyr {
class HtmlEditor;
class MainWindow;
} // namespace tesmyr

namespace tesmyr::test {

// The program's settings store, as the tests' isolated copy of it.
QSettings &settingsStore();

// A minimal page around `body`, with `bodyAttributes` (e.g. a style) on the body tag.
QString pageHtml(const QString &body, const QString &bodyAttributes = QString());
// The markup between <body ...> and </body>.
QString bodyOf(const QString &html);
// The first element of an element tree, in document order, with this tag or this id (either
// may be left empty).
QJsonObject findElement(const QJsonObject &node, const QString &tag, const QString &id = QString());

// Runs `action`, answering the first message box it shows with `button`; gives back
// "title|text", or an empty text when none came. Waits up to `waitMs` after the action for a
// box that opens later.
QString answerMessage(const std::function<void()> &action,
                      QMessageBox::StandardButton button = QMessageBox::Ok, int waitMs = 0);
// The same for every box that opens meanwhile and within `waitMs` after, in their order.
QStringList answerMessages(const std::function<void()> &action,
                           QMessageBox::StandardButton button = QMessageBox::Ok, int waitMs = 0);

// A visual editor shown on screen (800 x 600), ready for pages; null if it never showed.
tesmyr::HtmlEditor *newShownEditor();
// The main window after its load, shown.
std::unique_ptr<tesmyr::MainWindow> startedMainWindow();
// The same with fresh settings, placed at `geometry` on the screen, active and exposed (for
// input through the window system); null when it never showed.
std::unique_ptr<tesmyr::MainWindow> startedWindowOnScreen(const QRect &geometry);

// The widget of a toolbar button (a toolbar's object name, the button's key), for a click on it.
QWidget *toolbarButtonWidget(const tesmyr::MainWindow *window, const QString &toolbar, const QString &key);

QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace tesmyr::test
