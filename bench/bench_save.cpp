// Saving a 5 MB article without an edit and after one edit, against a plain write of the same
// bytes (open, write, close), in the same run. The all-or-nothing write every save ends in
// (a new file flushed to the disk, then renamed over the old one) is measured against the
// plain write as well: it bounds how close a save can come.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "core/AtomicFile.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

double writeMs(const QString &path, const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    AtomicFile::write(path, bytes);
    return timer.nsecsElapsed() / 1e6;
}

double plainWriteMs(const QString &path, const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.close();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    Report report;
    const Figure unchanged = report.ratio(QStringLiteral("save 5 MB page unchanged (ms)"), 1.5);
    const Figure edited = report.ratio(QStringLiteral("save 5 MB page after one edit (ms)"), 1.5);
    const Figure atomic = report.ratio(QStringLiteral("all-or-nothing write of the 5 MB page alone (ms)"));
    const Figure bytesKept = report.check(QStringLiteral("save keeps every byte the edit did not change"));

    const int runs = setting("BENCH_RUNS", 3);
    const int size = articleBytes();
    const ArticleFile article(size);
    const QString &path = article.path;
    const QByteArray &original = article.bytes;
    const QString other = article.folder.filePath(QStringLiteral("copy.html"));

    const auto window = test::startedMainWindow();
    DocumentFiles *files = window->fileCommands()->documents();

    QList<double> opened, saveUnchanged, saveEdited, writeUnchanged, plainUnchanged, plainEdited;
    QStringList faults;
    for (int i = 0; i < runs; ++i) {
        AtomicFile::write(path, original);
        QElapsedTimer timer;
        timer.start();
        DocumentWindow *document = openEditable(*window, path);
        if (!document) {
            unchanged.failed(QStringLiteral("the page did not open"));
            edited.failed(QStringLiteral("the page did not open"));
            return report.exitCode();
        }
        opened << timer.nsecsElapsed() / 1e6;

        timer.restart();
        files->saveDocument(false);
        saveUnchanged << timer.nsecsElapsed() / 1e6;
        if (test::readFile(path) != original)
            faults << QStringLiteral("the unedited save changed the file");
        writeUnchanged << writeMs(other, original);
        plainUnchanged << plainWriteMs(other, original);

        // A word in the middle of the page.
        HtmlEditor *html = document->htmlEditor();
        const int paragraphs = articleParagraphs(QString::fromUtf8(original));
        if (!html->findText(QStringLiteral("Paragraph %1 tells").arg(paragraphs / 2), true, false, false))
            faults << QStringLiteral("no word to edit found");
        html->execCommand(EditCommand::Bold);
        // The save is timed, not the edit: the page first draws it and tells the toolbars, as
        // it has long before a user's next key.
        html->linkAtSelection();
        QCoreApplication::processEvents();
        timer.restart();
        files->saveDocument(false);
        saveEdited << timer.nsecsElapsed() / 1e6;
        const QByteArray saved = test::readFile(path);
        plainEdited << plainWriteMs(other, saved);
        const qsizetype grown = saved.size() - original.size();
        if (grown <= 0 || grown > 64)
            faults << QStringLiteral("one bold word changed the size by %1 bytes").arg(grown);
        document->close();
        QCoreApplication::processEvents();
    }
    std::printf("5 MB page: open %.0f ms; save unedited %.1f ms, after one edit %.1f ms; the same bytes by a "
                "plain write %.1f and %.1f ms, all-or-nothing %.1f ms (medians of %d)\n",
                median(opened), median(saveUnchanged), median(saveEdited), median(plainUnchanged),
                median(plainEdited), median(writeUnchanged), runs);
    unchanged.measured(median(saveUnchanged), median(plainUnchanged));
    edited.measured(median(saveEdited), median(plainEdited));
    atomic.measured(median(writeUnchanged), median(plainUnchanged));
    faults.removeDuplicates();
    bytesKept.verdict(faults.isEmpty(), faults.join(QStringLiteral("; ")));
    return report.exitCode();
}
