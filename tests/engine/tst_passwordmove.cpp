// The passwords of a data folder moved into the desktop keyring and back, and a send that finds its password there
// only, against the real Secret Service of the private session keyringsession.sh starts and the simulator in this
// process.
#include "engine/passwordkeeper.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "keyringdata.h"
#include "keyringrig.h"
#include "scriptedfrontend.h"
#include "simserver.h"
#include "storewait.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using KeyringData::Known;
using Outcome = PasswordKeeper::Outcome;

namespace {

const QString kSent = QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!");

struct MoveResult {
    bool finished = false;
    Outcome outcome = Outcome::Failed;
    QByteArray message;
};

const char* outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Done:
        return "Done";
    case Outcome::AlreadyThere:
        return "AlreadyThere";
    case Outcome::Unavailable:
        return "Unavailable";
    case Outcome::Failed:
        break;
    }
    return "Failed";
}

// A data folder with the simulator behind servidores.ini, and a run of the program on it (engine and session),
// opened and closed as the program starts and ends.
struct Rig {
    TempDataDir dir;
    SimServer sim;
    ScriptedFrontend fe;
    std::unique_ptr<SmsEngine> engine;
    std::unique_ptr<Session> session;
    QByteArray programPassword;

    explicit Rig(const QByteArray& config = KeyringData::config(), const QByteArray& password = {})
        : programPassword(password) {
        QVERIFY(sim.start(0, 0));
        QVERIFY(sim.writeServersIni(dir.path()));
        QVERIFY(writeFile(settings(), config));
        open();
    }
    ~Rig() { close(); }

    QString settings() const { return dir.file(QStringLiteral("config.ini")); }
    QString backup() const { return dir.file(QStringLiteral("ConfigBackup.ini")); }

    void open() {
        engine = std::make_unique<SmsEngine>(fe, AllGateways());
        session = std::make_unique<Session>(dir.path(), *engine);
        if (session->begin())
            QVERIFY(session->tryPassword(programPassword));
        session->load(QSize(1024, 768), QSize(415, 154));
    }
    void close() {
        session.reset();
        engine.reset();
    }
    void restart() {
        QVERIFY(session->save().isEmpty());
        close();
        open();
    }
    PasswordKeeper& keeper() { return session->passwords(); }

    MoveResult move(bool toKeyring) {
        auto result = std::make_shared<MoveResult>();
        auto done = [result](Outcome outcome, const QByteArray& message) { *result = {true, outcome, message}; };
        if (toKeyring)
            keeper().moveToKeyring(done);
        else
            keeper().moveToFile(done);
        (void)QTest::qWaitFor([result] { return result->finished; }, 60000);
        return *result;
    }

    int row(const char* service) const { return engine->accounts().rowOf(QString::fromLatin1(service)); }

    // Sends with the selected account of the selected service (MGM) and waits for the end of the send.
    bool send() {
        fe.message = "Hola";
        fe.recipient = "612345678";
        QSignalSpy finished(engine.get(), &SmsEngine::sendFinished);
        engine->send(FieldsRequest(fe));
        return !finished.isEmpty() || finished.wait(60000);
    }
    QByteArray lastBox() const { return fe.boxes.isEmpty() ? QByteArray() : fe.boxes.last().text; }

    // Waits until whatever the keyring still does for the program has been done: its jobs run in order.
    void settleKeyring() {
        KeyringStore probe(engine->profile());
        waitForStore([&](PasswordStore::Reply r) { probe.read(PasswordSlot::account(0, 1), r); });
    }
};

#define COMPARE_OUTCOME(result, expected)                                                                              \
    do {                                                                                                               \
        const MoveResult r_ = (result);                                                                                \
        QVERIFY(r_.finished);                                                                                          \
        QVERIFY2(r_.outcome == (expected), qPrintable(QString::fromLatin1(outcomeName(r_.outcome)) +                   \
                                                      QStringLiteral(": ") + Cp1252::toUnicode(r_.message)));          \
    } while (false)

} // namespace

class TestPasswordMove : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(KeyringRig::secretServiceRunning(),
                 "no Secret Service on the session bus: run this test through tests/support/keyringsession.sh");
    }

    void cleanup() {
        if (KeyringRig::isLocked())
            QVERIFY(KeyringRig::unlock());
        for (const QString& key : KeyringRig::allKeys())
            KeyringRig::clear(key);
    }

    void moveInAndOut_data() {
        QTest::addColumn<QByteArray>("programPassword");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("no program password") << QByteArray() << true;
        QTest::newRow("program password") << QByteArray("clave del programa") << true;
        QTest::newRow("passwords not enciphered") << QByteArray() << false;
    }
    void moveInAndOut() {
        QFETCH(QByteArray, programPassword);
        QFETCH(bool, encrypted);
        Rig rig(KeyringData::config(programPassword, encrypted), programPassword);
        writeFile(rig.backup(), KeyringData::config(programPassword, encrypted)); // an older copy with the passwords

        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        // The files keep the rows with the passwords empty; the keyring holds each under its account.
        for (const QString& file : {rig.settings(), rig.backup()})
            QVERIFY2(KeyringData::holdsNoPassword(readFile(file), programPassword), qPrintable(file));
        IniFile ini;
        ini.load(rig.settings());
        const QByteArray id = ini.readString("Encriptado", "Llavero");
        QVERIFY(KeyringState::validFolderId(id));
        for (const Known& k : KeyringData::passwords()) {
            QCOMPARE(ini.readString(k.section(), k.userKey()), k.user);
            QVERIFY(ini.hasKey(k.section(), k.passwordKey()));
            bool found = false;
            QCOMPARE(QString::fromUtf8(KeyringRig::lookup(k.entryKey(id), &found)), Cp1252::toUnicode(k.password));
        }
        QCOMPARE(KeyringRig::labels(QString::fromLatin1(id) + QStringLiteral("/MGM/1")),
                 QStringList{QStringLiteral("Tarvelo: MGM, cuenta 1 (demo@tarvelo.sim)")});
        const KeyringData::Whereabouts in = KeyringData::locate(rig.dir.path(), programPassword);
        QCOMPARE(in.lost, QStringList());
        QCOMPARE(in.inKeyring, KeyringData::passwords().size());

        // The next run finds them there; its exit save keeps them there.
        rig.restart();
        QVERIFY(rig.keeper().keyringOn());
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.settings()), programPassword));
        COMPARE_OUTCOME(rig.move(true), Outcome::AlreadyThere);

        COMPARE_OUTCOME(rig.move(false), Outcome::Done);
        const KeyringData::Whereabouts out = KeyringData::locate(rig.dir.path(), programPassword);
        QCOMPARE(out.lost, QStringList());
        QCOMPARE(out.inFile, KeyringData::passwords().size());
        QVERIFY(!out.keyringOn);
        QVERIFY(!readFile(rig.settings()).contains("Llavero"));
        QCOMPARE(readFile(rig.backup()), readFile(rig.settings()));
        QCOMPARE(KeyringRig::allKeys(), QStringList());
        COMPARE_OUTCOME(rig.move(false), Outcome::AlreadyThere);
    }

    // A program password changed in this run takes effect for every file at the exit save; a move before it
    // writes config.ini under the one the address book and the log are still under, so a crash in between leaves
    // files that open with the same password.
    void moveBeforeANewProgramPasswordIsSaved() {
        Rig rig(KeyringData::config("clave uno"), "clave uno");
        rig.session->protection().ProgramPassword = "clave dos";
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        COMPARE_OUTCOME(rig.move(false), Outcome::Done);
        rig.close(); // killed: no exit save
        QCOMPARE(KeyringData::locate(rig.dir.path(), "clave uno").inFile, KeyringData::passwords().size());
        rig.programPassword = "clave uno";
        rig.open();
        QVERIFY(rig.session->protection().AccessGranted);
        rig.session->protection().ProgramPassword = "clave dos";
        rig.programPassword = "clave dos";
        rig.restart(); // the exit save takes the new one everywhere
        QCOMPARE(KeyringData::locate(rig.dir.path(), "clave dos").inFile, KeyringData::passwords().size());
    }

    // The send asks the keyring without waiting for it: the click returns before the password is there, and the
    // service gets the password only the keyring holds.
    void sendWithThePasswordInTheKeyringOnly() {
        Rig rig;
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        rig.restart();
        const int mgm = rig.row("MGM");
        QCOMPARE(rig.engine->accounts().password(mgm, 1), QByteArray());

        QSignalSpy finished(rig.engine.get(), &SmsEngine::sendFinished);
        rig.fe.message = "Hola";
        rig.fe.recipient = "612345678";
        rig.engine->send(FieldsRequest(rig.fe));
        QVERIFY(rig.engine->view().pararEnabled);
        QVERIFY(rig.sim.requests().isEmpty());
        QVERIFY(finished.wait(60000));
        QCOMPARE(rig.engine->view().sent, 1);
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QVERIFY(rig.lastBox().startsWith(Cp1252::fromUnicode(kSent)));

        // "Puntos" too.
        rig.fe.boxes.clear();
        QSignalSpy points(rig.engine.get(), &SmsEngine::sendFinished);
        rig.engine->send(FieldsRequest(rig.fe, true));
        QVERIFY(points.wait(60000));
        QVERIFY2(rig.lastBox().contains("SMS"), rig.lastBox().constData());

        // The password read for the send does not go back into config.ini.
        rig.restart();
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.settings())));
    }

    // Parar while the keyring is asked: the service is never started.
    void stopWhileThePasswordIsFetched() {
        Rig rig;
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        rig.restart();
        rig.fe.message = "Hola";
        rig.fe.recipient = "612345678";
        rig.engine->send(FieldsRequest(rig.fe));
        rig.engine->stop();
        rig.settleKeyring();
        QTest::qWait(200); // anything the late answer would start has had time to reach the simulator
        QVERIFY(rig.sim.requests().isEmpty());
        QVERIFY(rig.fe.boxes.isEmpty());
        QVERIFY(rig.engine->view().enviarEnabled);
    }

    // An entry deleted behind the program's back: named for its account, the send does not start, the editor
    // opens; the password typed there again goes to the keyring and the next send works.
    void entryDeletedBehindTheProgramsBack() {
        Rig rig;
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        rig.restart();
        const QByteArray id = rig.engine->profile().keyring.folderId;
        QVERIFY(KeyringRig::clear(QString::fromLatin1(id) + QStringLiteral("/MGM/1")));

        QVERIFY(rig.send());
        QCOMPARE(rig.lastBox(), W("No se encontró la contraseña de MGM, cuenta 1 (demo@tarvelo.sim) en el llavero"));
        QCOMPARE(rig.fe.configPages, QList<int>{2});
        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(rig.engine->view().notSent, 0);
        QVERIFY(rig.engine->view().enviarEnabled);

        AccountEditor& editor = rig.engine->accountEditor();
        rig.engine->editorShown();
        QCOMPARE(editor.comboServer.at(editor.serverPos), QStringLiteral("MGM"));
        editor.contrasena = "demo";
        editor.storePassword();
        QTRY_VERIFY_WITH_TIMEOUT(rig.engine->profile().keyring.held(rig.row("MGM"), 1), 60000);
        QCOMPARE(KeyringRig::lookup(QString::fromLatin1(id) + QStringLiteral("/MGM/1")), QByteArray("demo"));
        QVERIFY(rig.send());
        QCOMPARE(rig.engine->view().sent, 1);
        rig.restart();
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.settings())));
    }

    // With the option on, the editor writes a changed password to the keyring; config.ini keeps the row only.
    void editorWritesToTheKeyring() {
        Rig rig;
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        const QByteArray id = rig.engine->profile().keyring.folderId;
        AccountEditor& editor = rig.engine->accountEditor();
        rig.engine->editorShown();
        rig.engine->editorAccountChosen(4); // MGM, account 5
        editor.usuario = "quinto";
        editor.contrasena = W("nueva clave ñ");
        editor.storeBoth();
        const QString key = QString::fromLatin1(id) + QStringLiteral("/MGM/5");
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(KeyringRig::lookup(key)), QStringLiteral("nueva clave ñ"), 60000);
        QTRY_VERIFY(rig.engine->profile().keyring.held(rig.row("MGM"), 5));
        // Emptying the field leaves the keyring's password alone.
        editor.contrasena.clear();
        editor.storePassword();
        rig.restart();
        QCOMPARE(KeyringData::locate(rig.dir.path()).lost, QStringList());
        IniFile ini;
        ini.load(rig.settings());
        QCOMPARE(ini.readString("MGM", "Usuario4"), QByteArray("quinto"));
        QVERIFY(ini.hasKey("MGM", KeyringData::kPassKey + "4"));
        QCOMPARE(ini.readString("MGM", KeyringData::kPassKey + "4"), QByteArray());
        QVERIFY(rig.engine->profile().keyring.held(rig.row("MGM"), 5));
        QCOMPARE(QString::fromUtf8(KeyringRig::lookup(key)), QStringLiteral("nueva clave ñ"));
    }

    // A proxy password typed in its field (which tells nobody) is not lost at the exit save.
    void proxyPasswordTypedMeanwhile() {
        Rig rig;
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        rig.engine->options().ProxyPass = "otra del proxy";
        rig.restart();
        QCOMPARE(rig.engine->options().ProxyPass, QByteArray("otra del proxy"));
        QVERIFY(!rig.engine->profile().keyring.proxyHeld);
        // Moving in again takes it.
        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        QCOMPARE(
            KeyringRig::lookup(QString::fromLatin1(rig.engine->profile().keyring.folderId) + QStringLiteral("/Proxy")),
            QByteArray("otra del proxy"));
    }

    // A settings file that could not be read at start is not replaced by a move either.
    void unreadableSettingsAreLeftAlone() {
        Rig rig;
        rig.close();
        QVERIFY(QFile::remove(rig.settings()));
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("config.ini")));
        rig.open();
        COMPARE_OUTCOME(rig.move(true), Outcome::Failed);
        QVERIFY(QFileInfo(rig.settings()).isDir());
        QCOMPARE(KeyringRig::allKeys(), QStringList());
    }

    // A locked keyring nobody unlocks: every move says so and leaves files and keyring as they were; a send that
    // needs it does not start; the editor says so once and its passwords stay in config.ini.
    void lockedKeyringChangesNothing() {
        Rig rig;
        const QByteArray before = readFile(rig.settings());
        QVERIFY(KeyringRig::lock());
        const MoveResult in = rig.move(true);
        COMPARE_OUTCOME(in, Outcome::Unavailable);
        QVERIFY2(in.message.contains("bloqueado"), in.message.constData());
        QCOMPARE(readFile(rig.settings()), before);
        QVERIFY(!QFile::exists(rig.backup()));
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(KeyringRig::allKeys(), QStringList());

        COMPARE_OUTCOME(rig.move(true), Outcome::Done);
        rig.restart();
        const QByteArray inKeyring = readFile(rig.settings());
        QVERIFY(KeyringRig::lock());
        QVERIFY(rig.send());
        QVERIFY2(rig.lastBox().contains("bloqueado"), rig.lastBox().constData());
        QVERIFY(rig.sim.requests().isEmpty());
        const MoveResult out = rig.move(false);
        COMPARE_OUTCOME(out, Outcome::Unavailable);
        QCOMPARE(readFile(rig.settings()), inKeyring);

        rig.fe.boxes.clear();
        AccountEditor& editor = rig.engine->accountEditor();
        rig.engine->editorShown();
        for (const int account : {6, 7}) {
            rig.engine->editorAccountChosen(account - 1);
            editor.usuario = "u" + QByteArray::number(account);
            editor.contrasena = "k" + QByteArray::number(account);
            editor.storeBoth();
        }
        rig.settleKeyring();
        QTRY_COMPARE(rig.fe.boxes.size(), 1);
        QVERIFY2(rig.fe.boxes.first().text.contains("config.ini"), rig.fe.boxes.first().text.constData());
        rig.restart();
        IniFile ini;
        ini.load(rig.settings());
        QCOMPARE(ini.readString("MGM", KeyringData::kPassKey + "5"),
                 Criptografia::EncryptNumeric("k6", true, NoPasswordKey()));
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(KeyringData::locate(rig.dir.path()).lost, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPasswordMove)
#include "tst_passwordmove.moc"
