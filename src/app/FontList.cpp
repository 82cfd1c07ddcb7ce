#include "app/FontList.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>

namespace tesmyr {

void sortTextArray(QStringList &texts)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort gives the same order as exchanging neighbours that compare greater,
    // pass after pass, without its quadratic cost on systems with thousands of fonts.
    std::stable_sort(texts.begin(), texts.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

QStringList sortedFontNames()
{
    QStringList names = QFontDatabase::families();
    sortTextArray(names);
    return names;
}

} // namespace tesmyr
