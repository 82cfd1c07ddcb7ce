#pragma once

namespace tesmyr {

// Must run before the QApplication is created: the web engine needs shared GL contexts and
// our page scheme registered, and its sandbox cannot start when the process runs as root.
void prepareWebEngineEnvironment();

} // namespace tesmyr
