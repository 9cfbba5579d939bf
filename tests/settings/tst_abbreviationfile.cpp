#include "settings/settingsfile.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {} // namespace

class TestAbbreviationFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        QTest::newRow("empty") << QByteArray() << L{};
        QTest::newRow("CR LF") << QByteArray("porque--->xq\r\nque--->k\r\n") << L{"porque--->xq", "que--->k"};
        QTest::newRow("LF") << QByteArray("porque--->xq\nque--->k\n") << L{"porque--->xq", "que--->k"};
        QTest::newRow("CR") << QByteArray("porque--->xq\rque--->k\r") << L{"porque--->xq", "que--->k"};
        QTest::newRow("no end on last") << QByteArray("a--->b\r\nc--->d") << L{"a--->b", "c--->d"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << L{"a", "b", "c", "d"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"};
        QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb\r\n") << L{"a", "", "b"};
        QTest::newRow("only an end") << QByteArray("\r\n") << L{""};
        QTest::newRow("blanks are text") << QByteArray(" que --->k \r\n") << L{" que --->k "};
        QTest::newRow("8-bit") << QByteArray("ma\xF1"
                                             "ana--->mn\r\n")
                               << L{"ma\xF1"
                                    "ana--->mn"};
    }

    void readLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QCOMPARE(ReadAbbreviationLines(bytes), lines);
    }

    void writeLines_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("bytes");
        using L = QList<QByteArray>;
        QTest::newRow("none") << L{} << QByteArray();
        QTest::newRow("one") << L{"porque--->xq"} << QByteArray("porque--->xq\r\n");
        QTest::newRow("two") << L{"a--->b", "c--->d"} << QByteArray("a--->b\r\nc--->d\r\n");
        QTest::newRow("empty line") << L{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
    }

    void writeLines() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(WriteAbbreviationLines(lines), bytes);
        QCOMPARE(ReadAbbreviationLines(bytes), lines);
    }

    void loadMissingAndUnreadable() {
        TempDataDir dir;
        QList<QByteArray> lines{"stale"};
        QVERIFY(LoadAbbreviationFile(dir.file(QStringLiteral("Abreviaturas.ini")), lines));
        QVERIFY(lines.isEmpty());

        // A folder in the file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Abreviaturas.ini")));
        lines = {"stale"};
        QVERIFY(!LoadAbbreviationFile(dir.file(QStringLiteral("Abreviaturas.ini")), lines));
        QVERIFY(lines.isEmpty());
    }

    void loadReadsLines() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("Abreviaturas.ini")), "porque--->xq\nque--->k"));
        QList<QByteArray> lines;
        QVERIFY(LoadAbbreviationFile(dir.file(QStringLiteral("Abreviaturas.ini")), lines));
        QCOMPARE(lines, (QList<QByteArray>{"porque--->xq", "que--->k"}));
    }

    void saveTakesBackupFirst_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("emptied list") << QList<QByteArray>{} << QByteArray();
        QTest::newRow("new pairs") << QList<QByteArray>{"de--->d", "porque--->xq"}
                                   << QByteArray("de--->d\r\nporque--->xq\r\n");
    }

    void saveTakesBackupFirst() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, written);
        TempDataDir dir;
        const QByteArray previous("que--->k\nsin flecha\r\n");
        QVERIFY(writeFile(dir.file(QStringLiteral("Abreviaturas.ini")), previous));
        QVERIFY(writeFile(dir.file(QStringLiteral("AbreviaturasBackup.ini")), "older backup"));

        QVERIFY(SaveAbbreviationFile(dir.path(), lines, false, {"que--->k", "sin flecha"}));
        QVERIFY(QFile::exists(dir.file(QStringLiteral("Abreviaturas.ini"))));
        QCOMPARE(readFile(dir.file(QStringLiteral("Abreviaturas.ini"))), written);
        QCOMPARE(readFile(dir.file(QStringLiteral("AbreviaturasBackup.ini"))), previous);
    }

    void saveWithoutPreviousFile() {
        TempDataDir dir;
        QVERIFY(SaveAbbreviationFile(dir.path(), {"a--->b"}, false, {}));
        QCOMPARE(readFile(dir.file(QStringLiteral("Abreviaturas.ini"))), QByteArray("a--->b\r\n"));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("AbreviaturasBackup.ini"))));
    }

    // A file that could not be loaded gave an empty list; saving that list unchanged would empty the file.
    void unloadedFileLeftAloneWhileUnchanged() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Abreviaturas.ini"));
        QVERIFY(writeFile(path, "que--->k\r\n"));
        QVERIFY(SaveAbbreviationFile(dir.path(), {}, true, {}));
        QCOMPARE(readFile(path), QByteArray("que--->k\r\n"));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("AbreviaturasBackup.ini"))));

        // Pairs added in this run are saved; the old content goes to the backup.
        QVERIFY(SaveAbbreviationFile(dir.path(), {"de--->d"}, true, {}));
        QCOMPARE(readFile(path), QByteArray("de--->d\r\n"));
        QCOMPARE(readFile(dir.file(QStringLiteral("AbreviaturasBackup.ini"))), QByteArray("que--->k\r\n"));
    }

    void savedFileIsOwnerOnly() {
        TempDataDir dir;
        QVERIFY(SaveAbbreviationFile(dir.path(), {"a--->b"}, false, {}));
        const QFile::Permissions perms = QFile::permissions(dir.file(QStringLiteral("Abreviaturas.ini")));
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    }
};

QTEST_GUILESS_MAIN(TestAbbreviationFile)
#include "tst_abbreviationfile.moc"
