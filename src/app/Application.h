#pragma once

namespace tesmyr {

// The program's entry: creates the main window, runs its load to the end and shows it.
int runApplication(int argc, char **argv);

} // namespace tesmyr
