// No Secret Service on the session bus at all (keyringsession.sh --no-daemon): the store, a move, a send, the
// command-line tool and the window each say so in plain words, and no password moves or goes.
#include "engine/passwordkeeper.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/shell/dialogs.h"
#include "keyringdata.h"
#include "keyringrig.h"
#include "scriptedfrontend.h"
#include "settings/keyringstore.h"
#include "storewait.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"
#include "toolrun.h"

#include <QCheckBox>
#include <QProcess>
#include <QtTest>

namespace {

const QString kUnavailable =
    QStringLiteral("El llavero del escritorio no está disponible: no hay ningún servicio de contraseñas en esta "
                   "sesión. Las contraseñas siguen en config.ini.");

// config.ini of a folder whose passwords were moved into a keyring that is not there now.
QByteArray keyringConfig() {
    IniFile ini;
    ini.parse(KeyringData::config());
    ini.writeString("Encriptado", "Llavero", "carpeta-sin-llavero");
    for (const KeyringData::Known& k : KeyringData::passwords())
        ini.writeString(k.section(), k.passwordKey(), QByteArray());
    ini.writeString("Proxy", "Llavero", "true");
    return ini.serialize();
}

ToolRun runCli(const QString& dir, const QStringList& args, const QByteArray& input = {}) {
    QString cli = qEnvironmentVariable("TARVELO_CLI_BIN");
    if (cli.isEmpty())
        cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo-cli"));
    ToolOptions o;
    o.input = input;
    o.hangGuardMs = 120000;
    return RunTool(cli, QStringList{QStringLiteral("--dir"), dir} + args, o);
}

} // namespace

class TestNoKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!KeyringRig::secretServiceRunning(),
                 "a Secret Service answers: run this test through tests/support/keyringsession.sh --no-daemon");
    }

    void storeSaysUnavailable() {
        Profile profile(AllGateways().accountServices());
        profile.keyring.folderId = "x";
        KeyringStore store(profile);
        const PasswordSlot slot = PasswordSlot::account(0, 1);
        for (const StoreAnswer& a : {waitForStore([&](PasswordStore::Reply r) { store.write(slot, "p", r); }),
                                     waitForStore([&](PasswordStore::Reply r) { store.read(slot, r); }),
                                     waitForStore([&](PasswordStore::Reply r) { store.remove(slot, r); })}) {
            QVERIFY(a.answered);
            QCOMPARE(resultName(a.result), resultName(PasswordStore::Result::Unavailable));
        }
    }

    // The engine's side: the move is refused with the files untouched, a send that needs the keyring does not
    // start.
    void moveAndSend() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), KeyringData::config());
        ScriptedFrontend fe;
        {
            SmsEngine engine(fe, AllGateways());
            Session session(dir.path(), engine);
            session.begin();
            session.load(QSize(1024, 768), QSize(415, 154));
            bool finished = false;
            PasswordKeeper::Outcome outcome = PasswordKeeper::Outcome::Done;
            QByteArray message;
            session.passwords().moveToKeyring([&](PasswordKeeper::Outcome o, const QByteArray& m) {
                finished = true;
                outcome = o;
                message = m;
            });
            QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
            QVERIFY(outcome == PasswordKeeper::Outcome::Unavailable);
            QCOMPARE(Cp1252::toUnicode(message), kUnavailable);
            QCOMPARE(readFile(dir.file(QStringLiteral("config.ini"))), KeyringData::config());
            QVERIFY(!QFile::exists(dir.file(QStringLiteral("ConfigBackup.ini"))));
        }

        writeFile(dir.file(QStringLiteral("config.ini")), keyringConfig());
        SmsEngine engine(fe, AllGateways());
        Session session(dir.path(), engine);
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        fe.message = "Hola";
        fe.recipient = "612345678";
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        engine.send(FieldsRequest(fe));
        QVERIFY(finished.wait(60000));
        QCOMPARE(fe.boxes.size(), 1);
        QCOMPARE(
            Cp1252::toUnicode(fe.boxes.first().text),
            QStringLiteral("El llavero del escritorio no está disponible (no hay ningún servicio de contraseñas "
                           "en esta sesión): no se puede leer la contraseña de MGM, cuenta 1 (demo@tarvelo.sim)."));
        QCOMPARE(engine.view().notSent, 0);
        QVERIFY(engine.view().enviarEnabled);
    }

    void commandLine() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), KeyringData::config());
        ToolRun t = runCli(dir.path(), {QStringLiteral("passwords"), QStringLiteral("--to-keyring")});
        QCOMPARE(t.exitCode, 1);
        QCOMPARE(t.err.trimmed(), kUnavailable);
        QCOMPARE(readFile(dir.file(QStringLiteral("config.ini"))), KeyringData::config());

        writeFile(dir.file(QStringLiteral("config.ini")), keyringConfig());
        t = runCli(dir.path(), {QStringLiteral("passwords"), QStringLiteral("--to-file")});
        QCOMPARE(t.exitCode, 1);
        QVERIFY2(t.err.contains(QStringLiteral("Las contraseñas siguen en el llavero.")), qPrintable(t.err));
        t = runCli(dir.path(),
                   {QStringLiteral("accounts"), QStringLiteral("--service"), QStringLiteral("MGM"),
                    QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--user"), QStringLiteral("dos")},
                   "dos\n");
        QCOMPARE(t.exitCode, 1);
        QVERIFY2(t.err.contains(QStringLiteral("no está disponible")), qPrintable(t.err));
        QCOMPARE(readFile(dir.file(QStringLiteral("config.ini"))), keyringConfig());
    }

    void window() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), KeyringData::config());
        Dialogs::setScripted(true);
        {
            TestWindow w(dir.path());
            auto* box = w.adminPass()->findChild<QCheckBox*>(QStringLiteral("CheckLlavero"));
            QVERIFY(box);
            w.adminPass()->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.adminPass()));
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 60000);
            QVERIFY(!box->isChecked());
            QCOMPARE(Dialogs::shown().size(), 1);
            QCOMPARE(Dialogs::shown().first().text, kUnavailable);
        }
        Dialogs::setScripted(false);
        QVERIFY(KeyringData::locate(dir.path()).lost.isEmpty());
        QVERIFY(!readFile(dir.file(QStringLiteral("config.ini"))).contains("Llavero"));
    }
};

QTEST_MAIN(TestNoKeyring)
#include "tst_nokeyring.moc"
