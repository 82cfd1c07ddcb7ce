#include "support/TestMain.h"

#include "components/WebEngineEnvironment.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace tesmyr::test {

void prepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every run has data folders of its own (recovery copies, the web engine's profile), so
    // two runs of one test program at once cannot take each other's files; a test's child
    // processes inherit the parent's, as a restarted program finds its predecessor's.
    if (qEnvironmentVariableIsEmpty("TESMYR_TEST_DATA")) {
        static QTemporaryDir data;
        qputenv("TESMYR_TEST_DATA", QFile::encodeName(data.path()));
    }
    const QByteArray base = qgetenv("TESMYR_TEST_DATA");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH"))
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", TESMYR_DICTIONARIES);
    prepareWebEngineEnvironment();
}

void isolateSettings()
{
    static QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

} // namespace tesmyr::test
