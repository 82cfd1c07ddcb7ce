#include "app/Application.h"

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
    return app.exec();
}

} // namespace tesmyr
