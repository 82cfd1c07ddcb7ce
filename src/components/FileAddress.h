#pragma once

#include <QString>

namespace tesmyr::FileAddress {

// The address a page stored as `documentFile` should hold for a local file: relative to the
// page's folder when the two are near each other (the file under the page's folder, or both
// under a common folder that is neither the root nor the home folder or above it), since such
// a page is published together with its files; otherwise the file's absolute file: URL. The
// relative form is percent-encoded so '#', '?', ':' or a blank in a name keep their meaning.
QString forFile(const QString &localPath, const QString &documentFile);

// The same for an address as written in a page: a file: URL is treated as above; any other
// address (relative, http:, mailto:, ...) comes back unchanged.
QString forAddress(const QString &address, const QString &documentFile);

} // namespace tesmyr::FileAddress
