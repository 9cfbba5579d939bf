// The exit save under hostile conditions: killed with SIGKILL in the middle, or out of space. The settings file
// is always either the old one or the new one, never a cut one, and what an interrupted save leaves behind is
// removed at the next start.
#include "base/atomicfile.h"
#include "gateways/allgateways.h"
#include "protection/passwordcheck.h"
#include "settings/profile.h"
#include "settings/settingsfile.h"
#include "shell/datafolder.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Two settings of about 2 MB each by default, so that a save takes long enough to be cut.
Profile variant(int which, int phraseLength = 220 * 1024) {
    Profile profile(AllGateways().accountServices());
    for (int i = 0; i < 9; ++i)
        profile.options.Frases[size_t(i)] = QByteArray(phraseLength, char('a' + which * 9 + i));
    profile.sent = which;
    return profile;
}

QByteArray expectedFile(int which) {
    return BuildSettingsFile(variant(which), Protection(), SettingsReadResult());
}

// The child: saves the two variants in turn until it is killed.
int writerLoop(const QString& dir) {
    const Profile profiles[2] = {variant(0), variant(1)};
    const Protection p;
    const SettingsReadResult read;
    for (int i = 1;; ++i) {
        if (!SaveSettings(dir, profiles[i % 2], p, read))
            return 1;
    }
}

QStringList leftovers(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestExitSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedDuringTheSaveLeavesOldOrNew() {
        TempDataDir dir;
        const QString config = dir.file(QStringLiteral("config.ini"));
        const QByteArray a = expectedFile(0);
        const QByteArray b = expectedFile(1);
        QVERIFY(a.size() > 1024 * 1024 && a.size() == b.size());
        QVERIFY(WriteFileAtomically(config, a, true));

        QRandomGenerator rng(20070114);
        int cutWithLeftovers = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), dir.path()});
            QVERIFY(writer.waitForStarted());
            QTest::qWait(int(rng.bounded(30, 250)));
            writer.kill(); // SIGKILL
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            const QByteArray now = readFile(config);
            QVERIFY2(now == a || now == b, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
            const QString backupPath = dir.file(QStringLiteral("ConfigBackup.ini"));
            if (QFileInfo::exists(backupPath)) {
                const QByteArray backup = readFile(backupPath);
                QVERIFY(backup == a || backup == b);
            }
            if (!leftovers(dir.path()).isEmpty())
                ++cutWithLeftovers;
            // The next start clears what the killed save left.
            RemoveLeftoverSaves(dir.path());
            QVERIFY2(leftovers(dir.path()).isEmpty(), qPrintable(leftovers(dir.path()).join(QLatin1Char(' '))));
        }
        qInfo("%d of 20 kills left temporary files behind", cutWithLeftovers);
    }

    // Only a save's temporary files go: the saved file's name, a dot and six letters or digits.
    void leftoversRemovedAndOthersKept() {
        TempDataDir dir;
        const QStringList gone = {QStringLiteral("config.ini.Ab12Cd"), QStringLiteral("Grupos.ini.zzzzzz"),
                                  QStringLiteral("log.log.000000"), QStringLiteral("Agenda.ini.QWERTY")};
        const QStringList kept = {QStringLiteral("config.ini"),         QStringLiteral("config.ini.abc"),
                                  QStringLiteral("config.ini.abcdefg"), QStringLiteral("config.ini.ab-cd_"),
                                  QStringLiteral("notas.txt.abcdef"),   QStringLiteral("xconfig.ini.abcdef")};
        for (const QString& name : gone + kept)
            QVERIFY(writeFile(dir.file(name), "x"));
        QStringList removed = RemoveLeftoverSaves(dir.path());
        removed.sort();
        QStringList expected = gone;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(dir.file(name)), qPrintable(name));
    }

    // A full disk, as a file size limit: the save fails, says so, and the old file stays whole. The sizes stay
    // below the write buffer, so that the error shows only when the buffer is flushed.
    void saveBeyondTheFileSizeLimitFailsWhole() {
        TempDataDir dir;
        const QString config = dir.file(QStringLiteral("config.ini"));
        const QByteArray old = "[Usuario]\r\nTray=false\r\n";
        QVERIFY(WriteFileAtomically(config, old, true));

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool wrote = WriteFileAtomically(config, QByteArray(12 * 1024, 'x'), true);
        const bool copied = CopyFileReplacing(config, dir.file(QStringLiteral("copia.ini")), true);
        const bool settingsSaved = SaveSettings(dir.path(), variant(0, 1200), Protection(), SettingsReadResult());
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!wrote);
        QVERIFY(copied); // the small old file fits
        QVERIFY(!settingsSaved);
        QCOMPARE(readFile(config), old);
        QVERIFY(leftovers(dir.path()).isEmpty());
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0)
        return writerLoop(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestExitSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitsave.moc"
