#pragma once

#include <QApplication>
#include <QTest>

namespace tesmyr::test {

// Points the settings store and every standard location at a private temporary folder,
// so no test reads or writes the user's real settings.
void isolateSettings();

} // namespace tesmyr::test

// Like QTEST_MAIN, but prepares the web engine and isolates the settings first.
#define TESMYR_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char **argv)                                                            \
    {                                                                                          \
        tesmyr::test::prepareTestEnvironment();                                                \
        QApplication app(argc, argv);                                                          \
        tesmyr::test::isolateSettings();                                                       \
        TestClass tc;                                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }

namespace tesmyr::test {
void prepareTestEnvironment();
}
