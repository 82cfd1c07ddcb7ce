#include "app/SystemInfo.h"

#include "core/Settings.h"

#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace tesmyr {

const QStringList &SystemInfo::knownTools()
{
    // Hardware profilers come before process monitors: they answer "what is this machine"
    // rather than "what is it doing".
    static const QStringList tools = {
        QStringLiteral("hardinfo"),
        QStringLiteral("kinfocenter"),
        QStringLiteral("lshw-gtk"),
        QStringLiteral("gnome-system-monitor"),
        QStringLiteral("mate-system-monitor"),
        QStringLiteral("xfce4-taskmanager"),
    };
    return tools;
}

QString SystemInfo::findProgram()
{
    // A chosen program is taken on trust: it may live on a share that is not mounted yet,
    // and starting it is the only test that counts.
    const QString configured = Setting::SystemInfoPath.value();
    if (!configured.isEmpty())
        return configured;
    for (const QString &tool : knownTools()) {
        const QString found = QStandardPaths::findExecutable(tool);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool SystemInfo::start(const QString &program)
{
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

QString SystemInfo::unavailableText()
{
    return QStringLiteral("System Information Is Unavailable At This Time");
}

bool SystemInfo::launch(const MessageSink &showMessage)
{
    if (start(findProgram()))
        return true;
    if (showMessage)
        showMessage(unavailableText());
    return false;
}

bool SystemInfo::launch(QWidget *owner)
{
    return launch([owner](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, Settings::applicationTitle(), text, QMessageBox::Ok,
                        owner);
        box.exec();
    });
}

} // namespace tesmyr
