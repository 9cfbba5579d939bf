// Where the program stands (the build tree, an installation with bin beside the private folder, a package's
// installation) and the data folder each of them uses.
#include "tempdatadir.h"

#include "shell/datafolder.h"
#include "shell/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>

class TestInstallation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installedPath() {
        // The package puts the program into /usr/bin and its plugins into /usr/lib (or its multiarch folder).
        const QString folder = PrivateLibraryFolder(QStringLiteral("/usr/bin"));
        QVERIFY2(QRegularExpression(QStringLiteral("^/usr/lib/([a-z0-9_]+-[a-z0-9_]+-[a-z0-9_]+/)?tarvelo$"))
                     .match(folder)
                     .hasMatch(),
                 qPrintable(folder));
        QCOMPARE(QFileInfo(PackageMarkerPath(QStringLiteral("/usr/bin"))).absolutePath(), folder);
    }

    void layouts_data() {
        QTest::addColumn<QString>("exe");        // the executable's folder below a temporary root
        QTest::addColumn<bool>("privateFolder"); // its private folder exists
        QTest::addColumn<bool>("privateIsFile"); // a file stands where the private folder would be
        QTest::addColumn<bool>("marker");        // the package's marker is in the private folder
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("packaged");
        QTest::newRow("build tree") << QStringLiteral("build/src") << false << false << false << false << false;
        QTest::newRow("cmake --install") << QStringLiteral("p/bin") << true << false << false << true << false;
        QTest::newRow("package") << QStringLiteral("usr/bin") << true << false << true << true << true;
        QTest::newRow("bin without the private folder")
            << QStringLiteral("home/bin") << false << false << false << false << false;
        QTest::newRow("private folder beside another folder")
            << QStringLiteral("x/src") << true << false << true << false << false;
        QTest::newRow("the private folder is a file")
            << QStringLiteral("q/bin") << false << true << false << false << false;
    }

    void layouts() {
        QFETCH(QString, exe);
        QFETCH(bool, privateFolder);
        QFETCH(bool, privateIsFile);
        QFETCH(bool, marker);
        QFETCH(bool, installed);
        QFETCH(bool, packaged);
        TempDataDir root;
        const QString exeDir = root.file(exe);
        QVERIFY(QDir().mkpath(exeDir));
        const QString privateDir = PrivateLibraryFolder(exeDir);
        if (privateFolder)
            QVERIFY(QDir().mkpath(privateDir));
        if (privateIsFile) {
            QVERIFY(QDir().mkpath(QFileInfo(privateDir).absolutePath()));
            QFile file(privateDir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (marker) {
            QFile file(PackageMarkerPath(exeDir));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QCOMPARE(IsInstalled(exeDir), installed);
        QCOMPARE(InstalledByPackage(exeDir), packaged);
        QCOMPARE(PluginFolder(exeDir), installed ? privateDir : exeDir);
        QVERIFY(!IsInstalled(QString()));
    }

    void dataFolder_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("tarveloDir"); // relative to the temporary root; empty: unset
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected"); // relative to the temporary root; "EXE": the executable's folder
        QTest::newRow("build tree: beside the program")
            << false << QString() << QStringLiteral("xdg") << QStringLiteral("EXE");
        QTest::newRow("build tree: TARVELO_DIR wins")
            << false << QStringLiteral("elegida") << QStringLiteral("xdg") << QStringLiteral("elegida");
        // A writable bin folder is what root sees in /usr/bin: still nothing beside the program.
        QTest::newRow("installed: XDG_DATA_HOME")
            << true << QString() << QStringLiteral("xdg") << QStringLiteral("xdg/tarvelo");
        QTest::newRow("installed: without XDG_DATA_HOME")
            << true << QString() << QString() << QStringLiteral("home/.local/share/tarvelo");
        QTest::newRow("installed: TARVELO_DIR wins")
            << true << QStringLiteral("elegida") << QStringLiteral("xdg") << QStringLiteral("elegida");
    }

    void dataFolder() {
        QFETCH(bool, installed);
        QFETCH(QString, tarveloDir);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        TempDataDir root;
        const QString exeDir = root.file(QStringLiteral("p/bin"));
        QVERIFY(QDir().mkpath(exeDir));
        QVERIFY(QDir().mkpath(root.file(QStringLiteral("home"))));
        if (installed)
            QVERIFY(QDir().mkpath(PrivateLibraryFolder(exeDir)));
        QVERIFY(QFileInfo(exeDir).isWritable());

        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), root.file(QStringLiteral("home")));
        if (!xdgDataHome.isEmpty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), root.file(xdgDataHome));
        if (!tarveloDir.isEmpty())
            env.insert(QStringLiteral("TARVELO_DIR"), root.file(tarveloDir));

        const QString want = expected == QLatin1String("EXE") ? exeDir : root.file(expected);
        QCOMPARE(ResolveDataFolder(env, exeDir), QDir(want).absolutePath());
        QVERIFY(QFileInfo(want).isDir());
        // Nothing was created beside an installed program.
        if (installed)
            QCOMPARE(QDir(exeDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
