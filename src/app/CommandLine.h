#pragma once

#include <QString>
#include <QStringList>

namespace tesmyr {

// What the program was asked on its command line: `tesmyr [OPTION]... [FILE]...`.
// Reading it needs no application object, so --help and --version answer without a display.
struct CommandLine
{
    enum class Action {
        Start,   // start the editor and open `files`
        Help,    // print helpText() and end
        Version, // print versionText() and end
        Misused, // print `error` and a hint to --help, and end with usageExitCode
    };

    // How a process ends that was given an option it does not know.
    static constexpr int usageExitCode = 2;

    // `arguments` as the process got them, the program first. A file name is taken as an
    // absolute path against the current folder, a file: URL as its local path; after "--"
    // everything is a file name.
    static CommandLine parse(const QStringList &arguments);
    // Only the options that answer without starting: Help or Version, else Start. The
    // arguments still hold the window system's own options here (-platform, -style ...),
    // which the full reading must not see.
    static CommandLine parseEarly(const QStringList &arguments);

    QString helpText() const;
    static QString versionText();
    // The line printed on the error stream for Misused.
    QString errorText() const;

    Action action = Action::Start;
    QStringList files;
    QString error;
    // The program's file name, as the help and error texts name it.
    QString program = QStringLiteral("tesmyr");
};

} // namespace tesmyr
