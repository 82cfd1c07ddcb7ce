#include "components/EditorDialogs.h"

#include "components/HtmlEditor.h"

namespace tesmyr {

QVariant EditorDialogs::run(int) { return false; }

} // namespace tesmyr
