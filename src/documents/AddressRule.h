#pragma once

#include <QString>

namespace tesmyr {

// Completes a web address typed by the user.
class AddressRule
{
public:
    // The trimmed text when it starts with a known scheme (compared without regard to case,
    // case kept), else "http://" before the trimmed text; empty for blank text.
    static QString normalizeAddress(const QString &text);
};

} // namespace tesmyr
