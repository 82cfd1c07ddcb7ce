#include "FuzzTargets.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace tesmyr;

// Every input a fuzz target was seeded with or found a fault with goes through the target's
// entry function again, so a fault once fixed stays fixed. An input that found something is
// kept in fixtures/fuzz/<target>/; the seed corpus is fixtures/roundtrip/.
class TestFuzzInputs : public QObject
{
    Q_OBJECT

private slots:
    void keptInputsPass_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (qsizetype t = 0; t < fuzz::targets().size(); ++t) {
            const QString name = QString::fromLatin1(fuzz::targets().at(t).name);
            const QList<QDir> folders = {QDir(QStringLiteral(TESMYR_FIXTURES "/fuzz/") + name),
                                         QDir(QStringLiteral(TESMYR_FIXTURES "/roundtrip"))};
            for (const QDir &folder : folders)
                for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name))
                    QTest::addRow("%s: %s/%s", qPrintable(name), qPrintable(folder.dirName()),
                                  qPrintable(file.fileName()))
                        << int(t) << file.filePath();
        }
    }

    void keptInputsPass()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QString finding = fuzz::targets().at(target).entry(file.readAll());
        QVERIFY2(finding.isEmpty(), qPrintable(finding));
    }

    // Kept inputs in a folder that names no target would never run again.
    void everyFolderNamesATarget()
    {
        QStringList names;
        for (const fuzz::Target &target : fuzz::targets())
            names.append(QString::fromLatin1(target.name));
        const QDir kept(QStringLiteral(TESMYR_FIXTURES "/fuzz"));
        for (const QString &folder : kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(names.contains(folder), qPrintable(folder));
    }
};

TESMYR_TEST_MAIN(TestFuzzInputs)
#include "tst_fuzzinputs.moc"
