#include "app/Application.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "core/Settings.h"
#include "app/ShellCommands.h"
#include "components/WebEngineEnvironment.h"

#include <QApplication>
#include <QFileInfo>

namespace tesmyr {

int runApplication(int argc, char **argv)
{
    prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(Settings::applicationName());
    QApplication::setApplicationDisplayName(QStringLiteral("Tesmyr"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    MainWindow window;
    ShellCommands commands(&window);
    window.load();
    window.show();
    // Unsaved work that an earlier run left behind comes back over the first new page.
    window.fileCommands()->reopenRecoveredDocuments();
    // Files named on the command line open as if chosen in the Open dialog.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString &argument : arguments)
        if (FileCommands::fileExists(argument))
            window.fileCommands()->loadDocumentFile(QFileInfo(argument).absoluteFilePath());
    return app.exec();
}

} // namespace tesmyr
