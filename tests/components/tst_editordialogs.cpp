/*
 * Drives the editor's find, hyperlink, image, properties and font dialogs by clicking and typing
 * into widgets looked up by object name. Some tests build a dialog alone and check the value it
 * returns. Others call the EditorDialogs functions on one shared editor and compare the page
 * markup. A third group runs the whole path through execCommand, which blocks while its dialog is
 * open, so the handler that answers the dialog is registered beforehand with whenModal. Tests that
 * use the editor load their own page and selection first, so they don't depend on one another's
 * leftovers.
 */
#include "components/EditCommand.h"
#include "components/EditorDialogs.h"
#include "components/FileAddress.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QUrl>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

// Lets LinkData travel through QVariant, which the data columns of applyLink_data and QFETCH rely
// on. The macro specialises a template in the global namespace, so it has to stay outside the
// namespace block and ahead of the first use.
Q_DECLARE_METATYPE(tesmyr::LinkData)

namespace {

// Looks a widget up by type and object name, so renaming a widget in a dialog breaks the tests
// here. QVERIFY can't be used because it expands to a plain return and this function returns a
// value; a miss is logged as a warning and handed back as null. Tests that expect a widget to be
// absent call findChild directly, which avoids the warning.
template <typename T> T *child(const QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// Refuses to click a disabled button, so a passing click also proves that the dialog had enabled
// it. A failing QVERIFY marks the test as failed but returns from this helper alone; the caller
// carries on.
void click(const QWidget *parent, const char *name)
{
    auto *button = child<QAbstractButton>(parent, name);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sends key events rather than calling setText, so validators and enabled-state logic react as
// they do to a user. The clear comes first because typed keys are inserted beside existing text.
// With an empty string no keys are sent and the field is simply left empty.
void retype(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Calls `handle` with the modal window named `name` once it shows, from inside its event loop.
void whenModal(const QString &name, std::function<void(QWidget *)> handle)
{
    // Polls every 10 ms, since the window doesn't exist yet when the handler is registered. The
    // timer fires from the nested event loop of the modal window, while the test itself is still
    // blocked in the call that opened it. That blocking is also what keeps locals captured by
    // reference in the handler alive.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, handle] {
        // The name check skips a different modal window, and the visibility check waits until the
        // window can take input.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name || !modal->isVisible())
            return;
        // Stopped before the handler runs, because the handler may spin an event loop of its own
        // and a further tick would call it twice. The deletion is deferred because this lambda
        // belongs to the timer's connection; deleting the timer on the spot would destroy the
        // captures still in use.
        timer->stop();
        timer->deleteLater();
        handle(modal);
    });
    timer->start(10);
}

// Flattens attributes to text such as "src=a.png alt=B", in list order, so one comparison covers
// names, values and order. Nothing is quoted, so a value with spaces runs into what follows; that
// is fine for comparing but not for parsing back.
QString attributeText(const ElementAttributes &attributes)
{
    QStringList parts;
    for (const ElementAttribute &a : attributes)
        parts << a.name + QLatin1Char('=') + a.value;
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a test with the slot of the same
// name ending in _data, calling the test once per row. The helpers sit in the plain private
// section so that they aren't run as tests.
class TestEditorDialogs : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase and shared by the tests that need a page. It stays null if
    // creation fails, and deleting null in cleanupTestCase does nothing.
    HtmlEditor *m_editor = nullptr;

    // Replaces the whole page and waits up to 30 seconds for the editor to be ready, because
    // selecting text or reading markup before then would act on an unfinished page. A timeout
    // fails the test but returns only from this helper.
    void load(const QString &body)
    {
        m_editor->setDocumentHtml(pageHtml(body));
        QVERIFY(m_editor->waitUntilReady(30000));
    }

    // Serialises the document afresh on each call, so comparisons see the page as it is now. Tests
    // with a local variable called body have to write this->body().
    QString body() { return bodyOf(m_editor->documentHtml()); }

private slots:
    void initTestCase()
    {
        // Runs once before the tests. If the check on the next line fails, Qt Test skips the
        // remaining tests instead of letting them use a null editor.
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    // --- Find -----------------------------------------------------------------------------

    void findDialogAsksTheFinder()
    {
        // The callback stands in for a page search: it records the options it was given and
        // returns whatever answer holds at that moment, so the test can switch from found to not
        // found without an editor.
        QList<FindOptions> asked;
        bool answer = true;
        FindDialog dialog({QStringLiteral("prefilled"), false, false, false},
                          [&](const FindOptions &options) {
                              asked << options;
                              return answer;
                          });
        dialog.show();
        auto *text = child<QLineEdit>(&dialog, "FindText");
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("prefilled"));
        QVERIFY(child<QRadioButton>(&dialog, "DirectionDown")->isChecked());

        // An empty search text must disable the button. The later check that asked holds exactly
        // one entry also shows that no search was started while typing or ticking boxes.
        retype(text, QString());
        QVERIFY(!child<QPushButton>(&dialog, "FindNext")->isEnabled());
        retype(text, QStringLiteral("Word"));
        child<QCheckBox>(&dialog, "MatchCase")->setChecked(true);
        child<QCheckBox>(&dialog, "WholeWord")->setChecked(true);
        child<QRadioButton>(&dialog, "DirectionUp")->setChecked(true);
        click(&dialog, "FindNext");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("Word"));
        QVERIFY(asked[0].matchCase && asked[0].wholeWord && asked[0].backwards);
        QVERIFY(dialog.isVisible()); // stays open for the next match
        QVERIFY(!dialog.findChild<QMessageBox *>());

        // From here the callback reports a miss. The click returns while the message is still
        // showing, so the dialog has to open it without blocking; a blocking message would hang
        // the test here.
        answer = false;
        click(&dialog, "FindNext");
        auto *message = child<QMessageBox>(&dialog, "NotFoundMessage");
        QVERIFY(message);
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("The text was not found."));
        QCOMPARE(message->windowTitle(), QStringLiteral("Tesmyr"));
        // Remains true after the miss because the first search succeeded: it covers the dialog's
        // whole life, not the latest search. findCommandRunsTheDialog sees the same rule as the
        // command's result.
        QVERIFY(dialog.foundAny());
    }

    void findSelectsSuccessiveMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QList<int>>("offsets"); // where each search lands, wrapping around

        // "one two One stone one": "one" at 0, 8, 14 (inside "stone") and 18.
        QTest::newRow("any case") << "one" << false << false << false
                                  << QList<int>{0, 8, 14, 18, 0};
        // Just one match has a capital O, so the second search wraps round and lands on the same
        // place, 8, again.
        QTest::newRow("match case") << "One" << true << false << false << QList<int>{8, 8};
        QTest::newRow("whole word") << "one" << false << true << false << QList<int>{0, 8, 18, 0};
        // Going backwards from the caret at 0 there is nothing before it, so the first search
        // wraps to the last match at 18, then steps to 8 and 0 and wraps to 18 again. The "one"
        // inside "stone" at 14 is left out because whole word is set.
        QTest::newRow("backwards") << "one" << false << true << true << QList<int>{18, 8, 0, 18};
        // "sto" does occur in "stone", but it ends in the middle of the word, so whole word
        // rejects it. The empty list means that no match is expected.
        QTest::newRow("part of a word only") << "sto" << false << true << false << QList<int>{};
        QTest::newRow("absent") << "three" << false << false << false << QList<int>{};
    }

    void findSelectsSuccessiveMatches()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, backwards);
        QFETCH(QList<int>, offsets);
        load(QStringLiteral("<p>one two One stone one</p>"));
        // Puts the caret at the start of the text, since the expected offsets depend on where the
        // first search begins.
        QVERIFY(m_editor->selectText(0, 0));
        const FindOptions options{text, matchCase, wholeWord, backwards};
        // Needs its own branch: with an empty list the loop below would run zero times and the
        // test would pass without searching.
        if (offsets.isEmpty()) {
            QVERIFY(!EditorDialogs::findNext(m_editor, options));
            return;
        }
        // Nothing resets the selection between rounds, so each search continues from the match
        // that the previous one selected. The caret offset compared here is the start of the
        // match.
        for (int offset : offsets) {
            QVERIFY(EditorDialogs::findNext(m_editor, options));
            QCOMPARE(m_editor->caretOffset(), offset);
            // Compared in lower case because a search that ignores case selects the page's own
            // spelling, such as "One" for "one".
            QCOMPARE(m_editor->selectedText().toLower(), text.toLower());
        }
    }

    // --- Hyperlink ------------------------------------------------------------------------

    void hyperlinkDialogNewLink()
    {
        HyperlinkDialog dialog({}, HyperlinkDialog::AsksForText);
        auto *url = child<QLineEdit>(&dialog, "LinkUrl");
        QVERIFY(url);
        // The field starts with a bare scheme, which doesn't count as an address: OK stays
        // disabled until more is typed.
        QCOMPARE(url->text(), QStringLiteral("http://"));
        QVERIFY(!child<QPushButton>(&dialog, "OK")->isEnabled());
        // A link that doesn't exist yet can't be removed, so the button must be absent rather than
        // merely disabled.
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("RemoveLink")));
        retype(url, QStringLiteral("https://example.org/a?b=1"));
        retype(child<QLineEdit>(&dialog, "LinkText"), QStringLiteral("Example"));
        child<QComboBox>(&dialog, "LinkTarget")->setCurrentText(QStringLiteral("_blank"));
        retype(child<QLineEdit>(&dialog, "LinkTitle"), QStringLiteral("A \"title\""));
        click(&dialog, "OK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const LinkData link = dialog.value();
        QCOMPARE(link.href, QStringLiteral("https://example.org/a?b=1"));
        QCOMPARE(link.text, QStringLiteral("Example"));
        QCOMPARE(link.target, QStringLiteral("_blank"));
        QCOMPARE(link.title, QStringLiteral("A \"title\""));
    }

    void hyperlinkDialogExistingLink()
    {
        // The fields are href, target, title and text, in that order. The text is left empty
        // because a dialog editing an existing link doesn't ask for it.
        const LinkData initial{
            QStringLiteral("a.html"), QStringLiteral("_top"), QStringLiteral("T"), {}};
        HyperlinkDialog dialog(initial, HyperlinkDialog::EditsExistingLink);
        QCOMPARE(child<QLineEdit>(&dialog, "LinkUrl")->text(), initial.href);
        QCOMPARE(child<QComboBox>(&dialog, "LinkTarget")->currentText(), initial.target);
        QCOMPARE(child<QLineEdit>(&dialog, "LinkTitle")->text(), initial.title);
        QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("LinkText")));
        // Removal closes the dialog as accepted, with an empty href as the signal. applyLink
        // understands the same signal: its "remove" row passes an empty LinkData and gets the
        // plain text back.
        click(&dialog, "RemoveLink");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.value().href.isEmpty());
    }

    void applyLink_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<LinkData>("link");
        QTest::addColumn<QString>("expected");

        const QString plain = QStringLiteral("<p>hello world</p>");
        const QString linked = QStringLiteral(
            "<p>hello <a href=\"a.html\" target=\"_blank\" title=\"T\">world</a></p>");
        // Offsets count characters of text, not markup: in "hello world" the word "world" covers 6
        // to 11, with or without a link around it.
        QTest::newRow("create on selection")
            << plain << 6 << 11 << LinkData{"a.html", "_blank", "T", {}} << linked;
        // The range 7 to 9 covers just "or" inside the link, yet the whole link has to change
        // rather than be split. Target and title are empty in the new data, so their attributes
        // must disappear.
        QTest::newRow("edit, dropping target and title")
            << linked << 7 << 9 << LinkData{"b.html", {}, {}, {}}
            << "<p>hello <a href=\"b.html\">world</a></p>";
        // A caret inside the link, with nothing selected, is enough to remove it, and its text
        // stays.
        QTest::newRow("remove") << linked << 7 << 7 << LinkData{} << plain;
        // With nothing selected there is no text to turn into a link, so the link's own text, "X",
        // is inserted at offset 5, right after "hello".
        QTest::newRow("insert at caret with text")
            << plain << 5 << 5 << LinkData{"x.html", {}, {}, "X"}
            << "<p>hello<a href=\"x.html\">X</a> world</p>";
    }

    void applyLink()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(LinkData, link);
        QFETCH(QString, expected);
        load(body);
        QVERIFY(m_editor->selectText(start, end));
        QVERIFY(EditorDialogs::applyLink(m_editor, link));
        QCOMPARE(this->body(), expected);
    }

    void currentLinkReadsTheLinkAtTheCaret()
    {
        load(
            QStringLiteral("<p>go <a href=\"a b.html\" target=\"_top\" title=\"T\">there</a></p>"));
        // In "go there" the linked word covers 3 to 8, so 5 is inside the link, while the caret at
        // 1 further down is in "go". Outside a link the result is an empty href, not an error.
        QVERIFY(m_editor->selectText(5, 5));
        const LinkData link = EditorDialogs::currentLink(m_editor);
        // The address comes back as written in the page, with its space, rather than as a resolved
        // or percent-encoded URL.
        QCOMPARE(link.href, QStringLiteral("a b.html"));
        QCOMPARE(link.target, QStringLiteral("_top"));
        QCOMPARE(link.title, QStringLiteral("T"));
        QVERIFY(m_editor->selectText(1, 1));
        QVERIFY(EditorDialogs::currentLink(m_editor).href.isEmpty());
    }

    // The command opens the dialog over the editor's window, prefilled, and applies its answer.
    void hyperlinkCommandRunsTheDialog()
    {
        load(QStringLiteral("<p>go <a href=\"a.html\">there</a></p>"));
        QVERIFY(m_editor->selectText(5, 5));
        QString shownHref;
        QWidget *owner = nullptr;
        // Registered before execCommand, which doesn't return until the dialog closes. The handler
        // copies what it sees into locals so that the comparisons can be made after the command
        // has finished.
        whenModal(QStringLiteral("HyperlinkDialog"), [&](QWidget *dialog) {
            owner = dialog->parentWidget();
            shownHref = child<QLineEdit>(dialog, "LinkUrl")->text();
            retype(child<QLineEdit>(dialog, "LinkUrl"), QStringLiteral("b.html"));
            click(dialog, "OK");
        });
        QCOMPARE(m_editor->execCommand(C::Hyperlink, C::PromptUser), QVariant(true));
        QCOMPARE(owner, m_editor->window());
        QCOMPARE(shownHref, QStringLiteral("a.html"));
        QCOMPARE(body(), QStringLiteral("<p>go <a href=\"b.html\">there</a></p>"));

        whenModal(QStringLiteral("HyperlinkDialog"),
                  [&](QWidget *dialog) { click(dialog, "Cancel"); });
        // Cancelling makes the command return false and leaves the page as the first run left it,
        // with b.html.
        QCOMPARE(m_editor->execCommand(C::Hyperlink, C::PromptUser), QVariant(false));
        QCOMPARE(body(), QStringLiteral("<p>go <a href=\"b.html\">there</a></p>"));
    }

    // --- Image ----------------------------------------------------------------------------

    void imageDialogFields()
    {
        ImageDialog dialog(
            {QStringLiteral("a.png"), QStringLiteral("A"), QStringLiteral("10"), {}, {}},
            QString());
        QCOMPARE(child<QLineEdit>(&dialog, "ImageSource")->text(), QStringLiteral("a.png"));
        QCOMPARE(child<QLineEdit>(&dialog, "ImageAlt")->text(), QStringLiteral("A"));
        QVERIFY(child<QPushButton>(&dialog, "BrowseImage"));
        // Every label shows its access key underlined, none a literal "&".
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().contains('&'))
                QVERIFY2(label->buddy(), qPrintable(label->text()));
        // A percentage is kept as typed, while in the height below the keys "p" and "x" are
        // refused one by one, so "12px" ends up as "12". Setting the text in code would bypass
        // that filtering.
        retype(child<QLineEdit>(&dialog, "ImageWidth"), QStringLiteral("50%"));
        retype(child<QLineEdit>(&dialog, "ImageHeight"),
               QStringLiteral("12px")); // only a number or a percentage
        retype(child<QLineEdit>(&dialog, "ImageBorder"), QStringLiteral("2"));
        // Emptying the source must disable OK again, even though the dialog opened with a valid
        // one; typing a new source enables it for the click below.
        retype(child<QLineEdit>(&dialog, "ImageSource"), QString());
        QVERIFY(!child<QPushButton>(&dialog, "OK")->isEnabled());
        retype(child<QLineEdit>(&dialog, "ImageSource"), QStringLiteral("b.png"));
        click(&dialog, "OK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const ImageData image = dialog.value();
        QCOMPARE(image.src, QStringLiteral("b.png"));
        QCOMPARE(image.alt, QStringLiteral("A"));
        QCOMPARE(image.width, QStringLiteral("50%"));
        QCOMPARE(image.height, QStringLiteral("12"));
        QCOMPARE(image.border, QStringLiteral("2"));
    }

    void imageSourceForFile_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");

        QTest::newRow("same folder") << "/site/pic.png"
                                     << "/site/index.html"
                                     << "pic.png";
        // The characters "#" and "?" belong to the file name here, so they have to be escaped as
        // %23 and %3F. Left bare, they would start a fragment or a query and the address would
        // point at another file.
        QTest::newRow("below, odd characters") << "/site/img/a b#1?.png"
                                               << "/site/index.html"
                                               << "img/a%20b%231%3F.png";
        // Without the escaped colon, "c:x.png" would be read as an address with the scheme "c"
        // instead of a relative path.
        QTest::newRow("name like a scheme") << "/site/c:x.png"
                                            << "/site/index.html"
                                            << "c%3Ax.png";
        QTest::newRow("above") << "/pic.png"
                               << "/site/index.html"
                               << "file:///pic.png";
        // "/site2" begins with the same letters as "/site" but is a different folder. Comparing
        // paths as plain strings would get this wrong; they have to be compared folder by folder.
        QTest::newRow("folder sharing a prefix") << "/site2/pic.png"
                                                 << "/site/index.html"
                                                 << "file:///site2/pic.png";
        // Without a document path there is nothing to be relative to, so the result is a full file
        // address.
        QTest::newRow("no document") << "/site/my pic.png"
                                     << ""
                                     << "file:///site/my%20pic.png";
        // The two files share /srv/site, so the address climbs one level from pages and goes down
        // into img. Sharing nothing but the root, as in the "above" row, gives a full file address
        // instead.
        QTest::newRow("sibling folder of one site") << "/srv/site/img/a.png"
                                                    << "/srv/site/pages/index.html"
                                                    << "../img/a.png";
        // The home folder differs between machines, so these rows are built at run time. Sharing
        // just the home folder doesn't count as being near, whereas sharing a folder inside it,
        // such as site, does.
        const QString home = QDir::homePath();
        QTest::newRow("only the home folder in common") << home + "/Pictures/a.png"
                                                        << home + "/site/index.html"
                                                        << QUrl::fromLocalFile(home + "/Pictures/a.png").toString();
        QTest::newRow("in a site under the home folder") << home + "/site/img/a.png"
                                                         << home + "/site/index.html"
                                                         << "img/a.png";
    }

    // Addresses as written in a page: only file: ones near the page change.
    void fileAddressForAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // The input is an address here, not a file path, so "#part" is a real fragment and is
        // carried over unescaped, unlike the "#" in a file name in imageSourceForFile_data.
        QTest::newRow("near, with a fragment") << "file:///srv/site/b.html#part" << "b.html#part";
        QTest::newRow("near, with a query") << "file:///srv/site/b.html?x=1" << "b.html?x=1";
        QTest::newRow("capital scheme") << "FILE:///srv/site/img/c.png" << "img/c.png";
        QTest::newRow("far away") << "file:///usr/share/x.png" << "file:///usr/share/x.png";
        QTest::newRow("web address") << "http://example.org/a.png" << "http://example.org/a.png";
        QTest::newRow("relative already") << "img/a.png" << "img/a.png";
        QTest::newRow("mail") << "mailto:a@b.c" << "mailto:a@b.c";
        // The path lies under /srv/site, but on the host "server", so it isn't the same folder as
        // the local document's and must stay untouched.
        QTest::newRow("file on another host") << "file://server/srv/site/a.png" << "file://server/srv/site/a.png";
    }

    void fileAddressForAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        // The document path is the same for all rows: "near" means near /srv/site/index.html.
        QCOMPARE(FileAddress::forAddress(address, "/srv/site/index.html"), expected);
    }

    void imageSourceForFile()
    {
        QFETCH(QString, image);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QCOMPARE(ImageDialog::sourceForFile(image, document), expected);
    }

    void applyImageInsertsThenEditsTheSelectedImage()
    {
        load(QStringLiteral("<p>ab</p>"));
        QVERIFY(m_editor->selectText(1, 1));
        // With a caret between "a" and "b" and no image selected, currentImage gives an empty src.
        // That is how the insert case differs from the edit case later on.
        QVERIFY(EditorDialogs::currentImage(m_editor).src.isEmpty());
        QVERIFY(EditorDialogs::applyImage(m_editor, {QStringLiteral("pic.png"),
                                                     QStringLiteral("A \"pic\""),
                                                     QStringLiteral("20"),
                                                     QStringLiteral("10"),
                                                     {}}));
        // The quotes in the alt text are escaped in the markup, and the empty border field writes
        // no border attribute at all.
        QCOMPARE(body(), QStringLiteral("<p>a<img src=\"pic.png\" alt=\"A &quot;pic&quot;\" "
                                        "width=\"20\" height=\"10\">b</p>"));

        // Inserting leaves the new image selected as an object. The rest of the test depends on
        // it: currentImage reads that image, and the second applyImage edits it instead of
        // inserting another.
        QCOMPARE(m_editor->selectionType(), QStringLiteral("Control"));
        ImageData image = EditorDialogs::currentImage(m_editor);
        QCOMPARE(image.src, QStringLiteral("pic.png"));
        QCOMPARE(image.alt, QStringLiteral("A \"pic\""));
        QCOMPARE(image.width, QStringLiteral("20"));
        QCOMPARE(image.height, QStringLiteral("10"));
        image.alt = QStringLiteral("B");
        // An emptied field removes its attribute instead of writing width="", as the markup
        // compared below shows.
        image.width.clear();
        image.border = QStringLiteral("1");
        QVERIFY(EditorDialogs::applyImage(m_editor, image));
        QCOMPARE(
            body(),
            QStringLiteral("<p>a<img src=\"pic.png\" alt=\"B\" height=\"10\" border=\"1\">b</p>"));
    }

    // --- Properties -----------------------------------------------------------------------

    void propertiesDialogEditsRows()
    {
        PropertiesDialog dialog(QStringLiteral("img"),
                                {{"src", "a.png"}, {"alt", "A"}, {"width", "5"}});
        dialog.show();
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("IMG")));
        auto *table = child<QTableWidget>(&dialog, "AttributeTable");
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        // Column 0 holds the name and column 1 the value, so this changes alt from "A" to "B".
        table->item(1, 1)->setText(QStringLiteral("B"));
        // Row 2 is width. Removing it leaves two rows, and the added one becomes row 2 again, so
        // the count is back at 3 and the new attribute is filled in at index 2.
        table->selectRow(2);
        click(&dialog, "RemoveAttribute");
        click(&dialog, "AddAttribute");
        QCOMPARE(table->rowCount(), 3);
        table->item(2, 0)->setText(QStringLiteral("data-x"));
        table->item(2, 1)->setText(QStringLiteral("1"));
        click(&dialog, "AddAttribute"); // left without a name: ignored
        click(&dialog, "OK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(attributeText(dialog.value()), QStringLiteral("src=a.png alt=B data-x=1"));
    }

    void propertiesDialogRefusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("space") << "data x"
                               << "1";
        QTest::newRow("quote") << "a\"b"
                               << "1";
        // Attribute names in HTML ignore case, so "SRC" repeats the "src" that the dialog was
        // opened with.
        QTest::newRow("repeated in another case") << "SRC"
                                                  << "b.png";
        // A value with no name is refused because accepting would silently lose it. A row left
        // wholly empty is simply skipped, as propertiesDialogEditsRows shows.
        QTest::newRow("value without a name") << ""
                                              << "1";
    }

    void propertiesDialogRefusesBadNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        PropertiesDialog dialog(QStringLiteral("img"), {{"src", "a.png"}});
        dialog.show();
        auto *table = child<QTableWidget>(&dialog, "AttributeTable");
        click(&dialog, "AddAttribute");
        table->item(1, 0)->setText(name);
        table->item(1, 1)->setText(value);
        // OK stays enabled with a bad name in the table, or click would fail here. The refusal
        // comes on pressing it: the dialog stays open and shows the problem.
        click(&dialog, "OK");
        QVERIFY(dialog.isVisible());
        QVERIFY(child<QLabel>(&dialog, "PropertiesProblem")->isVisible());
        QVERIFY(!dialog.problem().isEmpty());
    }

    void applyAttributesWritesTheDifference()
    {
        load(QStringLiteral("<p id=\"p1\" class=\"c\" title=\"old\" lang=\"en\">text</p>"));
        QVERIFY(m_editor->selectText(1, 2));
        const ElementData element = EditorDialogs::currentElement(m_editor);
        QCOMPARE(element.tagName, QStringLiteral("P"));
        QCOMPARE(attributeText(element.attributes),
                 QStringLiteral("id=p1 class=c title=old lang=en"));

        // A value no quoting or escaping on the way may change.
        const QString tricky = QStringLiteral("a\"b'c\\d</script><x>&amp;\u2028e\ny");
        ElementAttributes after = element.attributes;
        // The order matters, because removing index 1 shifts the rest down: id, class, title, lang
        // becomes id, title, lang, so title is then at 1 and lang at 2.
        after.removeAt(1);                      // class
        after[1].value = tricky;                // title
        after[2].name = QStringLiteral("LANG"); // same name, same value: nothing to write
        after.append({QStringLiteral("data-x"), QStringLiteral("1")});
        QVERIFY(!element.handle.isNull());
        // Takes the attributes both as first read and as wanted, and writes the difference between
        // them to the element behind the handle.
        QVERIFY(EditorDialogs::applyAttributes(m_editor, element.handle, element.attributes,
                                               after));

        // Reads the value from the live element instead of the serialised page, where escaping
        // would change how it looks.
        QCOMPARE(
            m_editor->elementAttribute(element.handle, QStringLiteral("title")).toString(),
            tricky);
        QVERIFY(m_editor->selectText(1, 2));
        const ElementData changed = EditorDialogs::currentElement(m_editor);
        // The same handle and source index show that the element was changed in place and not
        // replaced by a new one, which would leave earlier handles pointing at the wrong thing.
        QVERIFY(changed.handle == element.handle);
        QCOMPARE(changed.sourceIndex, element.sourceIndex);
        QCOMPARE(attributeText(changed.attributes),
                 QStringLiteral("id=p1 title=%1 lang=en data-x=1").arg(tricky));
        // Checks just the end of the body, since the opening tag contains the escaped value. It
        // would fail if the "<x>" or "</script>" in that value had leaked into the content.
        QVERIFY(bodyOf(m_editor->documentHtml()).endsWith(QStringLiteral(">text</p>")));

        // Nothing changed: nothing written.
        QVERIFY(!EditorDialogs::applyAttributes(m_editor, changed.handle, changed.attributes,
                                                changed.attributes));
    }

    void propertiesCommandRunsTheDialog()
    {
        load(QStringLiteral("<p class=\"c\">text</p>"));
        QVERIFY(m_editor->selectText(2, 2)); // a caret: the element holding it
        QString title;
        whenModal(QStringLiteral("PropertiesDialog"), [&](QWidget *dialog) {
            title = dialog->windowTitle();
            // Row 0 is the paragraph's one attribute, class. The edit is made before Cancel on
            // purpose, so the unchanged page proves that the edit is thrown away.
            child<QTableWidget>(dialog, "AttributeTable")->item(0, 1)->setText(QStringLiteral("d"));
            click(dialog, "Cancel");
        });
        QCOMPARE(m_editor->execCommand(C::Properties, C::PromptUser), QVariant(false));
        QCOMPARE(title, QStringLiteral("P Properties"));
        QCOMPARE(body(), QStringLiteral("<p class=\"c\">text</p>"));

        whenModal(QStringLiteral("PropertiesDialog"), [&](QWidget *dialog) {
            child<QTableWidget>(dialog, "AttributeTable")->item(0, 1)->setText(QStringLiteral("d"));
            click(dialog, "OK");
        });
        QCOMPARE(m_editor->execCommand(C::Properties, C::PromptUser), QVariant(true));
        QCOMPARE(body(), QStringLiteral("<p class=\"d\">text</p>"));
    }

    // --- Font -----------------------------------------------------------------------------

    void fontDialogReportsOnlyChanges()
    {
        // A field without a value means different things on the way in and out: in the initial
        // data the selection is mixed, as for italic here, while in changes() the user left that
        // format alone.
        FontData initial;
        initial.face = QStringLiteral("Courier New");
        initial.size = 3;
        initial.color = QColor(QStringLiteral("#102030"));
        initial.bold = true;
        initial.underline = false; // italic: mixed
        {
            FontDialog untouched(initial);
            QCOMPARE(child<QComboBox>(&untouched, "FontSize")->currentText(), QStringLiteral("3"));
            QCOMPARE(child<QPushButton>(&untouched, "FontColor")->text(),
                     QStringLiteral("#102030"));
            QCOMPARE(child<QCheckBox>(&untouched, "FontItalic")->checkState(),
                     Qt::PartiallyChecked);
            click(&untouched, "OK");
            const FontData none = untouched.changes();
            QVERIFY(!none.face && !none.size && !none.color && !none.bold && !none.italic &&
                    !none.underline);
        }

        FontDialog dialog(initial);
        dialog.show();
        // Typed as text rather than picked from the list, so the test doesn't depend on which
        // fonts are installed.
        child<QFontComboBox>(&dialog, "FontFace")->setEditText(QStringLiteral("Serif"));
        child<QComboBox>(&dialog, "FontSize")->setCurrentText(QStringLiteral("5"));
        // Bold starts out checked, so one click turns it off, and changes() has to report an
        // explicit false rather than no value.
        click(&dialog, "FontBold");
        click(&dialog, "FontItalic");
        // Registered before the click on FontColor, because that click blocks until the colour
        // picker closes. The picker must open on the current colour, #102030.
        whenModal(QStringLiteral("FontColorPicker"), [](QWidget *picker) {
            auto *colors = qobject_cast<QColorDialog *>(picker);
            QVERIFY(colors);
            QCOMPARE(colors->currentColor(), QColor(QStringLiteral("#102030")));
            colors->setCurrentColor(QColor(QStringLiteral("#ff8000")));
            colors->accept();
        });
        click(&dialog, "FontColor");
        QCOMPARE(child<QPushButton>(&dialog, "FontColor")->text(), QStringLiteral("#FF8000"));
        click(&dialog, "OK");
        const FontData changes = dialog.changes();
        QCOMPARE(changes.face, std::optional<QString>(QStringLiteral("Serif")));
        QCOMPARE(changes.size, std::optional<int>(5));
        QCOMPARE(changes.color, std::optional<QColor>(QColor(QStringLiteral("#ff8000"))));
        QCOMPARE(changes.bold, std::optional<bool>(false));
        QVERIFY(changes.italic.has_value()); // a mixed style, once clicked, is decided
        QVERIFY(!changes.underline);
    }

    void currentFontReadsTheSelection()
    {
        load(QStringLiteral(
            "<p>a <b><font face=\"Courier New\" size=\"5\" color=\"#ff0000\">bold red</font></b> "
            "<i>x</i></p>"));
        // The text is "a bold red x", so 3 to 6 selects "old", which lies wholly inside the bold
        // and font tags. The formats are therefore uniform and each one checked has a value,
        // including a definite false for italic.
        QVERIFY(m_editor->selectText(3, 6));
        const FontData font = EditorDialogs::currentFont(m_editor);
        QCOMPARE(font.face, std::optional<QString>(QStringLiteral("Courier New")));
        QCOMPARE(font.size, std::optional<int>(5));
        QCOMPARE(font.color, std::optional<QColor>(QColor(QStringLiteral("#ff0000"))));
        QCOMPARE(font.bold, std::optional<bool>(true));
        QCOMPARE(font.italic, std::optional<bool>(false));
    }

    void applyFontAppliesOnlyThePartsGiven()
    {
        load(QStringLiteral("<p>hello <i>world</i></p>"));
        QVERIFY(m_editor->selectText(6, 11));
        FontData font;
        // With no field set there is nothing to apply, so the call returns false and the page
        // stays as it was.
        QVERIFY(!EditorDialogs::applyFont(m_editor, font));
        QCOMPARE(body(), QStringLiteral("<p>hello <i>world</i></p>"));

        font.size = 5;
        font.color = QColor(QStringLiteral("#00ff00"));
        font.bold = true;
        QVERIFY(EditorDialogs::applyFont(m_editor, font));
        const QString html = body();
        QVERIFY2(html.contains(QStringLiteral("size=\"5\"")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("color=\"#00ff00\"")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<b>")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<i>")), qPrintable(html)); // italic was not given
        QVERIFY2(!html.contains(QStringLiteral("face=")), qPrintable(html));
        // Latched is the status of a format that is on for the selection. Once bold has been
        // applied as false, the same query gives Enabled: available, but off.
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));

        // Starts from empty again, so size and colour aren't applied a second time. False is an
        // instruction to switch the format off, unlike an unset field, which leaves it alone.
        font = {};
        font.bold = false;
        font.italic = false;
        QVERIFY(EditorDialogs::applyFont(m_editor, font));
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Enabled));
        QCOMPARE(m_editor->queryStatus(C::Italic), int(C::Enabled));
    }

    // Accepting the dialog as it opened must not write the formats it showed into the page.
    void fontCommandUntouchedChangesNothing()
    {
        const QString markup = QStringLiteral("<p>hello <b>world</b></p>");
        load(markup);
        QVERIFY(m_editor->selectText(7, 9));
        Qt::CheckState bold = Qt::Unchecked;
        whenModal(QStringLiteral("FontDialog"), [&](QWidget *dialog) {
            bold = child<QCheckBox>(dialog, "FontBold")->checkState();
            click(dialog, "OK");
        });
        // The result is false although OK was pressed, because an untouched dialog reports no
        // changes and so nothing is applied. The bold state read in the handler confirms that the
        // dialog did show the selection's format.
        QCOMPARE(m_editor->execCommand(C::Font, C::PromptUser), QVariant(false));
        QCOMPARE(bold, Qt::Checked);
        QCOMPARE(body(), markup);
    }

    void findCommandRunsTheDialog()
    {
        load(QStringLiteral("<p>one two one</p>"));
        // Selects "two" in "one two one", which becomes the dialog's initial search text. It also
        // sets the starting point: the search for "one" goes on to the match at 8 and not the one
        // at 0.
        QVERIFY(m_editor->selectText(4, 7));
        QString prefilled;
        whenModal(QStringLiteral("FindDialog"), [&](QWidget *dialog) {
            prefilled = child<QLineEdit>(dialog, "FindText")->text();
            retype(child<QLineEdit>(dialog, "FindText"), QStringLiteral("one"));
            click(dialog, "FindNext");
            click(dialog, "Close");
        });
        // The dialog ends with Close, yet the command returns true because a match was found while
        // it was open. The match stays selected in the page afterwards.
        QCOMPARE(m_editor->execCommand(C::FindText, C::PromptUser), QVariant(true));
        QCOMPARE(prefilled, QStringLiteral("two"));
        QCOMPARE(m_editor->caretOffset(), 8);
        QCOMPARE(m_editor->selectedText(), QStringLiteral("one"));
    }
};

// The moc include after this is required because the Q_OBJECT class is defined in a source file
// and not a header. It supplies the meta-object through which Qt Test finds the slots; without it
// the program wouldn't link.
TESMYR_TEST_MAIN(TestEditorDialogs)
#include "tst_editordialogs.moc"
