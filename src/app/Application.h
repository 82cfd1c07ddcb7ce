#pragma once

#include <QStringList>
#include <memory>

namespace tesmyr {

class MainWindow;

// How the program starts; tests start it the same way, without the work of earlier runs.
struct StartOptions {
    // Reopen the documents an earlier run left unsaved.
    bool reopenRecovered = true;
    // Files to open, each as a document; a name that is no readable file gets a message.
    QStringList files;
};

// The one place the program is put together and started: the main window (which composes
// every controller), its load, the work of earlier runs and the files asked for.
std::unique_ptr<MainWindow> startProgram(const StartOptions &options);

// The program's entry.
int runApplication(int argc, char **argv);

} // namespace tesmyr
