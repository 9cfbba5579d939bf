#include "base/cp1252.h"
#include "findcontrol.h"
#include "gatewayrig.h"
#include "gui/gateways/tfrmamena.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "simserver.h"
#include "tempdatadir.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs action on the scheduled-send window once it is on screen; the window is modal, so this has to be set up
// before whatever shows it.
void whenShown(std::function<void(TfrmAmena*)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TfrmAmena*>(w); window && window->isVisible()) {
                action(window);
                return;
            }
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

void click(QWidget* window, const char* button) {
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// The choice made in a showing, and what the window showed when it came up.
struct Showing {
    QDate shownDate;
    QString shownHour;
    QString shownMinute;
    QDate minimum;
    QDate maximum;
};

// Shows the window through ask(), picks date, hour and minute (when given) and presses button.
Frontend::ScheduleAnswer choose(TfrmAmena& window, const char* button, const QDate& date, const QString& hour,
                                const QString& minute, QDate& outDate, QByteArray& outHour, QByteArray& outMinute,
                                Showing* showing = nullptr) {
    whenShown([=](TfrmAmena* w) {
        auto* calendar = child<QCalendarWidget>(w, "calendario");
        auto* hours = child<QComboBox>(w, "combohora");
        auto* minutes = child<QComboBox>(w, "combomin");
        if (showing)
            *showing = {calendar->selectedDate(), hours->currentText(), minutes->currentText(), calendar->minimumDate(),
                        calendar->maximumDate()};
        if (date.isValid())
            calendar->setSelectedDate(date);
        if (!hour.isEmpty())
            hours->setCurrentText(hour);
        if (!minute.isEmpty())
            minutes->setCurrentText(minute);
        click(w, button);
    });
    return window.ask(outDate, outHour, outMinute);
}

// The main window with its boxes recorded.
class TestWindow : public TFrmSms {
public:
    using TFrmSms::TFrmSms;
    QList<QString> boxes;
    void messageBox(const QByteArray& text, const QByteArray&, Icon) override { boxes.append(Cp1252::toUnicode(text)); }
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return true; }
    bool openUrl(const QByteArray&) override { return true; }
};

QStringList items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestAmena : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Dialogs::setScripted(true); }
    void cleanup() { Dialogs::setScripted(false); }

    void controls() {
        TfrmAmena w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Samsung"));
        QCOMPARE(child<QLabel>(&w, "Label1")->text(), QStringLiteral("Fecha"));
        QCOMPARE(child<QLabel>(&w, "Label2")->text(), QStringLiteral("Hora"));
        QCOMPARE(child<QLabel>(&w, "Label3")->text(), QStringLiteral("Minuto"));
        QCOMPARE(child<QPushButton>(&w, "Button1")->text(), QStringLiteral("Enviar Ahora"));
        QCOMPARE(child<QPushButton>(&w, "cmdAceptar")->text(), QStringLiteral("Aceptar"));
        QCOMPARE(child<QPushButton>(&w, "Button2")->text(), QStringLiteral("Cancelar"));
        QStringList hours;
        for (int h = 0; h < 24; ++h)
            hours << QString::number(h).rightJustified(2, QLatin1Char('0'));
        QCOMPARE(items(child<QComboBox>(&w, "combohora")), hours);
        QCOMPARE(items(child<QComboBox>(&w, "combomin")),
                 QString("00 05 10 15 20 25 30 35 40 45 50 55").split(QLatin1Char(' ')));
        QCOMPARE(child<QComboBox>(&w, "combohora")->currentText(), QStringLiteral("00"));
        QCOMPARE(child<QComboBox>(&w, "combomin")->currentText(), QStringLiteral("00"));
        // A title, no title-bar buttons, on top.
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)));
    }

    void buttons_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Aceptar") << QByteArray("cmdAceptar") << int(Frontend::ScheduleAnswer::At);
        QTest::newRow("Enviar Ahora") << QByteArray("Button1") << int(Frontend::ScheduleAnswer::Now);
        QTest::newRow("Cancelar") << QByteArray("Button2") << int(Frontend::ScheduleAnswer::Cancelled);
    }

    // Each button closes the window with its answer; only "Aceptar" hands the choice out.
    void buttons() {
        QFETCH(QByteArray, button);
        QFETCH(int, answer);
        TfrmAmena w;
        const QDate day = QDate::currentDate().addDays(12);
        QDate date(2002, 10, 20);
        QByteArray hour = "16", minute = "50";
        QCOMPARE(
            int(choose(w, button.constData(), day, QStringLiteral("09"), QStringLiteral("30"), date, hour, minute)),
            answer);
        QVERIFY(!w.isVisible());
        if (answer == int(Frontend::ScheduleAnswer::At)) {
            QCOMPARE(date, day);
            QCOMPARE(hour, QByteArray("09"));
            QCOMPARE(minute, QByteArray("30"));
        } else {
            QCOMPARE(date, QDate(2002, 10, 20));
            QCOMPARE(hour, QByteArray("16"));
            QCOMPARE(minute, QByteArray("50"));
        }
    }

    // Today to today + 60; other days cannot be picked, by the mouse, the keys or otherwise.
    void onlyTheNextSixtyDays() {
        TfrmAmena w;
        QDate date;
        QByteArray hour, minute;
        Showing shown;
        const QDate today = QDate::currentDate();
        QDate triedBefore, triedAfter, byKeys, byKeysBack;
        whenShown([&](TfrmAmena* window) {
            auto* calendar = child<QCalendarWidget>(window, "calendario");
            shown = {calendar->selectedDate(), {}, {}, calendar->minimumDate(), calendar->maximumDate()};
            calendar->setSelectedDate(today.addDays(-1));
            triedBefore = calendar->selectedDate();
            calendar->setSelectedDate(today.addDays(61));
            triedAfter = calendar->selectedDate();
            calendar->setSelectedDate(today.addDays(40));
            auto* days = calendar->findChild<QTableView*>();
            days->setFocus();
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(days, Qt::Key_PageDown);
            byKeys = calendar->selectedDate();
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(days, Qt::Key_PageUp);
            byKeysBack = calendar->selectedDate();
            click(window, "cmdAceptar");
        });
        QCOMPARE(w.ask(date, hour, minute), Frontend::ScheduleAnswer::At);
        QCOMPARE(shown.shownDate, today);
        QCOMPARE(shown.minimum, today);
        QCOMPARE(shown.maximum, today.addDays(60));
        QCOMPARE(triedBefore, today); // held at the ends of the range
        QCOMPARE(triedAfter, today.addDays(60));
        QCOMPARE(byKeys, today.addDays(60));
        QCOMPARE(byKeysBack, today);
        QCOMPARE(date, today);
    }

    // The last choice stays from one showing to the next, except the day, which is today again.
    void keepsTheLastChoiceButTheDay() {
        TfrmAmena w;
        QDate date;
        QByteArray hour, minute;
        const QDate today = QDate::currentDate();
        choose(w, "cmdAceptar", today.addDays(3), QStringLiteral("07"), QStringLiteral("15"), date, hour, minute);
        Showing second;
        QCOMPARE(choose(w, "Button1", QDate(), {}, {}, date, hour, minute, &second), Frontend::ScheduleAnswer::Now);
        QCOMPARE(second.shownDate, today);
        QCOMPARE(second.shownHour, QStringLiteral("07"));
        QCOMPARE(second.shownMinute, QStringLiteral("15"));
    }

    // Only the buttons close it: not the window manager, not Escape.
    void closedOnlyByItsButtons() {
        TfrmAmena w;
        QDate date;
        QByteArray hour, minute;
        bool closed = true, escaped = true;
        whenShown([&](TfrmAmena* window) {
            closed = window->close() || !window->isVisible();
            QTest::keyClick(window, Qt::Key_Escape);
            escaped = !window->isVisible();
            click(window, "Button2");
        });
        QCOMPARE(w.ask(date, hour, minute), Frontend::ScheduleAnswer::Cancelled);
        QVERIFY(!closed);
        QVERIFY(!escaped);
    }

    void centredOnTheMainWindow() {
        QWidget main;
        main.setGeometry(300, 200, 415, 170);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TfrmAmena w(&main);
        QDate date;
        QByteArray hour, minute;
        QPoint centre;
        whenShown([&](TfrmAmena* window) {
            centre = window->frameGeometry().center();
            click(window, "Button2");
        });
        w.ask(date, hour, minute);
        QVERIFY2((centre - main.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    // The whole road from the main window: "Programar envío" on, the window answered by its buttons, the sender
    // asked for after it, the simulator receiving the message with its date.
    void fromTheMainWindow_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("stopFirst"); // the send is stopped while the window is open
        QTest::addColumn<bool>("delivered");
        QTest::newRow("Aceptar") << QByteArray("cmdAceptar") << false << true;
        QTest::newRow("Enviar Ahora") << QByteArray("Button1") << false << true;
        QTest::newRow("Cancelar") << QByteArray("Button2") << false << false;
        QTest::newRow("stopped, then Aceptar") << QByteArray("cmdAceptar") << true << false;
    }

    void fromTheMainWindow() {
        QFETCH(QByteArray, button);
        QFETCH(bool, stopFirst);
        QFETCH(bool, delivered);
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0));
        QVERIFY(sim.writeServersIni(dir.path()));
        TestWindow w(dir.path());
        w.show();
        child<QAction>(&w, "MenuServidor3")->trigger();
        QCOMPARE(child<QLabel>(&w, "PanServer")->text(), QStringLiteral("Samsung"));
        child<QAction>(&w, "MenuProgramarSamsung")->trigger();
        child<QAction>(&w, "MenuConfigurarRemitenteSamsung")->trigger();
        QVERIFY(w.engine().serviceOption("MenuProgramarSamsung"));
        QVERIFY(w.engine().serviceOption("MenuConfigurarRemitenteSamsung"));
        const int row = AccountRowOf(QStringLiteral("Samsung"));
        w.engine().accounts().user(row, 1) = "demo";
        w.engine().accounts().password(row, 1) = "demo";
        Dialogs::setNextAnswer(QStringLiteral("Ana"));

        const QDate day = QDate::currentDate().addDays(5);
        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "612345678");
        child<QPlainTextEdit>(&w, "TxtMensaje")->insertPlainText(QStringLiteral("Feliz cumpleaños"));
        bool shownOnTop = false;
        whenShown([&](TfrmAmena* window) {
            shownOnTop = window->parentWidget() == &w && window->isModal();
            child<QCalendarWidget>(window, "calendario")->setSelectedDate(day);
            child<QComboBox>(window, "combohora")->setCurrentText(QStringLiteral("09"));
            child<QComboBox>(window, "combomin")->setCurrentText(QStringLiteral("30"));
            if (stopFirst)
                w.engine().stop();
            click(window, button.constData());
        });
        QTest::mouseClick(child<QPushButton>(&w, "BotonEnviar"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&w, "BotonEnviar")->isEnabled(), 10000);
        QVERIFY(shownOnTop);

        if (!delivered) {
            // Stopped as "Parar" does: nothing asked after the window, sent, shown or counted.
            QVERIFY(sim.deliveries().isEmpty());
            QVERIFY(w.boxes.isEmpty());
            QVERIFY(Dialogs::shown().isEmpty());
            QCOMPARE(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 0"));
            QCOMPARE(child<QLabel>(&w, "TxtNoEnviados")->text(), QStringLiteral(" 0"));
            QCOMPARE(w.engine().view().status, SmsEngine::idleText());
            return;
        }
        QCOMPARE(w.boxes, QList<QString>{QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 110 "
                                                        "puntos en Samsung")});
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().caption, QStringLiteral("Configuración del remitente"));
        QCOMPARE(sim.deliveries().size(), 1);
        const Delivery d = sim.deliveries().first();
        QCOMPARE(d.message, W("Feliz cumpleaños"));
        QCOMPARE(d.sender, QByteArray("Ana"));
        QCOMPARE(d.when, button == "cmdAceptar"
                             ? day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + QByteArray(" 09:30")
                             : QByteArray());
        QCOMPARE(w.engine().profile().serviceSettings.text("Samsung", "Remite"), QByteArray("Ana"));
    }
};

QTEST_MAIN(TestAmena)
#include "tst_amena.moc"
