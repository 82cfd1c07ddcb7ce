#include "app/Application.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "core/Settings.h"
#include "app/ShellCommands.h"
#include "components/WebEngineEnvironment.h"

#include <QApplication>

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
    return app.exec();
}

} // namespace tesmyr
