// Saving a 5 MB page without an edit and after one edit, against reading and writing the same
// file without the editor, in the same run; the open is shown for scale.
#include "BenchPage.h"
#include "app/Application.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "core/AtomicFile.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    tesmyr::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    tesmyr::test::isolateSettings();
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
    const int size = qEnvironmentVariableIntValue("BENCH_BYTES") > 0 ? qEnvironmentVariableIntValue("BENCH_BYTES")
                                                                      : 5 * 1024 * 1024;
    const QByteArray original = generatedPage(size).toUtf8();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));

    tesmyr::StartOptions options;
    options.reopenRecovered = false;
    const auto window = tesmyr::startProgram(options);
    tesmyr::DocumentFiles *files = window->fileCommands()->documents();

    QList<double> plain, opened, unchanged, edited;
    for (int i = 0; i < runs; ++i) {
        tesmyr::AtomicFile::write(path, original);
        QElapsedTimer timer;
        timer.start();
        tesmyr::AtomicFile::write(path, readAll(path));
        plain << timer.nsecsElapsed() / 1e6;

        timer.restart();
        tesmyr::DocumentWindow *document = files->loadDocumentFile(path);
        opened << timer.nsecsElapsed() / 1e6;
        timer.restart();
        files->saveDocument(false);
        unchanged << timer.nsecsElapsed() / 1e6;
        if (readAll(path) != original)
            std::printf("the unedited save changed the file\n");
        document->close();
        QCoreApplication::processEvents();

        document = files->loadDocumentFile(path);
        tesmyr::HtmlEditor *html = document->htmlEditor();
        // A word in the middle of the page.
        const int paragraphs = int(original.count("<p id="));
        if (!html->findText(QStringLiteral("Paragraph %1 has").arg(paragraphs / 2), true, false, false))
            std::printf("no word to edit found\n");
        html->execCommand(tesmyr::EditCommand::Bold);
        timer.restart();
        files->saveDocument(false);
        edited << timer.nsecsElapsed() / 1e6;
        const QByteArray saved = readAll(path);
        const qsizetype grown = saved.size() - original.size();
        if (grown <= 0 || grown > 64)
            std::printf("one bold word changed the size by %lld bytes\n", static_cast<long long>(grown));
        document->close();
        QCoreApplication::processEvents();
    }
    const double base = median(plain);
    std::printf("5 MB page: open %.0f ms; save unedited %.0f ms, after one edit %.0f ms; plain read + "
                "write %.1f ms; save ratios %.1f and %.1f\n",
                median(opened), median(unchanged), median(edited), base, median(unchanged) / base,
                median(edited) / base);
    return 0;
}
