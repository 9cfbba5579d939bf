// The main window sending one message to several recipients through the simulator, and "Envío a varios".
#include "findcontrol.h"
#include "gatewayrig.h"
#include "simserver.h"
#include "tempdatadir.h"
#include "testwindow.h"

#include "addressbook/agenda.h"
#include "engine/batchsend.h"
#include "gui/addressbook/tfrmagenda.h"
#include "gui/shell/tfrmvarios.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct Rig {
    TempDataDir dir;
    SimServer sim;
    std::unique_ptr<TestWindow> w;

    Rig() {
        if (!sim.start(0, 0) || !sim.writeServersIni(dir.path()))
            qFatal("the simulator does not start");
        w = std::make_unique<TestWindow>(dir.path());
        w->show();
        child<QAction>(w.get(), "MenuServidor4")->trigger(); // MGM
        const int row = AccountRowOf(QStringLiteral("MGM"));
        w->engine().accounts().user(row, 1) = "demo@tarvelo.sim";
        w->engine().accounts().password(row, 1) = "demo";
        w->engine().options().PausaEnvios = 0;
        w->engine().profile().contacts = {{"Ana", "633333333"}, {"Luis", "644444444"}};
        QTest::keyClicks(child<QPlainTextEdit>(w.get(), "TxtMensaje"), QStringLiteral("Hola a todos"));
    }
    QLineEdit* field() const { return child<QComboBox>(w.get(), "txtTelef")->lineEdit(); }
    void send() { QTest::mouseClick(child<QPushButton>(w.get(), "BotonEnviar"), Qt::LeftButton); }
    QStringList column(int c) const {
        QStringList out;
        QTreeWidget* list = w->varios()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    QList<QByteArray> delivered() const {
        QList<QByteArray> numbers;
        for (const Delivery& d : sim.deliveries())
            numbers << d.number;
        return numbers;
    }
};

} // namespace

class TestVarios : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedListWithCompletion() {
        Rig rig;
        // Each part completes from the address book as the single field does.
        QTest::keyClicks(rig.field(), QStringLiteral("611111111; ana"));
        QCOMPARE(rig.field()->text(), QStringLiteral("611111111; 633333333 (Ana)"));
        QTest::keyClicks(rig.field(), QStringLiteral(", luis"));
        QCOMPARE(rig.field()->text(), QStringLiteral("611111111; 633333333 (Ana), 644444444 (Luis)"));

        rig.send();
        QVERIFY(rig.w->varios());
        QVERIFY(rig.w->varios()->isVisible());
        QCOMPARE(rig.w->varios()->windowTitle(), QString::fromUtf8("Envío a varios"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.w->batch().running(), 20000);
        QCOMPARE(rig.column(0), (QStringList{QStringLiteral("611111111"), QStringLiteral("633333333 (Ana)"),
                                             QStringLiteral("644444444 (Luis)")}));
        QCOMPARE(rig.column(1),
                 (QStringList{QStringLiteral("enviado"), QStringLiteral("enviado"), QStringLiteral("enviado")}));
        QVERIFY(rig.column(2).at(0).startsWith(QString::fromUtf8("¡¡Mensaje enviado con éxito")));
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "633333333", "644444444"}));
        QCOMPARE(child<QLabel>(rig.w.get(), "TxtEnviados")->text(), QStringLiteral(" 3"));
        QVERIFY(rig.w->boxes.isEmpty()); // the list tells the outcomes
        QCOMPARE(child<QProgressBar>(rig.w->varios(), "BarraProgreso")->value(), 100);
        QCOMPARE(child<QLabel>(rig.w->varios(), "LblTotales")->text(),
                 QStringLiteral("3 destinatarios: 3 enviados, 0 no enviados, 0 pendientes"));
        QVERIFY(child<QPushButton>(rig.w.get(), "BotonEnviar")->isEnabled());
        QVERIFY(!child<QPushButton>(rig.w->varios(), "BotonReintentar")->isEnabled());
        QTest::mouseClick(child<QPushButton>(rig.w->varios(), "BotonCerrar"), Qt::LeftButton);
        QVERIFY(!rig.w->varios()->isVisible());
    }

    void faultsAreListedAndNothingGoes() {
        Rig rig;
        rig.field()->setText(QStringLiteral("611111111; 12345; Pepe"));
        rig.send();
        QCOMPARE(rig.w->boxes.size(), 1);
        QVERIFY(rig.w->boxes.first().text.contains(QStringLiteral("12345: El número de teléfono no es válido")));
        QVERIFY(rig.w->boxes.first().text.contains(QStringLiteral("Pepe: No es un número, un contacto ni un grupo")));
        QVERIFY(!rig.w->varios());
        QVERIFY(!rig.w->batch().running());
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // Parar of the main window during the pause ends the send to several; Reintentar sends the rest.
    void stopThenRetry() {
        Rig rig;
        rig.w->engine().options().PausaEnvios = 600;
        rig.w->engine().profile().groups = {{"Familia", {"Ana", "611111111", "Luis"}}};
        rig.field()->setText(QStringLiteral("familia"));
        rig.send();
        QTRY_COMPARE_WITH_TIMEOUT(rig.column(1).value(0), QStringLiteral("enviado"), 20000);
        // Between two sends the engine is idle, but the send to several is not over.
        QVERIFY(!child<QPushButton>(rig.w.get(), "BotonEnviar")->isEnabled());
        QVERIFY(child<QPushButton>(rig.w.get(), "BotonParar")->isEnabled());
        QVERIFY(!child<QPushButton>(rig.w->varios(), "BotonCerrar")->isEnabled());
        QTest::mouseClick(child<QPushButton>(rig.w.get(), "BotonParar"), Qt::LeftButton);
        QVERIFY(!rig.w->batch().running());
        QCOMPARE(rig.column(1),
                 (QStringList{QStringLiteral("enviado"), QStringLiteral("pendiente"), QStringLiteral("pendiente")}));
        QCOMPARE(rig.delivered(), QList<QByteArray>{"633333333"});

        rig.w->engine().options().PausaEnvios = 0;
        auto* retry = child<QPushButton>(rig.w->varios(), "BotonReintentar");
        QVERIFY(retry->isEnabled());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.w->batch().running(), 20000);
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"633333333", "611111111", "644444444"}));
        QCOMPARE(rig.w->engine().profile().recipientHistory, QList<QByteArray>{"familia"});
    }

    // "Agenda": several contacts chosen and "Enviar a los seleccionados" sends to them from the main window.
    void selectedInTheAgenda() {
        Rig rig;
        rig.w->engine().profile().agenda = {Agenda::MakeRow("Ana", "633333333", {}),
                                            Agenda::MakeRow("Bea", "655555555", {}),
                                            Agenda::MakeRow("Luis", "644444444", {})};
        rig.w->engine().profile().contacts = Agenda::ContactsOf(rig.w->engine().profile().agenda);
        QTimer::singleShot(0, rig.w.get(), [&rig] {
            TFrmAgenda* agenda = rig.w->agenda();
            auto* list = child<QTableView>(agenda, "LstAg");
            list->selectionModel()->select(list->model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            list->selectionModel()->select(list->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::mouseClick(child<QPushButton>(agenda, "BtnEnviarSelAg"), Qt::LeftButton);
        });
        rig.w->MenuAgendaClick();
        QCOMPARE(rig.field()->text(), QStringLiteral("633333333 (Ana); 644444444 (Luis)"));
        QVERIFY(rig.w->varios());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.w->batch().running(), 20000);
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"633333333", "644444444"}));
    }

    // The end of the program ends a send to several: no further send starts.
    void endOfTheProgramStopsIt() {
        Rig rig;
        rig.w->engine().options().PausaEnvios = 600;
        rig.field()->setText(QStringLiteral("611111111; 622222222"));
        rig.send();
        QTRY_COMPARE_WITH_TIMEOUT(rig.column(1).value(0), QStringLiteral("enviado"), 20000);
        rig.w->FormDestroy();
        QVERIFY(!rig.w->batch().running());
        QCOMPARE(rig.delivered(), QList<QByteArray>{"611111111"});
        QCOMPARE(rig.column(1).value(1), QStringLiteral("pendiente"));
    }

    // A browser service takes one recipient at a time: it says so and nothing opens.
    void browserServiceRefusesSeveral() {
        Rig rig;
        QVERIFY(rig.w->engine().selectServiceNamed("Universia"));
        rig.field()->setText(QStringLiteral("611111111; 622222222"));
        rig.send();
        QCOMPARE(rig.w->boxes.size(), 1);
        QVERIFY(rig.w->boxes.first().text.startsWith(QStringLiteral("Universia envía desde su propia página")));
        QVERIFY(!rig.w->varios());
        QVERIFY(!rig.w->browserWindow());
    }
};

QTEST_MAIN(TestVarios)
#include "tst_varios.moc"
