/*
 * Holds what several tests share: the settings store, small HTML pages, answers to message boxes,
 * windows on screen, a search through an element tree, and reading and writing whole files. Both
 * message-box helpers use one routine, whose timer answers a box while the tested action is still
 * held up in it. The helper for a window on screen clears the settings first and then starts the
 * program the plain way, so nothing stored earlier is there at the start.
 */
#include "support/TestHelpers.h"

#include <QJsonArray>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace tesmyr::test {

QSettings &settingsStore()
{
    // Made at the first call, and a QSettings object keeps the path it was made with, so the
    // settings must be redirected before that call. The sync writes out pending changes and takes
    // in what other objects have stored.
    static QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vostrel Tesmyr"),
                           QStringLiteral("Vostrel Tesmyr"));
    store.sync();
    return store;
}

QString pageHtml(const QString &body, const QString &bodyAttributes)
{
    const QString open = bodyAttributes.isEmpty() ? QStringLiteral("<body>")
                                                  : QStringLiteral("<body %1>").arg(bodyAttributes);
    return QStringLiteral("<html><head><title>t</title></head>") + open + body + QStringLiteral("</body></html>");
}

QString bodyOf(const QString &html)
{
    // The dot takes line breaks too, so a body of several lines is caught whole. Without a match
    // the result is an empty string.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return body.match(html).captured(1);
}

namespace {

// Answers the message boxes that open while `action` runs and up to `waitMs` after it: the
// first one only, or every one when `all`.
QStringList answerBoxes(const std::function<void()> &action, QMessageBox::StandardButton button, int waitMs,
                        bool all)
{
    QStringList texts;
    QTimer timer;
    timer.setInterval(20);
    // A modal box runs an event loop of its own inside `action`, and the timer goes on firing
    // there. Once a text is noted and `all` is false, later ticks leave further boxes alone.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || (!all && !texts.isEmpty()))
            return;
        // Noted before the click, which closes the box. A box without the wanted button is
        // accepted instead, so that the action is not left waiting.
        texts << box->windowTitle() + QLatin1Char('|') + box->text();
        if (QAbstractButton *answer = box->button(button))
            answer->click();
        else
            box->accept();
    });
    timer.start();
    action();
    QDeadlineTimer deadline(waitMs);
    // For a single box the wait ends as soon as it is answered; with `all` it lasts the full time,
    // as another may follow. A `waitMs` of 0 has expired at once.
    while ((all || texts.isEmpty()) && !deadline.hasExpired())
        QTest::qWait(20);
    return texts;
}

} // namespace

QString answerMessage(const std::function<void()> &action, QMessageBox::StandardButton button, int waitMs)
{
    return answerBoxes(action, button, waitMs, false).value(0);
}

QStringList answerMessages(const std::function<void()> &action, QMessageBox::StandardButton button, int waitMs)
{
    return answerBoxes(action, button, waitMs, true);
}

tesmyr::HtmlEditor *newShownEditor()
{
    auto *editor = new tesmyr::HtmlEditor;
    editor->resize(800, 600);
    editor->show();
    // An editor that never showed is deleted here; any other passes to the caller, who has to
    // delete it.
    if (!QTest::qWaitForWindowExposed(editor)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

std::unique_ptr<tesmyr::MainWindow> startedMainWindow()
{
    tesmyr::StartOptions options;
    options.reopenRecovered = false;
    return tesmyr::startProgram(options);
}

std::unique_ptr<tesmyr::MainWindow> startedWindowOnScreen(const QRect &geometry)
{
    settingsStore().clear();
    std::unique_ptr<tesmyr::MainWindow> window = startedMainWindow();
    window->setGeometry(geometry);
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

QWidget *toolbarButtonWidget(const tesmyr::MainWindow *window, const QString &toolbar, const QString &key)
{
    QAction *action = window->toolbarButton(toolbar, key);
    auto *bar = window->findChild<QToolBar *>(toolbar);
    return action && bar ? bar->widgetForAction(action) : nullptr;
}

QJsonObject findElement(const QJsonObject &node, const QString &tag, const QString &id)
{
    // When both a tag and an id are given, both must fit the same node. With both empty, the
    // starting node itself is the answer.
    bool idMatches = false;
    for (const QJsonValue &attribute : node.value(QStringLiteral("attributes")).toArray())
        idMatches = idMatches || (attribute[QStringLiteral("name")] == QStringLiteral("id")
                                  && attribute[QStringLiteral("value")] == id);
    if ((tag.isEmpty() || node.value(QStringLiteral("tagName")).toString() == tag) && (id.isEmpty() || idMatches))
        return node;
    // The node was tested before its children, and each child's subtree is searched to its end
    // before the next, which gives document order. An empty object means not found.
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QJsonObject found = findElement(child.toObject(), tag, id);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that did not open apart from an empty one, so a comparison fails
    // with a visible reason.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening this way empties an existing file first. A write that took only part of the bytes
    // counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace tesmyr::test
