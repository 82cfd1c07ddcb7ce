/*
 * Checks typed settings against the text that QSettings really holds: defaults when nothing is
 * stored, conversion of stored text, and the text a write leaves behind. The store is cleared
 * before each data row, so a row starts as a first run would. raw() opens the same store as a
 * second view, which lets a test plant odd text or inspect a write without going through Settings.
 * This works because QSettings objects on one store within a process see each other's changes at
 * once.
 */
#include "core/Settings.h"
#include "support/TestMain.h"

#include <QSettings>

using tesmyr::Settings;
namespace Setting = tesmyr::Setting;

class TestSettings : public QObject
{
    Q_OBJECT
private:
    // QSettings cannot be copied, so the temporary has to be built directly in the return
    // statement; returning a named local would not compile.
    static QSettings raw()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vostrel Tesmyr", "Vostrel Tesmyr");
    }

private slots:
    void init() { QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vostrel Tesmyr", "Vostrel Tesmyr").clear(); }

    void firstRunDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("MainLeft") << "MainLeft" << QVariant(1000);
        QTest::newRow("MainTop") << "MainTop" << QVariant(1000);
        QTest::newRow("MainWidth") << "MainWidth" << QVariant(6500);
        QTest::newRow("MainHeight") << "MainHeight" << QVariant(6500);
        QTest::newRow("RightPan") << "RightPan" << QVariant(true);
        QTest::newRow("RightPanTab") << "RightPanTab" << QVariant(0);
        QTest::newRow("chkExpandAll") << "chkExpandAll" << QVariant(1);
        QTest::newRow("chkAttributes") << "chkAttributes" << QVariant(0);
        QTest::newRow("FilesBarAlign") << "FilesBarAlign" << QVariant(2);
        QTest::newRow("RightPanWidth") << "RightPanWidth" << QVariant(3700);
        QTest::newRow("RightPanAlign") << "RightPanAlign" << QVariant(4);
        QTest::newRow("WindowState") << "WindowState" << QVariant(2);
        QTest::newRow("DhtmlSnapToGrid") << "DhtmlSnapToGrid" << QVariant(false);
        QTest::newRow("DhtmlSnapToGridX") << "DhtmlSnapToGridX" << QVariant(5);
        QTest::newRow("DhtmlSnapToGridY") << "DhtmlSnapToGridY" << QVariant(5);
        QTest::newRow("DhtmlShowAll") << "DhtmlShowAll" << QVariant(false);
        QTest::newRow("DhtmlShowBorders") << "DhtmlShowBorders" << QVariant(true);
    }

    // The type of the expected variant picks the branch. QVariant(true) demands a Boolean key,
    // while QVariant(1) for chkExpandAll demands a Number key, so a row pins the declared type as
    // well as the default.
    void firstRunDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const Settings::Key *spec = Settings::find(key);
        QVERIFY(spec);
        if (expected.typeId() == QMetaType::Bool) {
            QCOMPARE(spec->type, Settings::Type::Boolean);
            // Comparing optionals keeps a failed conversion apart from false: an empty result
            // never equals a stored false.
            QCOMPARE(Settings::toBoolean(Settings::readText(key)), std::optional<bool>(expected.toBool()));
        } else {
            QCOMPARE(spec->type, Settings::Type::Number);
            QCOMPARE(Settings::toNumber(Settings::readText(key)), std::optional<int>(expected.toInt()));
        }
        // Reading never writes.
        QVERIFY(!raw().contains("Settings/" + key));
    }

    void storedTextConversions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("number");   // -999 when it does not convert
        QTest::addColumn<int>("boolean");  // -1 when it does not convert
        QTest::newRow("True") << "True" << -999 << 1;
        QTest::newRow("False") << "False" << -999 << 0;
        QTest::newRow("lower-case true") << "true" << -999 << 1;
        QTest::newRow("one") << "1" << 1 << 1;
        // -1 is a real number here, so the number column needs -999 as its mark; the boolean
        // column can use -1 because its real values are 0 and 1.
        QTest::newRow("minus one") << "-1" << -1 << 1;
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("number with blanks") << " 3700 " << 3700 << 1;
        QTest::newRow("not a number") << "abc" << -999 << -1;
        QTest::newRow("empty") << "" << -999 << -1;
    }

    // The same text goes under a number key and a boolean key, so one row covers both conversions:
    // " 3700 " reads as 3700 and, being non-zero, as true.
    void storedTextConversions()
    {
        QFETCH(QString, stored);
        QFETCH(int, number);
        QFETCH(int, boolean);
        raw().setValue("Settings/MainWidth", stored);
        raw().setValue("Settings/RightPan", stored);
        const auto n = Setting::MainWidth.read();
        QCOMPARE(n.has_value(), number != -999);
        if (n)
            QCOMPARE(*n, number);
        // A reader that must go on takes the default for a value that does not convert.
        QCOMPARE(Setting::MainWidth.value(), n ? number : 6500);
        const auto b = Setting::RightPan.read();
        QCOMPARE(b.has_value(), boolean != -1);
        if (b)
            QCOMPARE(int(*b), boolean);
        // The default is true, so the "False" row proves that a stored false is not mistaken for a
        // missing value, while "abc" falls back to true.
        QCOMPARE(Setting::RightPan.value(), b ? bool(boolean) : true);
        // A bad value is left as it was, never repaired.
        QCOMPARE(raw().value("Settings/MainWidth").toString(), stored);
    }

    void valuesAreWrittenAsText()
    {
        Setting::RightPan.write(false);
        // True is also the default of this key, so the raw text check below proves that a write
        // equal to the default is still stored.
        Setting::DhtmlShowBorders.write(true);
        Setting::MainLeft.write(-120);
        Setting::HomeAddress.write("file:///x y");
        QCOMPARE(raw().value("Settings/RightPan").toString(), QString("False"));
        QCOMPARE(raw().value("Settings/DhtmlShowBorders").toString(), QString("True"));
        QCOMPARE(raw().value("Settings/MainLeft").toString(), QString("-120"));
        QCOMPARE(raw().value("Settings/HomeAddress").toString(), QString("file:///x y"));
        QCOMPARE(Setting::RightPan.read(), std::optional<bool>(false));
        QCOMPARE(Setting::MainLeft.read(), std::optional<int>(-120));
        QCOMPARE(Setting::HomeAddress.value(), QString("file:///x y"));
    }
};

TESMYR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
