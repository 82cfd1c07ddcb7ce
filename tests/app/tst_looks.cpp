/*
 * Checks the look of a running main window: toolbar pictures, the font box, captions shortened for
 * tabs, and document windows at a small window size. init() starts a new window for each test row
 * and cleanup() closes it, so tests share only m_window and the application palette, which one
 * test changes. Pictures are judged by their pixels, text by font metrics measured at run time, so
 * the expectations do not depend on one font or theme. Several tests first check that their case
 * is a hard one, such as a text wider than its box, before checking the result.
 */
#include "app/FittingComboBox.h"
#include "app/MainWindow.h"
#include "app/FileCommands.h"
#include "core/Icons.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/DocumentRegistry.h"
#include "documents/FilesBar.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// Sets only the six roles named here; the others keep what a default QPalette gives.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// Relative luminance, from 0 for black to 1 for white: each channel is made linear and then
// weighted, the weights adding up to 1. Alpha is ignored, so callers must leave out transparent
// pixels themselves.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The contrast ratio (1 to 21, as for text on a background) of the picture's most visible
// opaque pixel against the background.
double contrastAgainst(const QImage &picture, const QColor &background)
{
    const double ground = luminance(background);
    // 1 is the ratio of two equal colours, so a picture without a single opaque pixel returns 1
    // and fails a threshold above that.
    double best = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Half-transparent edge pixels blend into the background on screen, so their own
            // colour would overstate what is seen.
            if (pixel.alpha() < 200)
                continue;
            const double lum = luminance(pixel);
            // The lighter of the two goes on top, so dark ink on light and light ink on dark count
            // alike. White on black gives 1.05 / 0.05 = 21.
            best = qMax(best, (qMax(lum, ground) + 0.05) / (qMin(lum, ground) + 0.05));
        }
    return best;
}

} // namespace

class TestLooks : public QObject
{
    Q_OBJECT
private:
    // Created by init() and released by cleanup(); pointers taken from it are valid only within
    // one test row.
    std::unique_ptr<MainWindow> m_window;

    // Collects the actions that carry a picture from the toolbars at any depth below the window.
    // Separators and other actions without an icon drop out. The window keeps ownership.
    QList<QAction *> pictureButtons() const
    {
        QList<QAction *> found;
        for (QToolBar *bar : m_window->findChildren<QToolBar *>())
            for (QAction *action : bar->actions())
                if (!action->icon().isNull())
                    found << action;
        return found;
    }

private slots:
    void init()
    {
        m_window = startedMainWindow();
        QVERIFY(m_window);
    }

    // The palette belongs to the application, so the dark one would carry over into later tests if
    // it were not put back. close() comes before reset() because destroying a widget sends no
    // close event. The null check covers an init() that got no window.
    void cleanup()
    {
        QApplication::setPalette(QApplication::style()->standardPalette());
        if (m_window)
            m_window->close();
        m_window.reset();
    }

    // At twice the scale a button's picture is drawn anew with twice the pixels, not the
    // small picture blown up.
    void picturesAreDrawnForTheScreenScale()
    {
        const QList<QAction *> buttons = pictureButtons();
        // Keeps the loop below from passing merely because few or no buttons were found.
        QVERIFY(buttons.size() > 40);
        for (QAction *action : buttons) {
            const QIcon icon = action->icon();
            const QPixmap single = icon.pixmap(QSize(16, 16), 1.0);
            // The size is given in device-independent pixels, so 16 by 16 at a ratio of 2 must
            // come back as 32 by 32 real pixels.
            const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
            QCOMPARE(single.size(), QSize(16, 16));
            QCOMPARE(twice.size(), QSize(32, 32));
            QCOMPARE(twice.devicePixelRatio(), 2.0);
            // Images of different formats compare as unequal, so both sides are converted to one
            // format; otherwise the check could pass on the format alone. scaled() without a mode
            // repeats pixels, which is what a blown-up picture looks like.
            const QImage blownUp = single.toImage().scaled(32, 32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(twice.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != blownUp,
                     qPrintable(action->objectName()));
        }
    }

    // Outlines drawn in dark ink stay visible on a dark toolbar; disabled buttons are greyed
    // from the same drawing.
    void picturesStandOutFromTheToolbar_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }

    // The palette is changed before the icons are requested, and the background is read after the
    // change. On the dark window colour, luminance about 0.036, black ink reaches only 0.086 /
    // 0.05 = 1.7; to pass 3.0 a pixel needs a luminance of about 0.21.
    void picturesStandOutFromTheToolbar()
    {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(darkPalette());
        const QColor background = QApplication::palette().color(QPalette::Window);
        for (const char *name : {"Bold", "Italic", "Underline", "Undo", "Find", "Indent", "Cut"}) {
            const QImage picture = Icons::icon(QString::fromLatin1(name)).pixmap(QSize(32, 32)).toImage();
            QVERIFY2(contrastAgainst(picture, background) >= 3.0, name);
        }
    }

    // Entries of the font list are wider than the box on the toolbar; the open list shows
    // each of them whole.
    void fontListShowsEveryEntryWhole()
    {
        QComboBox *combo = m_window->fontCombo();
        // Makes sure of one overlong entry whatever fonts the machine has.
        combo->addItem(QStringLiteral("A Remarkably Long Font Family Name Condensed Oblique"));
        QVERIFY(combo->count() > 1);
        QVERIFY(qobject_cast<FittingComboBox *>(combo));
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QAbstractItemView *list = combo->view();
        // Measured with the list's own font, since the list draws the entries and its font may
        // differ from the box's.
        const QFontMetrics metrics(list->font());
        int widest = 0;
        QString widestText;
        for (int i = 0; i < combo->count(); ++i)
            if (metrics.horizontalAdvance(combo->itemText(i)) > widest) {
                widest = metrics.horizontalAdvance(combo->itemText(i));
                widestText = combo->itemText(i);
            }
        // Without an entry wider than the box, the next check would prove nothing.
        QVERIFY(widest > combo->width());
        // The viewport leaves out frame and scroll bar, so this is the room the text really has.
        QVERIFY2(list->viewport()->width() >= widest, qPrintable(widestText));
        combo->hidePopup();
    }

    // A font list longer than the box shows from its first font, the one the page uses.
    void longFontListShowsItsStart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("fonts.html");
        // The family name in double quotes is why the style attribute below is written in single
        // quotes.
        const QString fonts = "Verdana, Geneva, Tahoma, \"DejaVu Sans Condensed\", sans-serif";
        QVERIFY(writeFile(file, "<html><body><p style='font-family: " + fonts.toUtf8() + "'>words</p></body></html>"));
        QVERIFY(m_window->fileCommands()->documents()->loadDocumentFile(file));
        // The document from the start counts as the first, so the loaded file is the second, and
        // window() is asked for number 2.
        QTRY_COMPARE(m_window->registry()->count(), 2);
        HtmlEditor *editor = m_window->registry()->window(2)->htmlEditor();
        QVERIFY(editor->waitUntilReady());
        QVERIFY(editor->findText("words", true, true, false));
        QComboBox *combo = m_window->fontCombo();
        // The box shows the list without its double quotes (0x22). The wait is needed because the
        // box follows the editor with a delay.
        QTRY_COMPARE(combo->currentText(), QString(fonts).remove(QChar(0x22)));
        QVERIFY(combo->fontMetrics().horizontalAdvance(fonts) > combo->lineEdit()->width());
        // A line edit scrolls to keep its cursor in view, so a cursor at 0 means the start of the
        // overlong text is showing.
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
    }

    // Widths are in average characters. The path has 68, so 200 leaves it whole and 30 forces a
    // cut; 5 is less than the name alone needs, and the name must survive all the same.
    void captionKeepsTheFileName_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("widthInChars");
        QTest::addColumn<QString>("kept");
        const QString path = "/home/someone/projects/a-long-folder-name/site/pages/contact-us.html";
        QTest::newRow("fits") << path << 200 << path;
        QTest::newRow("folders give way") << path << 30 << "contact-us.html";
        QTest::newRow("only the name fits") << path << 5 << "/contact-us.html";
        QTest::newRow("modified mark kept") << path + " *" << 20 << "contact-us.html *";
        QTest::newRow("no folder") << "New_Page_1.html" << 200 << "New_Page_1.html";
        QTest::newRow("a name alone is never cut") << "New_Page_1.html" << 3 << "New_Page_1.html";
    }

    void captionKeepsTheFileName()
    {
        QFETCH(QString, caption);
        QFETCH(int, widthInChars);
        QFETCH(QString, kept);
        const QFontMetrics metrics(QApplication::font());
        const int width = widthInChars * metrics.averageCharWidth();
        const QString shown = FilesBar::elideCaption(caption, metrics, width);
        QVERIFY2(shown.endsWith(kept), qPrintable(shown));
        // The start is either untouched or replaced by an ellipsis (U+2026).
        QVERIFY2(shown.startsWith(caption.left(1)) || shown.startsWith(QChar(0x2026)), qPrintable(shown));
        // A caption without a folder is never cut, so the row with width 3 skips these checks.
        // Otherwise the result must fit the width, or, where the name alone is wider, be no wider
        // than the ellipsis plus the kept part.
        if (metrics.horizontalAdvance(caption) > width && caption.contains('/')) {
            QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
            QVERIFY(metrics.horizontalAdvance(shown) <= qMax(width, metrics.horizontalAdvance(QChar(0x2026) + kept)));
        }
    }

    // At the smallest window size, tabs for files deep in folders are cut, but each still shows
    // its file name.
    void tabsAtTheSmallestSizeShowTheirFileNames()
    {
        QTemporaryDir dir;
        const QString deep = dir.filePath("some/rather/deeply/nested/folders/of/a/web/site");
        QVERIFY(QDir().mkpath(deep));
        // Leaves a maximized state first, so that the size set next takes effect.
        m_window->showNormal();
        m_window->resize(800, 600);
        QStringList names;
        for (const char *name : {"index.html", "contact.html", "products.html", "about-us.html"}) {
            const QString file = deep + "/" + name;
            QVERIFY(writeFile(file, "<html><body><p>x</p></body></html>"));
            QVERIFY(m_window->fileCommands()->documents()->loadDocumentFile(file));
            names << QString::fromLatin1(name);
        }
        QTabBar *tabs = m_window->filesTabs();
        // The page from the start plus the four files loaded above.
        QTRY_COMPARE(tabs->count(), 5);
        const QFontMetrics metrics = tabs->fontMetrics();
        bool someCut = false;
        // The new page's tab keeps its name too.
        QVERIFY(tabs->tabRect(0).width() > metrics.horizontalAdvance(tabs->tabText(0)));
        // Tab 0 is the new page, so tab i belongs to names.at(i - 1); this relies on tabs standing
        // in loading order.
        for (int i = 1; i < tabs->count(); ++i) {
            const QString caption = tabs->tabText(i);
            // tabText() holds the uncut caption. The part kept here begins with the last slash,
            // and the tab must have room for it behind an ellipsis.
            const QString name = caption.mid(caption.lastIndexOf('/'));
            QVERIFY2(name.contains(names.at(i - 1)), qPrintable(caption));
            QVERIFY2(tabs->tabRect(i).width() > metrics.horizontalAdvance(QChar(0x2026) + name),
                     qPrintable(caption));
            // At least one tab must be narrower than its caption, or the test never met a cut.
            someCut = someCut || tabs->tabRect(i).width() < metrics.horizontalAdvance(caption);
        }
        QVERIFY(someCut);
        // The windows opened at this size fit the document area, captions and buttons in sight.
        const QRect room = m_window->documentArea()->viewport()->rect();
        const QList<QMdiSubWindow *> windows = m_window->documentArea()->subWindowList();
        QCOMPARE(windows.size(), 5);
        // The first window was opened by init() before the resize, so it is left out. Geometry of
        // the sub-windows is relative to the viewport, as room is.
        for (QMdiSubWindow *window : windows.mid(1))
            QVERIFY2(window->isMaximized() || room.contains(window->geometry()),
                     qPrintable(window->windowTitle() + QStringLiteral(" at %1,%2 %3x%4 in %5x%6")
                                    .arg(window->x()).arg(window->y()).arg(window->width())
                                    .arg(window->height()).arg(room.width()).arg(room.height())));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class.
TESMYR_TEST_MAIN(TestLooks)
#include "tst_looks.moc"
