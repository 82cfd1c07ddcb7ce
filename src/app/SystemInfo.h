#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tesmyr {

// Starts a program that describes this computer: the one the user chose in the settings,
// else the first known system-information tool found on PATH.
class SystemInfo
{
public:
    using MessageSink = std::function<void(const QString &text)>;

    // Tools looked for on PATH, most informative first.
    static const QStringList &knownTools();

    // The setting "SystemInfoPath" as stored, else the full path of the first known tool on
    // PATH, else an empty text.
    static QString findProgram();

    // Starts the program on its own, without a shell; false when it could not be started.
    static bool start(const QString &program);

    static QString unavailableText();

    // Finds and starts the program; when there is none or it fails to start, passes the
    // unavailable text to showMessage and returns false.
    static bool launch(const MessageSink &showMessage);
    // As above, telling the user in a message box over owner.
    static bool launch(QWidget *owner);
};

} // namespace tesmyr
