// What is changed in the windows survives closing the program and starting it again on the same folder.
#include "base/cp1252.h"
#include "findcontrol.h"
#include "gatewayrig.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "settings/inifile.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Types any text, as keyClicks only takes ASCII.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Select all and delete, as a person empties a field.
void eraseAll(QLineEdit* edit) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

bool isNumericForm(const QByteArray& s) {
    if (s.size() < 3 || !s.startsWith('|') || !s.endsWith('|'))
        return false;
    for (const char c : s) {
        if (c != '|' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}

const QByteArray kPasswordKey("Contrase\xF1"
                              "a");

// The file as the previous run left it: a phrase that this run empties, and a Samsung account that this run
// replaces by a user name without a password.
const QByteArray kStartFile = "[Frases]\r\n2=Para borrar\r\n"
                              "[Samsung]\r\nCuenta=1\r\nUsuario=viejo\r\n" +
                              kPasswordKey + "=clave\r\n";

int row(const char* service) {
    return AccountRowOf(QString::fromLatin1(service));
}

} // namespace

class TestRestart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qunsetenv("http_proxy"); }
    void init() { Dialogs::setScripted(true); }
    void cleanup() { Dialogs::setScripted(false); }

    // The list from the file is kept in its one order from the start: the window shows it sorted, the message editor
    // applies it in that order (aunque before que), and the exit writes it back sorted.
    void abbreviationFileIsKeptSorted() {
        TempDataDir dir;
        const QString file = dir.file(QStringLiteral("Abreviaturas.ini"));
        QVERIFY(writeFile(file, "que--->q\r\naunque--->x\r\n"));
        {
            TestWindow w(dir.path());
            QCOMPARE(w.configuracion()->abbreviationLines(), QStringList({"aunque--->x", "que--->q"}));
            QCOMPARE(w.engine().profile().abbreviationLines, (QList<QByteArray>{"aunque--->x", "que--->q"}));
            auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
            QTest::keyClicks(msg, QStringLiteral("aunque"));
            QCOMPARE(msg->toPlainText(), QStringLiteral("x"));
        }
        QCOMPARE(readFile(file), QByteArray("aunque--->x\r\nque--->q\r\n"));
    }

    void everythingSurvivesARestart() {
        TempDataDir dir;
        QVERIFY(dir.isValid());
        const QString config = dir.file(QStringLiteral("config.ini"));
        QVERIFY(writeFile(config, kStartFile));

        auto first = std::make_unique<TestWindow>(dir.path());
        QVERIFY(first->accessGranted());
        SmsEngine& e1 = first->engine();
        QCOMPARE(e1.options().Frases[1], QByteArray("Para borrar"));

        // Counters and history as the run's sends would leave them.
        e1.profile().sent = 7;
        e1.profile().notSent = 3;
        e1.profile().recipientHistory = {"612345678", "617000000 (Casa)"};
        e1.applyProfile();
        QCOMPARE(child<QLabel>(first.get(), "TxtEnviados")->text(), QStringLiteral(" 7"));

        // Samsung first, so that its options can be ticked; then Marbella as the service in use.
        child<QAction>(first.get(), "MenuServidor3")->trigger();
        QAction* remitente = child<QAction>(first.get(), "MenuConfigurarRemitenteSamsung");
        QAction* programar = child<QAction>(first.get(), "MenuProgramarSamsung");
        QVERIFY(remitente->isVisible());
        remitente->trigger();
        programar->trigger();
        e1.profile().serviceSettings.setText("Samsung", "Remite", W("Tarvelo ñ"));
        child<QAction>(first.get(), "MenuServidor11")->trigger();
        QCOMPARE(child<QLabel>(first.get(), "PanServer")->text(), QStringLiteral("Marbella"));
        QVERIFY(!remitente->isVisible());

        // Menu options.
        child<QAction>(first.get(), "MenuProxy")->trigger();
        child<QAction>(first.get(), "MenuAbreviar")->trigger();
        child<QAction>(first.get(), "MenuAutocompletar")->trigger();
        child<QAction>(first.get(), "MenuSaveLog")->trigger();
        QVERIFY(e1.options().UsarProxy);

        // The configuration window.
        TFrmConfiguracion* cfg = first->configuracion();
        QVERIFY(cfg);
        Dialogs::setNextAnswer(QColor(0x00, 0x80, 0xFF));
        QTest::mouseClick(child<QFrame>(cfg, "PanColorFondo"), Qt::LeftButton);
        Dialogs::setNextAnswer(QColor(Qt::white));
        QTest::mouseClick(child<QFrame>(cfg, "PanColorLetra"), Qt::LeftButton);
        cfg->show();
        QVERIFY(QTest::qWaitForWindowExposed(cfg));
        auto* server = child<QComboBox>(cfg, "ComboServer");
        auto* cuenta = child<QComboBox>(cfg, "ComboCuenta");
        auto* usuario = child<QLineEdit>(cfg, "TxtUsuario");
        auto* contrasena = child<QLineEdit>(cfg, "TxtContrasena");
        QCOMPARE(server->currentText(), QStringLiteral("Marbella"));
        cuenta->setCurrentIndex(1); // account 2 of Marbella
        QTest::keyClicks(usuario, QStringLiteral("ana@correo.es"));
        type(contrasena, QStringLiteral("añil-3"));
        server->setCurrentIndex(0); // MGM
        QCOMPARE(server->currentText(), QStringLiteral("MGM"));
        QTest::keyClicks(usuario, QStringLiteral("demo@tarvelo.sim"));
        QTest::keyClicks(contrasena, QStringLiteral("demo"));
        server->setCurrentIndex(1); // Samsung: a user name, the stored password removed
        QCOMPARE(usuario->text(), QStringLiteral("viejo"));
        eraseAll(usuario);
        QTest::keyClicks(usuario, QStringLiteral("solo"));
        eraseAll(contrasena);

        child<QLineEdit>(cfg, "TxtF1")->setText(QStringLiteral("Hola, ¿qué tal?"));
        child<QLineEdit>(cfg, "TxtF2")->clear();
        child<QLineEdit>(cfg, "TxtF9")->setText(QStringLiteral("Nueve"));
        child<QComboBox>(cfg, "ComboHost")->setEditText(QStringLiteral("proxy.ejemplo.es"));
        child<QComboBox>(cfg, "ComboPort")->setEditText(QStringLiteral("3128"));
        child<QLineEdit>(cfg, "TxtProxyLogin")->setText(QStringLiteral("pepe"));
        child<QLineEdit>(cfg, "TxtProxyPass")->setText(QStringLiteral("contraseña"));
        child<QCheckBox>(cfg, "CheckSonidoEnviado")->setChecked(true);
        child<QLineEdit>(cfg, "TxtSonidoEnviado")->setText(QStringLiteral("/tmp/enviado.wav"));
        child<QCheckBox>(cfg, "CheckSensible")->setChecked(false);
        child<QCheckBox>(cfg, "CheckFrente")->setChecked(false);
        child<QLineEdit>(cfg, "TxtSinAbreviar")->setText(QStringLiteral("que"));
        child<QLineEdit>(cfg, "TxtAbreviada")->setText(QStringLiteral("q"));
        QTest::mouseClick(child<QPushButton>(cfg, "BotonAnadir"), Qt::LeftButton);
        QCOMPARE(cfg->abbreviationLines(), QStringList{QStringLiteral("que--->q")});
        cfg->done(QDialog::Accepted);
        QVERIFY(!cfg->isVisible());

        const int mgm = row("MGM");
        const int samsung = row("Samsung");
        const int marbella = row("Marbella");
        QCOMPARE(e1.accounts().password(mgm, 1), QByteArray("demo"));
        QCOMPARE(e1.accounts().user(samsung, 1), QByteArray("solo"));
        QVERIFY(e1.accounts().password(samsung, 1).isEmpty());
        QCOMPARE(e1.accounts().selected(marbella), 2);

        first.reset();

        // The file as written at exit.
        QCOMPARE(readFile(dir.file(QStringLiteral("ConfigBackup.ini"))), kStartFile);
        QCOMPARE(readFile(dir.file(QStringLiteral("Abreviaturas.ini"))), QByteArray("que--->q\r\n"));
        IniFile ini;
        QVERIFY(ini.load(config));
        const QByteArray mgmStored = ini.readString("MGM", kPasswordKey);
        QVERIFY2(isNumericForm(mgmStored), mgmStored.constData());
        QVERIFY2(isNumericForm(ini.readString("Marbella", kPasswordKey + "1")), readFile(config).constData());
        QVERIFY2(isNumericForm(ini.readString("Proxy", kPasswordKey)), readFile(config).constData());
        QVERIFY(!ini.hasKey("Samsung", "Usuario")); // a user name without a password is not kept
        QVERIFY(!ini.hasKey("Frases", "2"));        // an emptied phrase is not kept
        QCOMPARE(ini.keys("Frases"), (QList<QByteArray>{"1", "9"}));
        const QByteArray written = readFile(config);

        // A new start on the same folder.
        auto second = std::make_unique<TestWindow>(dir.path());
        QVERIFY(second->accessGranted());
        SmsEngine& e2 = second->engine();
        QCOMPARE(e2.view().sent, 7);
        QCOMPARE(e2.view().notSent, 3);
        QCOMPARE(child<QLabel>(second.get(), "TxtEnviados")->text(), QStringLiteral(" 7"));
        QCOMPARE(child<QLabel>(second.get(), "TxtNoEnviados")->text(), QStringLiteral(" 3"));
        QCOMPARE(e2.profile().recipientHistory, (QList<QByteArray>{"612345678", "617000000 (Casa)"}));
        auto* telef = child<QComboBox>(second.get(), "txtTelef");
        QCOMPARE(telef->count(), 2);
        QCOMPARE(telef->itemText(1), QStringLiteral("617000000 (Casa)"));

        QCOMPARE(child<QLabel>(second.get(), "PanServer")->text(), QStringLiteral("Marbella"));
        QVERIFY(child<QAction>(second.get(), "MenuServidor11")->isChecked());
        QVERIFY(!child<QAction>(second.get(), "MenuServidor3")->isChecked());
        QVERIFY(child<QAction>(second.get(), "MenuConfigurarRemitenteSamsung")->isChecked());
        QVERIFY(child<QAction>(second.get(), "MenuProgramarSamsung")->isChecked());
        QVERIFY(e2.serviceOption("MenuConfigurarRemitenteSamsung"));
        QVERIFY(e2.serviceOption("MenuProgramarSamsung"));
        QCOMPARE(e2.profile().serviceSettings.text("Samsung", "Remite"), W("Tarvelo ñ"));

        QVERIFY(child<QAction>(second.get(), "MenuProxy")->isChecked());
        QVERIFY(e2.options().UsarProxy);
        QVERIFY(!child<QAction>(second.get(), "MenuAbreviar")->isChecked());
        QVERIFY(!child<QAction>(second.get(), "MenuAutocompletar")->isChecked());
        QVERIFY(child<QAction>(second.get(), "MenuSaveLog")->isChecked());
        QVERIFY(child<QAction>(second.get(), "MenuAutoActualizar")->isChecked());
        QCOMPARE(e2.options().ColorFondo, 0x00FF8000u);
        QCOMPARE(e2.options().ColorLetra, 0x00FFFFFFu);

        // The account menu follows Marbella's account 2.
        QVERIFY(child<QAction>(second.get(), "Ctrl2")->isChecked());
        QCOMPARE(child<QAction>(second.get(), "Ctrl2")->text(), QStringLiteral("ana@correo.es"));

        QCOMPARE(e2.accounts().selected(mgm), 1);
        QCOMPARE(e2.accounts().user(mgm, 1), QByteArray("demo@tarvelo.sim"));
        QCOMPARE(e2.accounts().password(mgm, 1), QByteArray("demo"));
        QCOMPARE(e2.accounts().selected(marbella), 2);
        QCOMPARE(e2.accounts().user(marbella, 2), QByteArray("ana@correo.es"));
        QCOMPARE(e2.accounts().password(marbella, 2), W("añil-3"));
        QVERIFY(e2.accounts().user(samsung, 1).isEmpty());
        QVERIFY(e2.accounts().password(samsung, 1).isEmpty());

        TFrmConfiguracion* cfg2 = second->configuracion();
        QCOMPARE(child<QLineEdit>(cfg2, "TxtF1")->text(), QStringLiteral("Hola, ¿qué tal?"));
        QVERIFY(child<QLineEdit>(cfg2, "TxtF2")->text().isEmpty());
        QCOMPARE(child<QLineEdit>(cfg2, "TxtF9")->text(), QStringLiteral("Nueve"));
        QCOMPARE(child<QComboBox>(cfg2, "ComboHost")->currentText(), QStringLiteral("proxy.ejemplo.es"));
        QCOMPARE(child<QComboBox>(cfg2, "ComboPort")->currentText(), QStringLiteral("3128"));
        QCOMPARE(child<QLineEdit>(cfg2, "TxtProxyLogin")->text(), QStringLiteral("pepe"));
        QCOMPARE(child<QLineEdit>(cfg2, "TxtProxyPass")->text(), QStringLiteral("contraseña"));
        QVERIFY(child<QCheckBox>(cfg2, "CheckSonidoEnviado")->isChecked());
        QVERIFY(child<QLineEdit>(cfg2, "TxtSonidoEnviado")->isEnabled());
        QCOMPARE(child<QLineEdit>(cfg2, "TxtSonidoEnviado")->text(), QStringLiteral("/tmp/enviado.wav"));
        QVERIFY(!child<QCheckBox>(cfg2, "CheckSonidoNoEnviado")->isChecked());
        QVERIFY(!child<QLineEdit>(cfg2, "TxtSonidoNoEnviado")->isEnabled());
        QVERIFY(!child<QCheckBox>(cfg2, "CheckSensible")->isChecked());
        QVERIFY(!child<QCheckBox>(cfg2, "CheckFrente")->isChecked());
        QCOMPARE(cfg2->abbreviationLines(), QStringList{QStringLiteral("que--->q")});

        // The account fields open on the service in use.
        cfg2->show();
        QVERIFY(QTest::qWaitForWindowExposed(cfg2));
        QCOMPARE(child<QComboBox>(cfg2, "ComboServer")->currentText(), QStringLiteral("Marbella"));
        QCOMPARE(child<QComboBox>(cfg2, "ComboCuenta")->currentText(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(cfg2, "TxtUsuario")->text(), QStringLiteral("ana@correo.es"));
        QCOMPARE(child<QLineEdit>(cfg2, "TxtContrasena")->text(), QStringLiteral("añil-3"));
        child<QComboBox>(cfg2, "ComboServer")->setCurrentIndex(0);
        QCOMPARE(child<QLineEdit>(cfg2, "TxtUsuario")->text(), QStringLiteral("demo@tarvelo.sim"));
        QCOMPARE(child<QLineEdit>(cfg2, "TxtContrasena")->text(), QStringLiteral("demo"));
        cfg2->done(QDialog::Rejected);
        QVERIFY(second->boxes.isEmpty());

        // A run that changes nothing writes the same file again.
        second.reset();
        QCOMPARE(readFile(dir.file(QStringLiteral("ConfigBackup.ini"))), written);
        QCOMPARE(readFile(config), written);
    }
};

QTEST_MAIN(TestRestart)
#include "tst_restart.moc"
