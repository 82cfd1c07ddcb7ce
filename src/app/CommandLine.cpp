/*
 * Turns the argument list into a CommandLine and composes the texts for its answers. parse and
 * parseEarly share one reader and differ in how it treats unknown options and in whether the files
 * are kept. It reads from left to right and stops at the first option that calls for an answer, so
 * the order of the arguments matters.
 */
#include "app/CommandLine.h"

#include "core/Settings.h"

#include <QFileInfo>
#include <QUrl>

namespace tesmyr {

namespace {

// Refuse ends the reading with Misused; PassOver skips the option and reads on.
enum class Unknown { Refuse, PassOver };

// With Refuse, "--help -x" gives Help but "-x --help" gives Misused. An empty list leaves the
// default program name and the action Start.
CommandLine read(const QStringList &arguments, Unknown unknown)
{
    CommandLine line;
    if (!arguments.isEmpty() && !arguments.constFirst().isEmpty())
        line.program = QFileInfo(arguments.constFirst()).fileName();
    // An answer opens nothing.
    const auto answer = [&line](CommandLine::Action action) {
        line.action = action;
        line.files.clear();
        return line;
    };
    bool optionsEnded = false;
    for (const QString &argument : arguments.mid(1)) {
        // A lone "-" is too short to be an option and counts as a file name, as does everything
        // after "--".
        const bool option = !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        if (!option) {
            // A desktop may hand over file: URLs; anything else is a path as the shell gave it.
            QString path = argument;
            if (argument.startsWith(QLatin1String("file:"))) {
                const QUrl url(argument);
                if (url.isLocalFile())
                    path = url.toLocalFile();
            }
            line.files.append(QFileInfo(path).absoluteFilePath());
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            return answer(CommandLine::Action::Help);
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            return answer(CommandLine::Action::Version);
        } else if (unknown == Unknown::Refuse) {
            line.error = QStringLiteral("unknown option '%1'").arg(argument);
            return answer(CommandLine::Action::Misused);
        }
    }
    return line;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments) { return read(arguments, Unknown::Refuse); }

CommandLine CommandLine::parseEarly(const QStringList &arguments)
{
    // For "-platform offscreen --help" the reader passes over -platform, takes offscreen for a
    // file and then answers Help.
    CommandLine line = read(arguments, Unknown::PassOver);
    // A value of the window system's options would pass for a file name here.
    line.files.clear();
    return line;
}

QString CommandLine::helpText() const
{
    return QStringLiteral("Usage: %1 [OPTION]... [FILE]...\n"
                          "Edit web pages: a visual editor, the HTML source and a preview for "
                          "every page.\n"
                          "Each FILE opens as a document of its own.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and end\n"
                          "  -v, --version  show the version and end\n"
                          "  --             take every later argument as a FILE, even one that "
                          "begins with '-'\n")
        .arg(program);
}

QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2\n").arg(Settings::applicationTitle(), QStringLiteral(TESMYR_VERSION));
}

QString CommandLine::errorText() const
{
    // Both values go in through one arg call, so a "%2" inside the refused option stays as typed.
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error);
}

} // namespace tesmyr
