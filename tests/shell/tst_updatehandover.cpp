#include "shell/instancelock.h"
#include "shell/updatehandover.h"
#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <stdexcept>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush() &&
           f.setPermissions(mode);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

const QFileDevice::Permissions kMode755 = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther;
const QFileDevice::Permissions kMode700 = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions kMode644 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

const QByteArray kOldProgram("old program\x7f\x00\x01", 14);
const QByteArray kNewProgram = QByteArray("\x7f"
                                          "ELF new program ") +
                               QByteArray(200000, 'x');

} // namespace

class TestUpdateHandOver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handOverReportsAndStillRestarts_data() {
        QTest::addColumn<bool>("locked");
        QTest::newRow("target locked for every try") << true;
        QTest::newRow("copy works") << false;
    }

    void handOverReportsAndStillRestarts() {
        QFETCH(bool, locked);
        int failures = 0;
        int sleeps = 0;
        QStringList started;
        HandOverSteps steps;
        steps.copyOnce = [&](const QString&, const QString&) { return !locked; };
        steps.sleep = [&](int) { ++sleeps; };
        steps.reportFailure = [&] { ++failures; };
        steps.start = [&](const QString& program, const QStringList& arguments) {
            started << program << arguments;
            return true;
        };
        RunHandOver(QStringLiteral("/opt/tarvelo/tarvelo2"), steps);
        QCOMPARE(failures, locked ? 1 : 0);
        QCOMPARE(sleeps, locked ? 10 : 0);
        QCOMPARE(started, (QStringList{QStringLiteral("/opt/tarvelo/tarvelo"), QStringLiteral("/x")}));
    }

    void secondInstanceQuestion_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asks");
        QTest::newRow("normal start") << QStringList{"tarvelo"} << true;
        QTest::newRow("/x") << QStringList{"tarvelo", "/x"} << false;
        QTest::newRow("/actualizar") << QStringList{"tarvelo", "/actualizar"} << false;
    }

    void secondInstanceQuestion() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asks);
        TempDataDir dir;
        InstanceLock first(dir.path());
        QVERIFY(first.tryLock());
        InstanceLock second(dir.path());
        const bool inUse = !second.tryLock();
        QVERIFY(inUse);
        QCOMPARE(AsksAboutSecondInstance(ParseStartMode(arguments), inUse), asks);
        // Once the first program ends the folder is free and nobody is asked.
        first.unlock();
        InstanceLock third(dir.path());
        QVERIFY(third.tryLock());
        QVERIFY(!AsksAboutSecondInstance(ParseStartMode(arguments), false));
    }

    void names_data();
    void names();
    void targetOfRunningFile_data();
    void targetOfRunningFile();
    void copyOverReplacesTarget_data();
    void copyOverReplacesTarget();
    void unreadableSourceLeavesTarget();
    void lockedTargetGivesUpAfterAllTries();
    void successStopsRetrying();
    void throwingAttemptCountsAsFailure();
    void parseStartMode_data();
    void parseStartMode();
    void deleteLeftOverDownload();
    void wholeHandOverChain();
};

void TestUpdateHandOver::names_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("downloaded");
    QTest::newRow("no extension") << "/opt/x/tarvelo"
                                  << "/opt/x/tarvelo2";
    QTest::newRow("extension") << "/opt/x/tarvelo.bin"
                               << "/opt/x/tarvelo2.bin";
    QTest::newRow("windows name") << "/opt/x/tarvelo.exe"
                                  << "/opt/x/tarvelo2.exe";
    QTest::newRow("dots in folders only") << "/opt/v1.2/my.app/tarvelo"
                                          << "/opt/v1.2/my.app/tarvelo2";
    QTest::newRow("dots in folders and name") << "/opt/v1.2/my.app/tarvelo.bin"
                                              << "/opt/v1.2/my.app/tarvelo2.bin";
    QTest::newRow("last dot is the extension") << "/opt/x/tarvelo.x86.bin"
                                               << "/opt/x/tarvelo.x862.bin";
    QTest::newRow("leading dot is no extension") << "/opt/x/.tarvelo"
                                                 << "/opt/x/.tarvelo2";
    QTest::newRow("name already ending in 2") << "/opt/x/tarvelo2"
                                              << "/opt/x/tarvelo22";
    QTest::newRow("bare name") << "tarvelo"
                               << "tarvelo2";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUpdateHandOver::names() {
    QFETCH(QString, executable);
    QFETCH(QString, downloaded);
    QCOMPARE(DownloadedExecutablePath(executable), downloaded);
    // The downloaded copy always finds its way back to the program file.
    QCOMPARE(TargetExecutablePath(downloaded), executable);
}

void TestUpdateHandOver::targetOfRunningFile_data() {
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("target");
    QTest::newRow("program itself") << "/opt/x/tarvelo"
                                    << "/opt/x/tarvelo";
    QTest::newRow("program itself, extension") << "/opt/x/tarvelo.bin"
                                               << "/opt/x/tarvelo.bin";
    QTest::newRow("downloaded") << "/opt/x/tarvelo2"
                                << "/opt/x/tarvelo";
    QTest::newRow("downloaded, extension") << "/opt/x/tarvelo2.bin"
                                           << "/opt/x/tarvelo.bin";
    QTest::newRow("2 in a folder name") << "/opt/v2/tarvelo"
                                        << "/opt/v2/tarvelo";
    QTest::newRow("2 in the extension") << "/opt/x/tarvelo.bin2"
                                        << "/opt/x/tarvelo.bin2";
    QTest::newRow("name is only 2") << "/opt/x/2"
                                    << "/opt/x/2";
}

void TestUpdateHandOver::targetOfRunningFile() {
    QFETCH(QString, running);
    QFETCH(QString, target);
    QCOMPARE(TargetExecutablePath(running), target);
}

void TestUpdateHandOver::copyOverReplacesTarget_data() {
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("0755 over existing") << int(kMode755) << true;
    QTest::newRow("0755, no target yet") << int(kMode755) << false;
    QTest::newRow("0700 stays private") << int(kMode700) << true;
}

void TestUpdateHandOver::copyOverReplacesTarget() {
    QFETCH(int, sourceMode);
    QFETCH(bool, targetExists);
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.file(QStringLiteral("tarvelo2.bin"));
    const QString target = dir.file(QStringLiteral("tarvelo.bin"));
    QVERIFY(writeFile(source, kNewProgram, QFileDevice::Permissions(sourceMode)));
    // A running program keeps reading its old file: the copy must replace the name, never rewrite the file.
    QFile running(target);
    if (targetExists) {
        QVERIFY(writeFile(target, kOldProgram, kMode644));
        QVERIFY(running.open(QIODevice::ReadOnly));
    }

    QList<int> sleeps;
    const HandOverResult result = CopyOverTarget(source, target, 10, 500, {}, [&sleeps](int ms) { sleeps.append(ms); });

    QVERIFY(result.copied);
    QCOMPARE(result.tries, 1);
    QVERIFY(sleeps.isEmpty());
    QCOMPARE(readFile(target), kNewProgram);
    QCOMPARE(int(QFile::permissions(target) & kModeBits), sourceMode);
    QCOMPARE(readFile(source), kNewProgram);
    if (targetExists)
        QCOMPARE(running.readAll(), kOldProgram);
    // Only the two program files remain: no temporary copy is left behind.
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("tarvelo.bin"), QStringLiteral("tarvelo2.bin")}));
}

void TestUpdateHandOver::unreadableSourceLeavesTarget() {
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.file(QStringLiteral("tarvelo"));
    QVERIFY(writeFile(target, kOldProgram, kMode755));

    QList<int> sleeps;
    const HandOverResult result = CopyOverTarget(dir.file(QStringLiteral("missing2")), target, 3, 500, {},
                                                 [&sleeps](int ms) { sleeps.append(ms); });

    QVERIFY(!result.copied);
    QCOMPARE(result.tries, 3);
    QCOMPARE(sleeps, QList<int>({500, 500, 500}));
    QCOMPARE(readFile(target), kOldProgram);
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("tarvelo")}));
}

// Every failed try waits, the tenth included: ten tries and ten pauses of 500 ms before giving up.
void TestUpdateHandOver::lockedTargetGivesUpAfterAllTries() {
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.file(QStringLiteral("tarvelo2"));
    const QString target = dir.file(QStringLiteral("tarvelo"));
    QVERIFY(writeFile(source, kNewProgram, kMode755));
    QVERIFY(writeFile(target, kOldProgram, kMode755));

    int attempts = 0;
    QStringList seen;
    QList<int> sleeps;
    const HandOverResult result = CopyOverTarget(
        source, target, 10, 500,
        [&](const QString& from, const QString& to) {
            ++attempts;
            seen << from + QLatin1String(" -> ") + to;
            return false;
        },
        [&sleeps](int ms) { sleeps.append(ms); });

    QVERIFY(!result.copied);
    QCOMPARE(result.tries, 10);
    QCOMPARE(attempts, 10);
    QCOMPARE(seen, QStringList(10, source + QLatin1String(" -> ") + target));
    QCOMPARE(sleeps, QList<int>(10, 500));
    QCOMPARE(readFile(target), kOldProgram);
}

void TestUpdateHandOver::successStopsRetrying() {
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.file(QStringLiteral("tarvelo2"));
    const QString target = dir.file(QStringLiteral("tarvelo"));
    QVERIFY(writeFile(source, kNewProgram, kMode755));
    QVERIFY(writeFile(target, kOldProgram, kMode755));

    int attempts = 0;
    QList<int> sleeps;
    // The "lock" goes away before the third try, which then copies for real.
    const HandOverResult result = CopyOverTarget(
        source, target, 10, 500,
        [&](const QString& from, const QString& to) { return ++attempts >= 3 && CopyExecutableOnce(from, to); },
        [&sleeps](int ms) { sleeps.append(ms); });

    QVERIFY(result.copied);
    QCOMPARE(result.tries, 3);
    QCOMPARE(attempts, 3);
    QCOMPARE(sleeps, QList<int>({500, 500}));
    QCOMPARE(readFile(target), kNewProgram);
}

void TestUpdateHandOver::throwingAttemptCountsAsFailure() {
    int attempts = 0;
    QList<int> sleeps;
    const HandOverResult result = CopyOverTarget(
        QStringLiteral("a"), QStringLiteral("b"), 10, 500,
        [&](const QString&, const QString&) -> bool {
            if (++attempts == 1)
                throw std::runtime_error("locked");
            return true;
        },
        [&sleeps](int ms) { sleeps.append(ms); });
    QVERIFY(result.copied);
    QCOMPARE(result.tries, 2);
    QCOMPARE(sleeps, QList<int>({500}));
}

void TestUpdateHandOver::parseStartMode_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    const int normal = int(StartMode::Normal);
    const int handOver = int(StartMode::HandOver);
    const int skip = int(StartMode::SkipInstanceQuestion);
    QTest::newRow("no arguments at all") << QStringList() << normal;
    QTest::newRow("program only") << QStringList({"tarvelo"}) << normal;
    QTest::newRow("hand-over") << QStringList({"tarvelo2", "/actualizar"}) << handOver;
    QTest::newRow("skip question") << QStringList({"tarvelo", "/x"}) << skip;
    QTest::newRow("only the first argument counts") << QStringList({"tarvelo", "/x", "/actualizar"}) << skip;
    QTest::newRow("second position ignored") << QStringList({"tarvelo", "other", "/actualizar"}) << normal;
    QTest::newRow("program name is not an argument") << QStringList({"/actualizar"}) << normal;
    QTest::newRow("case matters") << QStringList({"tarvelo", "/X"}) << normal;
    QTest::newRow("exact word") << QStringList({"tarvelo", "/actualizar2"}) << normal;
    QTest::newRow("unknown") << QStringList({"tarvelo", "-x"}) << normal;
}

void TestUpdateHandOver::parseStartMode() {
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QCOMPARE(int(ParseStartMode(arguments)), mode);
}

void TestUpdateHandOver::deleteLeftOverDownload() {
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.file(QStringLiteral("tarvelo.bin"));
    QVERIFY(writeFile(exe, kOldProgram, kMode755));
    QVERIFY(writeFile(dir.file(QStringLiteral("tarvelo2.bin")), kNewProgram, kMode755));
    QVERIFY(writeFile(dir.file(QStringLiteral("tarvelo.bin2")), kNewProgram, kMode755));

    QVERIFY(DeleteLeftOverDownload(exe));
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("tarvelo.bin"), QStringLiteral("tarvelo.bin2")}));
    // Nothing left to delete: no error, nothing else touched.
    QVERIFY(!DeleteLeftOverDownload(exe));
    QVERIFY(!DeleteLeftOverDownload(QString()));
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("tarvelo.bin"), QStringLiteral("tarvelo.bin2")}));
}

// The three processes of an update, run in one folder: the old program starts the download, the download copies
// itself over the program and restarts it, the restarted program removes the download.
void TestUpdateHandOver::wholeHandOverChain() {
    TempDataDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.file(QStringLiteral("tarvelo"));
    QVERIFY(writeFile(exe, kOldProgram, kMode755));
    QVERIFY(writeFile(DownloadedExecutablePath(exe), kNewProgram, kMode755));

    const HandOverPlan start = StartDownloaded(exe);
    QCOMPARE(start.program, dir.file(QStringLiteral("tarvelo2")));
    QCOMPARE(ParseStartMode(QStringList(start.program) + start.arguments), StartMode::HandOver);

    const QString target = TargetExecutablePath(start.program);
    QCOMPARE(target, exe);
    QVERIFY(CopyOverTarget(start.program, target, 10, 500, {}, [](int) {}).copied);

    const HandOverPlan restart = RestartAfterCopy(target);
    QCOMPARE(restart.program, exe);
    QCOMPARE(ParseStartMode(QStringList(restart.program) + restart.arguments), StartMode::SkipInstanceQuestion);

    QVERIFY(DeleteLeftOverDownload(restart.program));
    QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("tarvelo")}));
    QCOMPARE(readFile(exe), kNewProgram);
    QVERIFY(QFile::permissions(exe) & QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestUpdateHandOver)
#include "tst_updatehandover.moc"
