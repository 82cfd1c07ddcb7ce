#include "app/Application.h"

#include "app/FileCommands.h"
#include "documents/DocumentFiles.h"
#include "app/MainWindow.h"
#include "core/Settings.h"
#include "components/WebEngineEnvironment.h"

#include <QApplication>
#include <QFileInfo>

namespace tesmyr {

std::unique_ptr<MainWindow> startProgram(const StartOptions &options)
{
    auto window = std::make_unique<MainWindow>();
    window->load();
    window->show();
    // Unsaved work that an earlier run left behind comes back over the first new page.
    if (options.reopenRecovered)
        window->fileCommands()->documents()->reopenRecoveredDocuments();
    for (const QString &file : options.files)
        if (DocumentFile::fileExists(file))
            window->fileCommands()->documents()->loadDocumentFile(QFileInfo(file).absoluteFilePath());
    return window;
}

int runApplication(int argc, char **argv)
{
    prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(Settings::applicationName());
    // No display name: the window system would add it to every window title, which already
    // names the program.
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    StartOptions options;
    options.files = QApplication::arguments().mid(1);
    const std::unique_ptr<MainWindow> window = startProgram(options);
    return app.exec();
}

} // namespace tesmyr
