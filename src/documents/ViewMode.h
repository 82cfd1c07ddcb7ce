#pragma once

#include <QString>

namespace tesmyr {

// A document's view, as the registry stores it.
namespace ViewMode {
inline const QString Normal = QStringLiteral("1");
inline const QString Html = QStringLiteral("2");
inline const QString Preview = QStringLiteral("3");
} // namespace ViewMode

} // namespace tesmyr
