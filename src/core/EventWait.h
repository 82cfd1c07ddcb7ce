#pragma once

#include <functional>

namespace tesmyr {

// Runs the program's events until `done` holds or `timeoutMs` has passed (a negative time
// waits for as long as it takes); true when done. Between events it sleeps: the waits are for
// the page's process, which needs the processor to get on, and processEvents() given a time
// never sleeps, so a loop of those would keep a core busy asking.
bool waitForEvents(const std::function<bool()> &done, int timeoutMs);

} // namespace tesmyr
