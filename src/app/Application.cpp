#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "core/Settings.h"
#include "components/HtmlEditor.h"
#include "components/WebEngineEnvironment.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"

#include <QApplication>
#include <cstdio>

namespace tesmyr {

namespace {

// The answers that end the program at once: the help, the version, a misused option.
int answer(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(line.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Misused:
        std::fputs(line.errorText().toLocal8Bit().constData(), stderr);
        return CommandLine::usageExitCode;
    case CommandLine::Action::Start:
        break;
    }
    return -1;
}

} // namespace

std::unique_ptr<MainWindow> startProgram(const StartOptions &options)
{
    // The first document shows the new-page template: the engine loads it while the window is
    // built.
    HtmlEditor::prepare(DocumentWindow::buildNewPageTemplate());
    auto window = std::make_unique<MainWindow>();
    window->load();
    window->show();
    // Unsaved work that an earlier run left behind comes back over the first new page.
    if (options.reopenRecovered)
        window->fileCommands()->documents()->reopenRecoveredDocuments();
    window->fileCommands()->openFiles(options.files);
    return window;
}

int runApplication(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The help and the version need no window, and no display to put one on.
    if (const int ended = answer(CommandLine::parseEarly(arguments)); ended >= 0)
        return ended;

    prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(Settings::applicationName());
    // No display name: the window system would add it to every window title, which already
    // names the program.
    QApplication::setApplicationVersion(QStringLiteral(TESMYR_VERSION));
    // Lets the desktop match the windows to the menu entry that started them.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESMYR_DESKTOP_ID));

    // Read again without the window system's own options, which the application took out.
    const CommandLine line = CommandLine::parse(QApplication::arguments());
    if (const int ended = answer(line); ended >= 0)
        return ended;

    StartOptions options;
    options.files = line.files;
    const std::unique_ptr<MainWindow> window = startProgram(options);
    return app.exec();
}

} // namespace tesmyr
