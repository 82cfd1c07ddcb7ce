#pragma once

#include <QString>

namespace tesmyr::MarkupAddresses {

// The markup with every file: address that lies near `documentFile` (in the attributes that
// name other files: src, href, ...) written relative to the file's folder, and every other
// byte as it was. A page is published with the files near it, where absolute addresses into
// the author's folders would break.
QString relativeToFile(const QString &markup, const QString &documentFile);

} // namespace tesmyr::MarkupAddresses
