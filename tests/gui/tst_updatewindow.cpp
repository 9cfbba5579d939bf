// The self-update from the main window: the "Actualizar" entry, the start-up timer, the message field's chords, the
// service menu's captions and the end of the run after a written download.
#include "fakeconnection.h"
#include "fakeserver.h"
#include "findcontrol.h"
#include "simsigning.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"

#include "base/cp1252.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "shell/selfupdate.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

QString statusText(TFrmSms& w) {
    return child<QLabel>(&w, "StatusPanel")->text();
}

// A version page announcing the release of `date` and `build` with `bytes` for download, signed by the simulator.
QByteArray versionPage(const QByteArray& date, const QByteArray& build, const QByteArray& bytes = "nuevo") {
    QByteArray body = "<form>";
    auto field = [&body](const QByteArray& name, const QByteArray& value) {
        body += "<input type=\"hidden\" name=\"" + name + "\" value=\"" + value + "\">\r\n";
    };
    field("version", date);
    field("build", build);
    field(W("tamaño"), "0");
    field("Universia", "150");
    field("Quefuede", "140");
    field("DescargaURL", "/descargas/tarvelo.exe");
    field("DescargaHost", "actualizacion.tarvelo.sim");
    field("Novedades", "Mejoras");
    field("Firma", SignWithSimKey(bytes));
    return HttpAnswer(body + "</form>");
}

// Answers the exchange in progress whole and closes it; returns the request it carried.
QByteArray answer(FakeNetwork& net, const QByteArray& bytes) {
    FakeConnection* c = net.last();
    c->accept();
    const QByteArray request = c->written;
    c->deliver(bytes);
    if (!c->aborted)
        c->peerClose();
    return request;
}

QString downloadedCopyOfTheTestProgram() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString suffix = exe.suffix().isEmpty() ? QString() : QLatin1Char('.') + exe.suffix();
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QLatin1Char('2') + suffix;
}

void chord(QWidget* field, Qt::Key key) {
    QTest::keyClick(field, key, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class TestUpdateWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryOpensTheHelpMenu() {
        TempDataDir dir;
        TestWindow w(dir.path());
        const QList<QAction*> actions = child<QMenu>(&w, "MenuAyuda")->actions();
        QVERIFY(actions.size() > 2);
        QCOMPARE(actions.at(0)->objectName(), QStringLiteral("MenuActualizar"));
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Actualizar"));
        QCOMPARE(actions.at(2)->objectName(), QStringLiteral("MenuWeb"));
    }

    void menuChecksTheVersion() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        child<QAction>(&w, "MenuActualizar")->trigger();
        QCOMPARE(net.count(), 1);
        QCOMPARE(statusText(w), QStringLiteral("Buscando nueva versión..."));
        QVERIFY(!child<QPushButton>(&w, "BotonEnviar")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "BotonParar")->isEnabled());
        const QByteArray request = answer(net, versionPage("14/01/07", "0"));
        QVERIFY(request.startsWith("GET /zond/sms.html HTTP/1.0\r\n"));
        QCOMPARE(statusText(w), QStringLiteral("Tienes la última versión."));
        QVERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "BotonParar")->isEnabled());
        // The service menu shows the captions the page gave.
        QCOMPARE(child<QAction>(&w, "MenuServidor16")->text(),
                 QStringLiteral("Quefuede (140) -Movistar, Vodafone, Orange- (5 SMS/mes)"));
        QCOMPARE(child<QAction>(&w, "MenuServidor18")->text(),
                 QStringLiteral("Universia (150) -Movistar, Vodafone, Orange- (5 SMS/mes)"));
        QVERIFY(w.questions.isEmpty());
    }

    // The first show starts a single tick shortly after; it reads "Autoactualizar" as it is then, also when the
    // settings changed it after the show.
    void startUpTimer_data() {
        QTest::addColumn<bool>("autoactualizar");
        QTest::addColumn<bool>("setAfterShow");
        QTest::newRow("Autoactualizar on") << true << false;
        QTest::newRow("Autoactualizar off") << false << false;
        QTest::newRow("switched on after the show") << true << true;
        QTest::newRow("switched off after the show") << false << true;
    }

    void startUpTimer() {
        QFETCH(bool, autoactualizar);
        QFETCH(bool, setAfterShow);
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        w.keepVersionCheck = true;
        child<QAction>(&w, "MenuAutoActualizar")->setChecked(setAfterShow ? !autoactualizar : autoactualizar);
        auto* timer = child<QTimer>(&w, "TimerActualizar");
        QVERIFY(!timer->isActive());
        w.show();
        QVERIFY(timer->isActive());
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 100);
        if (setAfterShow)
            w.engine().options().Autoactualizar = autoactualizar;
        QTRY_VERIFY(!timer->isActive());
        QCOMPARE(net.count(), autoactualizar ? 1 : 0);
        if (autoactualizar)
            QVERIFY(answer(net, versionPage("14/01/07", "0")).startsWith("GET /zond/sms.html HTTP/1.0\r\n"));
        // Later shows start nothing.
        w.hide();
        w.show();
        QVERIFY(!timer->isActive());
    }

    void chords() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        // Ctrl+Shift+A needs a version check of this run.
        chord(msg, Qt::Key_A);
        QCOMPARE(net.count(), 0);
        QCOMPARE(msg->toPlainText(), QString());

        chord(msg, Qt::Key_B);
        QCOMPARE(net.count(), 1);
        QCOMPARE(statusText(w), QStringLiteral("Descargando Tarvelo.exe"));
        net.last()->accept();
        QVERIFY(net.last()->written.startsWith("GET /tarvelo/beta.exe HTTP/1.0\r\n"));
        QVERIFY(net.last()->written.contains("\r\nHost: beta.tarvelo.sim\r\n"));
        QTest::mouseClick(child<QPushButton>(&w, "BotonParar"), Qt::LeftButton);
        QVERIFY(!w.selfUpdate().UpdateMode);

        // A declined offer leaves the download for Ctrl+Shift+A.
        w.answer = false;
        child<QAction>(&w, "MenuActualizar")->trigger();
        answer(net, versionPage("20/02/07", "1"));
        QCOMPARE(w.questions.size(), 1);
        QCOMPARE(net.count(), 2);
        chord(msg, Qt::Key_A);
        QCOMPARE(net.count(), 3);
        net.last()->accept();
        QVERIFY(net.last()->written.startsWith("GET /descargas/tarvelo.exe HTTP/1.0\r\n"));
    }

    void nothingStartsWhileASendRuns() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        w.keepVersionCheck = true;
        // Asking for the points leaves the message field open to the chords while the send runs.
        w.startSend(QStringLiteral("612345678"), QString(), true);
        QCOMPARE(net.count(), 1);
        QVERIFY(child<QPushButton>(&w, "BotonParar")->isEnabled());
        QVERIFY(child<QPlainTextEdit>(&w, "TxtMensaje")->isEnabled());
        child<QAction>(&w, "MenuActualizar")->trigger();
        // The start-up check comes due while the send runs.
        w.show();
        auto* timer = child<QTimer>(&w, "TimerActualizar");
        QVERIFY(timer->isActive());
        QTRY_VERIFY(!timer->isActive());
        chord(child<QPlainTextEdit>(&w, "TxtMensaje"), Qt::Key_B);
        chord(child<QPlainTextEdit>(&w, "TxtMensaje"), Qt::Key_A);
        QCOMPARE(net.count(), 1);
        QVERIFY(!w.selfUpdate().UpdateMode);
        QVERIFY(child<QPushButton>(&w, "BotonParar")->isEnabled());
    }

    // The written download ends the run, also with the notification-area icon shown, and the end hands over.
    void writtenDownloadEndsTheRun() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        w.tray = true;
        w.selfUpdate().setTarget(dir.file(QStringLiteral("tarvelo2")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QByteArray bytes = "\x7f"
                                 "ELF programa nuevo";
        child<QAction>(&w, "MenuActualizar")->trigger();
        answer(net, versionPage("20/02/07", "1", bytes));
        QCOMPARE(w.questions.size(), 1);
        QCOMPARE(w.questions.first().caption, QStringLiteral("Hay una versión más moderna"));
        answer(net, "HTTP/1.0 200 OK\r\n\r\n" + bytes);

        QCOMPARE(readFile(dir.file(QStringLiteral("tarvelo2"))), bytes);
        QCOMPARE(w.closes, QList<bool>{true});
        QVERIFY(!w.isVisible());
        QVERIFY(w.started.isEmpty());
        w.FormDestroy();
        QCOMPARE(w.started.size(), 1);
        QCOMPARE(w.started.first().first, downloadedCopyOfTheTestProgram());
        QCOMPARE(w.started.first().second, QStringList{QStringLiteral("/actualizar")});
    }

    void refusedDownloadKeepsTheProgramRunning() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        w.selfUpdate().setTarget(dir.file(QStringLiteral("tarvelo2")));
        child<QAction>(&w, "MenuActualizar")->trigger();
        answer(net, versionPage("20/02/07", "1", "lo firmado"));
        answer(net, QByteArray("HTTP/1.0 200 OK\r\n\r\notra cosa"));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("tarvelo2"))));
        QVERIFY(w.closes.isEmpty());
        QCOMPARE(w.boxes.size(), 1);
        QVERIFY(w.boxes.first().text.startsWith(QStringLiteral("La firma del fichero descargado no es válida.")));
        QCOMPARE(statusText(w), w.boxes.first().text);
        QVERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled());
        w.FormDestroy();
        QVERIFY(w.started.isEmpty());
    }
};

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
