// The main window's life: closing to the notification area, "Salir", the end of the run with and without a
// finished update download, the start-up password prompt, the history window and bringing the window back.
#include "base/cp1252.h"
#include "fakeconnection.h"
#include "findcontrol.h"
#include "gui/addressbook/tfrmagenda.h"
#include "gui/protection/tfrmpass.h"
#include "gui/sendlog/tfrmhistorial.h"
#include "gui/sendlog/tfrmlog.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "shell/selfupdate.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A settings file of a program protected by `password`, with one phrase to show whether it was read.
QByteArray protectedConfig(const QByteArray& password) {
    return "[Frases]\r\n1=hola desde el archivo\r\n[Encriptado]\r\nCripted=True\r\nVersion=2\r\nValidacion=" +
           Criptografia::EncryptNumeric(PasswordValidationText(), true, password) + "\r\n";
}

QAction* trayAction(TFrmSms& w, const QString& text) {
    auto* popup = child<QMenu>(&w, "PopupTray");
    for (QAction* a : popup->actions()) {
        if (a->text() == text)
            return a;
    }
    qFatal("no tray item %s", qPrintable(text));
    return nullptr;
}

// As the self-update leaves the window after writing a verified download.
void finishDownload(TestWindow& w) {
    w.selfUpdate().UpdateMode = true;
    w.selfUpdate().DownloadWritten = true;
}

QString downloadedCopyOfTheTestProgram() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString suffix = exe.suffix().isEmpty() ? QString() : QLatin1Char('.') + exe.suffix();
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QLatin1Char('2') + suffix;
}

// The prompt's "La contraseña no es válida" boxes among the dialogs shown so far; every dialog must be one.
int invalidBoxes() {
    int count = 0;
    for (const Dialogs::Shown& box : Dialogs::shown()) {
        if (box.kind != QLatin1String("message") || box.text != QStringLiteral("La contraseña no es válida") ||
            box.caption != QLatin1String("Error") || box.icon != Dialogs::Icon::Error)
            return -1;
        ++count;
    }
    return count;
}

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qunsetenv("http_proxy"); }
    void cleanup() {
        TFrmSms::passwordPrompt = nullptr;
        Dialogs::setScripted(false);
    }

    // ---- Closing and "Salir" --------------------------------------------------------------------------------------

    void closingTheWindow_data() {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("iconOn");
        QTest::addColumn<bool>("onlyHides");
        QTest::newRow("icon shown") << true << true << true;
        QTest::newRow("icon switched off") << true << false << false;
        QTest::newRow("no notification area") << false << true << false;
        QTest::newRow("neither") << false << false << false;
    }

    void closingTheWindow() {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, iconOn);
        QFETCH(bool, onlyHides);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = trayAvailable;
        auto* icono = child<QAction>(&w, "MenuIcono");
        QVERIFY(icono->isChecked()); // checked on a fresh start
        if (!iconOn)
            icono->trigger();
        QCOMPARE(w.trayIcon()->isVisible(), iconOn);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        finishDownload(w);

        QCOMPARE(w.close(), !onlyHides);
        QCOMPARE(w.closes, QList<bool>{!onlyHides});
        QVERIFY(!w.isVisible());
        // Going to the notification area is not the end of the run: the update hand-over stays pending.
        QCOMPARE(w.selfUpdate().UpdateMode, onlyHides);
        // Closing never writes the settings; the end of the run does.
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("config.ini"))));
        QVERIFY(w.started.isEmpty());

        if (onlyHides) {
            // The tray's "Tarvelo" brings it back.
            trayAction(w, QStringLiteral("Tarvelo"))->trigger();
            QVERIFY(w.isVisible());
        }
    }

    void salirEndsInEveryCase_data() {
        QTest::addColumn<bool>("iconOn");
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("icon shown, menu") << true << false;
        QTest::newRow("icon shown, tray menu") << true << true;
        QTest::newRow("icon off, menu") << false << false;
    }

    void salirEndsInEveryCase() {
        QFETCH(bool, iconOn);
        QFETCH(bool, fromTray);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = true;
        if (!iconOn)
            child<QAction>(&w, "MenuIcono")->trigger();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        finishDownload(w);

        if (fromTray)
            trayAction(w, QStringLiteral("Salir"))->trigger();
        else
            child<QAction>(&w, "MenuSalir")->trigger();
        QCOMPARE(w.closes, QList<bool>{true});
        QVERIFY(!w.isVisible());
        QVERIFY(!w.selfUpdate().UpdateMode);

        // So the end of the run saves and starts nothing.
        w.FormDestroy();
        QVERIFY(w.started.isEmpty());
        QVERIFY(QFile::exists(dir.file(QStringLiteral("config.ini"))));
    }

    void salirStopsARunningSend() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        w.startSend();
        QCOMPARE(net.count(), 1);
        QVERIFY(!w.engine().view().enviarEnabled);
        w.MenuSalirClick();
        QCOMPARE(w.closes, QList<bool>{true});
        QVERIFY(w.engine().view().enviarEnabled);
    }

    // ---- The end of the run ---------------------------------------------------------------------------------------

    void finishedDownloadStartsTheNewCopy() {
        TempDataDir dir;
        TestWindow w(dir.path());
        finishDownload(w);
        w.FormDestroy();
        QCOMPARE(w.started.size(), 1);
        QCOMPARE(w.started.first().first, downloadedCopyOfTheTestProgram());
        QCOMPARE(w.started.first().second, QStringList{QStringLiteral("/actualizar")});
        QVERIFY(QFile::exists(dir.file(QStringLiteral("config.ini"))));
        // The end of the run happens once, whoever asks for it again.
        w.FormDestroy();
        QCOMPARE(w.started.size(), 1);
    }

    // The end of the desktop session saves, but a cancelled log-off lets the program run on: later changes are saved
    // at the real exit, which alone hands over to the downloaded copy.
    void endOfSessionSavesAndLaterExitSavesAgain() {
        TempDataDir dir;
        TestWindow w(dir.path());
        finishDownload(w);
        w.engine().profile().sent = 3;
        w.engine().applyProfile();
        w.SaveAll();
        QVERIFY(readFile(dir.file(QStringLiteral("config.ini"))).contains("Enviados= 3"));
        QVERIFY(w.started.isEmpty());
        w.engine().profile().sent = 4;
        w.engine().applyProfile();
        w.FormDestroy();
        QVERIFY(readFile(dir.file(QStringLiteral("config.ini"))).contains("Enviados= 4"));
        QCOMPARE(w.started.size(), 1);
    }

    void aboutBox() {
        TempDataDir dir;
        TestWindow w(dir.path());
        Dialogs::setScripted(true);
        child<QAction>(&w, "MenuCreditos")->trigger();
        const QList<Dialogs::Shown> shown = Dialogs::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("message"));
        QCOMPARE(shown.first().caption, QStringLiteral("Acerca de Tarvelo"));
        QCOMPARE(shown.first().icon, Dialogs::Icon::Information);
        QVERIFY(shown.first().text.startsWith(QStringLiteral("Tarvelo 14/01/07")));
    }

    void aSaveThatFailsIsReportedNamingTheFile() {
        TempDataDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.ini"))); // even root cannot write a file there
        Dialogs::setScripted(true);
        {
            TestWindow w(dir.path());
            w.engine().profile().sent = 1;
            w.engine().applyProfile();
            w.FormDestroy();
        }
        const QList<Dialogs::Shown> shown = Dialogs::shown();
        Dialogs::setScripted(false);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QStringLiteral("No se pudo guardar config.ini")),
                 qPrintable(shown.first().text));
        QVERIFY(shown.first().text.contains(QDir::toNativeSeparators(dir.path())));
        QCOMPARE(shown.first().icon, Dialogs::Icon::Error);
    }

    void noDownloadStartsNothing_data() {
        QTest::addColumn<bool>("salirFirst");
        QTest::addColumn<bool>("checkRunning");
        QTest::newRow("never set") << false << false;
        QTest::newRow("set, then Salir") << true << false;
        QTest::newRow("a check still running") << false << true;
    }

    void noDownloadStartsNothing() {
        QFETCH(bool, salirFirst);
        QFETCH(bool, checkRunning);
        TempDataDir dir;
        TestWindow w(dir.path());
        if (salirFirst) {
            finishDownload(w);
            w.MenuSalirClick();
        }
        // Only a completed, verified download is handed over.
        if (checkRunning)
            w.selfUpdate().UpdateMode = true;
        w.FormDestroy();
        QVERIFY(w.started.isEmpty());
    }

    // ---- Start-up password ----------------------------------------------------------------------------------------

    void promptOnlyWithAPassword_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("prompted");
        QTest::newRow("no settings file") << QByteArray() << false;
        QTest::newRow("no Version") << QByteArray("[Encriptado]\r\nValidacion=|1|2|3|\r\n") << false;
        QTest::newRow("Version 0") << QByteArray("[Encriptado]\r\nVersion=0\r\nValidacion=|1|2|3|\r\n") << false;
        QTest::newRow("no password") << protectedConfig(NoPasswordKey()) << false;
        QTest::newRow("Version without Validacion") << QByteArray("[Encriptado]\r\nVersion=2\r\n") << false;
        QTest::newRow("password") << protectedConfig("clave1") << true;
    }

    void promptOnlyWithAPassword() {
        QFETCH(QByteArray, config);
        QFETCH(bool, prompted);
        TempDataDir dir;
        if (!config.isEmpty())
            QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), config));
        int prompts = 0;
        TFrmSms::passwordPrompt = [&prompts](TfrmPass& prompt) {
            ++prompts;
            static_cast<QDialog&>(prompt).reject();
        };
        TestWindow w(dir.path());
        QCOMPARE(prompts, prompted ? 1 : 0);
        QCOMPARE(w.accessGranted(), !prompted);
    }

    void closedPromptSavesNothing() {
        TempDataDir dir;
        const QString config = dir.file(QStringLiteral("config.ini"));
        const QByteArray original = protectedConfig("clave1");
        QVERIFY(writeFile(config, original));
        TFrmSms::passwordPrompt = [](TfrmPass& prompt) { static_cast<QDialog&>(prompt).reject(); };
        {
            TestWindow w(dir.path());
            QVERIFY(!w.accessGranted());
            QVERIFY(w.protection().ProgramPassword.isEmpty());
            // No window beyond the main one, and nothing read.
            QVERIFY(!w.trayIcon());
            QVERIFY(w.findChildren<QDialog*>().isEmpty());
            QVERIFY(w.findChildren<TFrmHistorial*>().isEmpty());
            QVERIFY(w.engine().options().Frases[0].isEmpty());
            // Not even a finished download is handed over without access.
            finishDownload(w);
        }
        QCOMPARE(readFile(config), original);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("config.ini")});
    }

    void rightPasswordGrantsAccess() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), protectedConfig("clave1")));
        bool stayedOpen = false;
        int longest = 0;
        bool closedAfterwards = false;
        Dialogs::setScripted(true);
        TFrmSms::passwordPrompt = [&](TfrmPass& prompt) {
            prompt.show();
            auto* pass = child<QLineEdit>(&prompt, "TxtPass");
            auto* aceptar = child<QPushButton>(&prompt, "BtnAceptar");
            QTest::keyClicks(pass, QStringLiteral("clave2"));
            QTest::mouseClick(aceptar, Qt::LeftButton);
            stayedOpen = prompt.isVisible() && prompt.result() != QDialog::Accepted;
            pass->clear();
            QTest::keyClicks(pass, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
            longest = int(pass->text().size());
            pass->clear();
            QTest::keyClicks(pass, QStringLiteral("clave1"));
            QTest::mouseClick(aceptar, Qt::LeftButton);
            closedAfterwards = !prompt.isVisible() && prompt.result() == QDialog::Accepted;
        };
        TestWindow w(dir.path());
        QCOMPARE(invalidBoxes(), 1);
        QVERIFY(stayedOpen);
        QCOMPARE(longest, 17);
        QVERIFY(closedAfterwards);
        QVERIFY(w.accessGranted());
        QCOMPARE(w.protection().ProgramPassword, QByteArray("clave1"));
        QVERIFY(w.configuracion());
        QVERIFY(w.historial());
        QCOMPARE(w.engine().options().Frases[0], QByteArray("hola desde el archivo"));
        QCOMPARE(child<QLineEdit>(w.configuracion(), "TxtF1")->text(), QStringLiteral("hola desde el archivo"));
    }

    void enterPressesAceptarOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<bool>("granted");
        QTest::newRow("wrong") << "clave2" << 1 << false;
        QTest::newRow("right") << "clave1" << 0 << true;
    }

    void enterPressesAceptarOnce() {
        QFETCH(QString, typed);
        QFETCH(int, invalid);
        QFETCH(bool, granted);
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), protectedConfig("clave1")));
        Dialogs::setScripted(true);
        TFrmSms::passwordPrompt = [&](TfrmPass& prompt) {
            prompt.show();
            auto* pass = child<QLineEdit>(&prompt, "TxtPass");
            QTest::keyClicks(pass, typed);
            QTest::keyClick(pass, Qt::Key_Return);
            if (prompt.isVisible())
                static_cast<QDialog&>(prompt).reject();
        };
        TestWindow w(dir.path());
        QCOMPARE(w.accessGranted(), granted);
        // One Enter is one try: one "La contraseña no es válida" for a wrong password.
        QCOMPARE(invalidBoxes(), invalid);
    }

    // ---- History window -------------------------------------------------------------------------------------------

    void historyWindow_data() {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("normal") << false;
        QTest::newRow("Siempre visible") << true;
    }

    void historyWindow() {
        QFETCH(bool, onTop);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (onTop)
            child<QAction>(&w, "MenuOnTop")->trigger();
        QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), onTop);

        child<QAction>(&w, "MenuHistorial")->trigger();
        TFrmHistorial* h = w.historial();
        QVERIFY(h->isVisible());
        QVERIFY(h->isEnabled());
        QVERIFY(!w.isEnabled());
        QVERIFY(w.isVisible());
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));

        QVERIFY(h->close());
        QVERIFY(!h->isVisible());
        QVERIFY(w.isEnabled());
        QVERIFY(w.isVisible());
        QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(child<QAction>(&w, "MenuOnTop")->isChecked(), onTop);
    }

    // ---- Bringing the window back ---------------------------------------------------------------------------------

    void popupAbrirShowsTheWindow_data() {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("hidden") << false << false;
        QTest::newRow("minimized") << false << true;
        QTest::newRow("hidden behind the history window") << true << false;
    }

    void popupAbrirShowsTheWindow() {
        QFETCH(bool, disabled);
        QFETCH(bool, minimized);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (disabled)
            w.MenuHistorialClick();
        if (minimized)
            w.showMinimized();
        else
            w.hide();
        w.PopupAbrirClick();
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        QCOMPARE(w.isEnabled(), !disabled);
    }

    // The hidden windows are built at their first use, once, in the colours already chosen.
    void hiddenWindowsBuiltAtFirstUse() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.findChildren<TFrmAgenda*>().isEmpty());
        QVERIFY(w.findChildren<TFrmHistorial*>().isEmpty());
        w.CambiarColorFondo(0x0000FF, 0xFFFFFF);
        TFrmAgenda* agenda = w.agenda();
        QCOMPARE(w.findChildren<TFrmAgenda*>(), QList<TFrmAgenda*>{agenda});
        QCOMPARE(w.agenda(), agenda);
        const QColor chosen = child<QWidget>(&w, "TxtMensaje")->palette().color(QPalette::Base);
        QCOMPARE(chosen, QColor(Qt::red));
        QCOMPARE(child<QWidget>(w.logWindow(), "ListLog")->palette().color(QPalette::Base), chosen);
        child<QAction>(&w, "MenuHistorial")->trigger();
        QCOMPARE(w.findChildren<TFrmHistorial*>().size(), 1);
        QVERIFY(w.historial()->isVisible());
    }

    // The multimedia libraries come with the first sound; a missing plugin leaves the program silent, not broken.
    void soundPluginLoadedAtTheFirstSound() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("enviado.wav")), QByteArray("no es un sonido")));
        Plugins::soundDir = QStringLiteral(TARVELO_SOUND_DIR);
        {
            TestWindow w(dir.path());
            QVERIFY(!w.soundLoaded());
            w.playSound(dir.file(QStringLiteral("enviado.wav")));
            QVERIFY(w.soundLoaded());
        }
        Plugins::soundDir = dir.path(); // no plugin there
        {
            TestWindow w(dir.path());
            w.playSound(dir.file(QStringLiteral("enviado.wav")));
            QVERIFY(!w.soundLoaded());
        }
        Plugins::soundDir.clear();
    }

    // Only a double click (or the menu's default item) brings the window back; a single click does nothing.
    void trayClicks() {
        TempDataDir dir;
        TestWindow w(dir.path());
        QSystemTrayIcon* tray = w.trayIcon();
        QVERIFY(tray);
        Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!w.isVisible());
        Q_EMIT tray->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(w.isVisible());
        w.hide();
        QCOMPARE(child<QMenu>(&w, "PopupTray")->defaultAction()->objectName(), QStringLiteral("PopupAbrir"));
        child<QMenu>(&w, "PopupTray")->defaultAction()->trigger();
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
