#pragma once

#include <QStringList>

namespace tesmyr {

// Sorts texts in place by the user's locale, ignoring letter case. Texts that compare equal
// keep their order, so font names differing only in case stay as the system listed them.
void sortTextArray(QStringList &texts);

// The names of every installed font, sorted by sortTextArray.
QStringList sortedFontNames();

} // namespace tesmyr
