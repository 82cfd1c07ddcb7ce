/*
 * Makes the process-wide settings the web engine needs at its start: shared GL contexts, the page
 * scheme, the dictionary path and the sandbox switch.
 */
#include "components/WebEngineEnvironment.h"

#include "components/PageStore.h"
#include "components/SpellCheck.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <unistd.h>

namespace tesmyr {

void prepareWebEngineEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PageStore::registerScheme();
    SpellCheck::locateDictionaries();
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace tesmyr
