#include "base/cp1252.h"
#include "fakeconnection.h"
#include "findcontrol.h"
#include "gatewayrig.h"
#include "gui/shell/tfrmsms.h"
#include "simserver.h"
#include "tempdatadir.h"
#include "testwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

namespace {} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutAsPlaced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("PanServer") << "PanServer" << QRect(86, 3, 90, 24) << "Noxtrum";
        QTest::newRow("PanTelef") << "PanTelef" << QRect(8, 28, 32, 21) << "Mov";
        QTest::newRow("txtTelef") << "txtTelef" << QRect(40, 28, 136, 21) << "";
        QTest::newRow("BotonEnviar") << "BotonEnviar" << QRect(8, 50, 57, 19) << "Enviar";
        QTest::newRow("BotonParar") << "BotonParar" << QRect(64, 50, 57, 19) << "Parar";
        QTest::newRow("BotonAbreviar") << "BotonAbreviar" << QRect(120, 50, 23, 19) << "Ab";
        QTest::newRow("TxtCaracteres") << "TxtCaracteres" << QRect(144, 50, 33, 20) << " 104";
        QTest::newRow("PanEnviados") << "PanEnviados" << QRect(8, 70, 135, 18) << "Mensajes Enviados";
        QTest::newRow("TxtEnviados") << "TxtEnviados" << QRect(144, 70, 33, 18) << " 0";
        QTest::newRow("PanNoEnviados") << "PanNoEnviados" << QRect(8, 89, 135, 18) << "Mensajes NO Enviados";
        QTest::newRow("TxtNoEnviados") << "TxtNoEnviados" << QRect(144, 88, 33, 19) << " 0";
        QTest::newRow("BtnPuntos") << "BtnPuntos" << QRect(8, 109, 56, 15) << "Puntos";
        QTest::newRow("BotonPoneraCero") << "BotonPoneraCero" << QRect(64, 109, 112, 15) << "Resetear estadísticas";
        QTest::newRow("BarraProgreso") << "BarraProgreso" << QRect(8, 125, 169, 7) << "";
        QTest::newRow("TxtMensaje") << "TxtMensaje" << QRect(181, 3, 229, 131) << "";
    }

    void layoutAsPlaced() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TempDataDir dir;
        TestWindow w(dir.path());
        QWidget* c = w.findChild<QWidget*>(name);
        QVERIFY(c);
        QCOMPARE(c->geometry(), geometry);
        if (auto* b = qobject_cast<QPushButton*>(c))
            QCOMPARE(b->text(), text);
        if (auto* l = qobject_cast<QLabel*>(c))
            QCOMPARE(l->text(), text);
    }

    void windowAsPlaced() {
        TempDataDir dir;
        TestWindow w(dir.path());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvelo 14/01/07"));
        QCOMPARE(child<QLabel>(&w, "StatusPanel")->text(), QStringLiteral("Tarvelo 14/01/07"));
        QCOMPARE(w.centralWidget()->size(), QSize(415, 137));
        QVERIFY(!child<QPushButton>(&w, "BotonParar")->isEnabled());
        QCOMPARE(child<QPushButton>(&w, "BotonEnviar")->toolTip(), QStringLiteral("Enviar el SMS"));
        QCOMPARE(child<QLabel>(&w, "PanServer")->toolTip(), QStringLiteral("Web del servidor"));
        QCOMPARE(child<QLabel>(&w, "TxtEnviados")->property("tag").toInt(), 99);
        // Shortcuts of the menus this window carries.
        const QList<QPair<const char*, const char*>> shortcuts = {
            {"MenuConfig", "Ctrl+O"}, {"MenuEnvio", "Ctrl+E"}, {"MenuParo", "Ctrl+P"},  {"MenuPuntos", "Ctrl+U"},
            {"MenuBorro", "Ctrl+R"},  {"Registro31", "Alt+3"}, {"Registro101", "Alt+0"}};
        for (const auto& s : shortcuts)
            QCOMPARE(child<QAction>(&w, s.first)->shortcut(), QKeySequence(QString::fromLatin1(s.second)));
        // The service menu in order, hidden entries hidden.
        QStringList visible;
        for (QAction* a : child<QMenu>(&w, "MenuServidores")->actions()) {
            if (a->isVisible() && !a->isSeparator())
                visible << a->text();
        }
        QCOMPARE(visible, (QStringList{"Servidores SMS nacionales (Sólo España)", "Correo Orange (92) -Orange-",
                                       "MGM (130) -Movistar, Orange, Vodafone-",
                                       "Samsung (160) -Movistar, Orange, Vodafone- (10 ptos/SMS)",
                                       "Servidores SMS internacionales (España y otros)",
                                       "Noxtrum (104) -Movistar, Orange, Vodafone- (20 SMS/día)",
                                       "Marbella (60) -Movistar, Orange, Vodafone- (3 SMS/día)"}));
    }

    void operatorInTheTitle_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("Vodafone") << "617000000"
                                  << "Tarvelo 14/01/07 -Vodafone-";
        QTest::newRow("Orange") << "+34651000000"
                                << "Tarvelo 14/01/07 -Orange-";
        QTest::newRow("Movistar") << "616"
                                  << "Tarvelo 14/01/07 -Movistar-";
        QTest::newRow("none") << "612000000"
                              << "Tarvelo 14/01/07";
        QTest::newRow("short") << "91"
                               << "Tarvelo 14/01/07";
    }

    void operatorInTheTitle() {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        TempDataDir dir;
        TestWindow w(dir.path());
        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), typed);
        QCOMPARE(w.windowTitle(), title);
    }

    void counterFollowsTheMessage() {
        TempDataDir dir;
        TestWindow w(dir.path());
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        auto* counter = child<QLabel>(&w, "TxtCaracteres");
        QTest::keyClicks(msg, "ab");
        QTest::keyClick(msg, Qt::Key_Return);
        QTest::keyClicks(msg, "c");
        QCOMPARE(counter->text(), QStringLiteral(" 99")); // 104 - 5: the line break counts two
        child<QAction>(&w, "MenuServidor11")->trigger();  // Marbella, 60
        QCOMPARE(counter->text(), QStringLiteral(" 55"));
        msg->setPlainText(QString(70, QLatin1Char('x')));
        QCOMPARE(counter->text(), QStringLiteral(" -10"));
        QCOMPARE(counter->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // Typing beyond the limit is refused.
        msg->clear();
        QTest::keyClicks(msg, QString(65, QLatin1Char('y')));
        QCOMPARE(msg->toPlainText().size(), 60);
    }

    // A paste that does not fit is cut at the limit, line breaks counting two and never split.
    void pasteIsCutAtTheLimit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("fits") << QString(50, QLatin1Char('a')) << QStringLiteral("bcd")
                              << QString(50, QLatin1Char('a')) + QStringLiteral("bcd");
        QTest::newRow("cut") << QString(58, QLatin1Char('a')) << QStringLiteral("bcd")
                             << QString(58, QLatin1Char('a')) + QStringLiteral("bc");
        QTest::newRow("line break does not fit in one place")
            << QString(59, QLatin1Char('a')) << QStringLiteral("\nb") << QString(59, QLatin1Char('a'));
        QTest::newRow("full") << QString(60, QLatin1Char('a')) << QStringLiteral("b") << QString(60, QLatin1Char('a'));
    }

    void pasteIsCutAtTheLimit() {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        TempDataDir dir;
        TestWindow w(dir.path());
        child<QAction>(&w, "MenuServidor11")->trigger(); // Marbella, 60
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        msg->setPlainText(before);
        msg->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(pasted);
        msg->paste();
        QCOMPARE(msg->toPlainText(), after);
    }

    // A no-break space is sent as its own byte; Tab moves on to the next control instead of entering the text.
    void noBreakSpaceAndTab() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        msg->setFocus();
        QTest::keyClicks(msg, QStringLiteral("a\u00A0b"));
        QTest::keyClick(msg, Qt::Key_Tab);
        QCOMPARE(w.messageText(), QByteArray("a\xA0"
                                             "b"));
        QVERIFY(!msg->hasFocus());
    }

    void sendThroughTheSimulator() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0));
        QVERIFY(sim.writeServersIni(dir.path()));
        TestWindow w(dir.path());
        w.show();
        child<QAction>(&w, "MenuServidor4")->trigger();
        QCOMPARE(child<QLabel>(&w, "PanServer")->text(), QStringLiteral("MGM"));
        const int row = AccountRowOf(QStringLiteral("MGM"));
        w.engine().accounts().user(row, 1) = "demo@tarvelo.sim";
        w.engine().accounts().password(row, 1) = "demo";

        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "612345678");
        child<QPlainTextEdit>(&w, "TxtMensaje")->insertPlainText(QStringLiteral("¿Qué tal?"));
        QTest::mouseClick(child<QPushButton>(&w, "BotonEnviar"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>(&w, "BotonEnviar")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 1"), 10000);
        QCOMPARE(w.boxes.size(), 1);
        QCOMPARE(w.boxes.first().text, QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 11 SMS "
                                                      "en MGM"));
        QCOMPARE(w.boxes.first().icon, Frontend::Icon::Information);
        QCOMPARE(child<QProgressBar>(&w, "BarraProgreso")->value(), 100);
        QCOMPARE(child<QComboBox>(&w, "txtTelef")->count(), 1);
        QCOMPARE(child<QComboBox>(&w, "txtTelef")->itemText(0), QStringLiteral("612345678"));
        QCOMPARE(sim.deliveries().size(), 1);
        QCOMPARE(sim.deliveries().first().number, QByteArray("612345678"));
        QCOMPARE(sim.deliveries().first().message, QByteArray("\xBFQu\xE9 tal?"));

        // Puntos shows the credit and counts nothing.
        QTest::mouseClick(child<QPushButton>(&w, "BtnPuntos"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.boxes.size(), 2, 10000);
        QCOMPARE(w.boxes.at(1).text, QStringLiteral("Te quedan 11 SMS en MGM"));
        QCOMPARE(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 1"));
    }

    // The Samsung sender prompt is an input box as wide as one with a short prompt: its long warning is broken into
    // lines instead of stretching the box into one line across the screen, and all of it stays readable.
    void senderPromptIsAnOrdinaryInputBox() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0));
        QVERIFY(sim.writeServersIni(dir.path()));
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SmsEngine& e = w.engine();
        for (int i = 0; i < e.catalogue().size(); ++i) {
            if (e.catalogue().at(i).kind == CatalogueEntry::Kind::Service &&
                e.catalogue().at(i).serviceName() == "Samsung")
                e.selectService(i);
        }
        QCOMPARE(child<QLabel>(&w, "PanServer")->text(), QStringLiteral("Samsung"));
        const int row = AccountRowOf(QStringLiteral("Samsung"));
        e.accounts().user(row, 1) = "demo";
        e.accounts().password(row, 1) = "demo";
        e.setServiceOption("MenuConfigurarRemitenteSamsung", true);

        // Each box as it opens: its width, its prompt's label, and then it is cancelled.
        struct Seen {
            int width = 0;
            QString caption;
            QString prompt; // as shown, line breaks read as blanks
            bool promptWhole = false;
        };
        QList<Seen> seen;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QLabel* label = box->findChild<QLabel*>();
            const bool whole = label && label->contentsRect().width() >= label->minimumSizeHint().width() &&
                               label->height() >= (label->wordWrap() ? label->heightForWidth(label->width())
                                                                     : label->sizeHint().height());
            seen.append({box->width(), box->windowTitle(),
                         label ? label->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString(), whole});
            box->reject();
        });
        watch.start();

        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "612345678");
        QTest::keyClicks(child<QPlainTextEdit>(&w, "TxtMensaje"), "hola");
        QTest::mouseClick(child<QPushButton>(&w, "BotonEnviar"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 10000);
        QTRY_VERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled()); // cancelled: the send stops
        QCOMPARE(seen.first().caption, QStringLiteral("Configuración del remitente"));
        QCOMPARE(seen.first().prompt,
                 QStringLiteral("Escribe el remitente. Advertencia: Si el destinatario contesta al "
                                "SMS usando la opción \"responder\", es posible que el SMS de "
                                "respuesta se pierda."));
        QVERIFY(seen.first().promptWhole);
        QVERIFY(sim.deliveries().isEmpty());

        // An ordinary input box of the program, with a prompt of a few words.
        QByteArray value;
        QVERIFY(!w.inputBox("Tarvelo", "Escribe el remitente.", value));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.last().prompt, QStringLiteral("Escribe el remitente."));
        QVERIFY(seen.last().promptWhole);
        QCOMPARE(seen.first().width, seen.last().width);
    }

    void missingAccountOpensTheAccountsPage() {
        TempDataDir dir;
        TestWindow w(dir.path());
        child<QAction>(&w, "MenuServidor4")->trigger();
        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "612345678");
        QTest::keyClicks(child<QPlainTextEdit>(&w, "TxtMensaje"), "hola");
        child<QAction>(&w, "MenuEnvio")->trigger();
        QCOMPARE(w.boxes.size(), 1);
        QCOMPARE(w.boxes.first().caption, QStringLiteral("Falta Identificación"));
        QCOMPARE(w.configPages, QList<int>{2});
        QVERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled());
    }

    void clearCommandsRespectTheSend() {
        TempDataDir dir;
        FakeNetwork net;
        TestWindow w(dir.path(), net.factory());
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        QTest::keyClicks(msg, "hola");
        w.startSend(QStringLiteral("612345678"), msg->toPlainText()); // waits for its connection
        QCOMPARE(net.count(), 1);
        child<QAction>(&w, "MenuBorro")->trigger();
        QCOMPARE(msg->toPlainText(), QStringLiteral("hola"));
        w.BotonPararClick();
        child<QAction>(&w, "MenuBorro")->trigger();
        QVERIFY(msg->toPlainText().isEmpty());

        // The send put its number into the history.
        QCOMPARE(w.engine().profile().recipientHistory, QList<QByteArray>{"612345678"});
        QCOMPARE(child<QComboBox>(&w, "txtTelef")->count(), 1);
        child<QComboBox>(&w, "txtTelef")->clearEditText();
        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "617000000");
        child<QAction>(&w, "MenuBorrarTelef")->trigger();
        QCOMPARE(child<QComboBox>(&w, "txtTelef")->count(), 0);
        QVERIFY(child<QComboBox>(&w, "txtTelef")->currentText().isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvelo 14/01/07"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
