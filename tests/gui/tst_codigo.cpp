#include "base/cp1252.h"
#include "findcontrol.h"
#include "gatewayrig.h"
#include "gui/gateways/tfrmcodigo.h"
#include "gui/shell/tfrmsms.h"
#include "marbellasite.h"
#include "simserver.h"
#include "tempdatadir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A picture file as the gateways leave it.
QString writePicture(const TempDataDir& dir, const QSize& size = QSize(130, 40)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(5, 6, qRgb(10, 20, 30));
    const QString path = dir.file(QStringLiteral("codigo.bmp"));
    picture.save(path, "BMP");
    return path;
}

// Opens the window and, once it shows, does what the person does.
QString ask(TFrmCodigo& w, const QString& path, bool reloadAllowed, const std::function<void()>& person,
            QString& code) {
    QTimer::singleShot(0, &w, person);
    return w.AskCode(path, reloadAllowed, code);
}

// The main window with its boxes answered by the test.
class TestWindow : public TFrmSms {
public:
    using TFrmSms::TFrmSms;
    QList<QString> boxes;
    void messageBox(const QByteArray& text, const QByteArray&, Icon) override { boxes << Cp1252::toUnicode(text); }
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return true; }
    bool openUrl(const QByteArray&) override { return true; }
};

} // namespace

class TestCodigo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asPlaced() {
        TFrmCodigo w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Codigo"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(child<QLabel>(&w, "Label2")->text(),
                 QStringLiteral("Copia el código que aparece en la imagen. Es sensible a mayúsculas"));
        QCOMPARE(child<QLabel>(&w, "Label1")->text(), QStringLiteral("Código"));
        QCOMPARE(child<QLabel>(&w, "Imagen")->size(), QSize(206, 62));
        QVERIFY(child<QLabel>(&w, "Imagen")->alignment().testFlag(Qt::AlignCenter));
        QCOMPARE(child<QPushButton>(&w, "Button1")->text(), QStringLiteral("Aceptar"));
        QCOMPARE(child<QPushButton>(&w, "BtnCancel")->text(), QStringLiteral("Cancelar"));
        QCOMPARE(child<QPushButton>(&w, "Reload")->text(), QStringLiteral("Recargar imagen"));
        child<QLineEdit>(&w, "TxtCodigo");
        // Before its first use the unit holds "Cancelar" and no code.
        QCOMPARE(w.result(), QStringLiteral("Cancelar"));
        QCOMPARE(w.code(), QString());
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("code");
        // An earlier "Aceptar" with "antes" is kept by the window; then this use types "K7pX2" and closes.
        QTest::newRow("Aceptar") << "Button1"
                                 << "Aceptar"
                                 << "K7pX2";
        QTest::newRow("Cancelar after typing keeps what was typed") << "BtnCancel"
                                                                    << "Cancelar"
                                                                    << "K7pX2";
        QTest::newRow("Recargar keeps the earlier code") << "Reload"
                                                         << "Recargar"
                                                         << "antes";
        QTest::newRow("close box after an earlier Aceptar") << "close"
                                                            << "Cancelar"
                                                            << "antes";
        QTest::newRow("Escape") << "escape"
                                << "Cancelar"
                                << "antes";
        QTest::newRow("Enter presses Aceptar") << "enter"
                                               << "Aceptar"
                                               << "K7pX2";
    }

    void closing() {
        QFETCH(QString, how);
        QFETCH(QString, result);
        QFETCH(QString, code);
        TempDataDir dir;
        const QString path = writePicture(dir);
        TFrmCodigo w;
        auto* field = child<QLineEdit>(&w, "TxtCodigo");
        QString kept;
        QCOMPARE(ask(
                     w, path, true,
                     [&] {
                         QTest::keyClicks(field, QStringLiteral("antes"));
                         QTest::mouseClick(child<QPushButton>(&w, "Button1"), Qt::LeftButton);
                     },
                     kept),
                 QStringLiteral("Aceptar"));
        QCOMPARE(kept, QStringLiteral("antes"));
        QCOMPARE(field->text(), QString()); // emptied on every close

        QString fieldWhileShown;
        const QString got = ask(
            w, path, true,
            [&] {
                QTest::keyClicks(field, QStringLiteral("K7pX2"));
                fieldWhileShown = field->text();
                if (how == QLatin1String("close"))
                    w.close();
                else if (how == QLatin1String("escape"))
                    QTest::keyClick(field, Qt::Key_Escape);
                else if (how == QLatin1String("enter"))
                    QTest::keyClick(field, Qt::Key_Return);
                else
                    QTest::mouseClick(child<QPushButton>(&w, how.toLatin1().constData()), Qt::LeftButton);
            },
            kept);
        QCOMPARE(fieldWhileShown, QStringLiteral("K7pX2")); // the field started empty
        QCOMPARE(got, result);
        QCOMPARE(kept, code);
        QCOMPARE(w.result(), result);
        QCOMPARE(field->text(), QString());
        QVERIFY(!w.isVisible());
    }

    void whileShown_data() {
        QTest::addColumn<bool>("reloadAllowed");
        QTest::newRow("SMSya: no reloading") << false;
        QTest::newRow("Marbella: reloading") << true;
    }

    // Reloading offered only where allowed, the focus in the code field, the picture read from its file.
    void whileShown() {
        QFETCH(bool, reloadAllowed);
        TempDataDir dir;
        const QString path = writePicture(dir, QSize(150, 50));
        TFrmCodigo w;
        bool reloadEnabled = !reloadAllowed;
        QWidget* focus = nullptr;
        QImage shown;
        QString code;
        ask(
            w, path, reloadAllowed,
            [&] {
                reloadEnabled = child<QPushButton>(&w, "Reload")->isEnabled();
                focus = w.focusWidget();
                shown = child<QLabel>(&w, "Imagen")->pixmap().toImage();
                w.close();
            },
            code);
        QCOMPARE(reloadEnabled, reloadAllowed);
        QCOMPARE(focus, child<QLineEdit>(&w, "TxtCodigo"));
        QCOMPARE(shown.size(), QSize(150, 50));
        QCOMPARE(shown.pixel(5, 6) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFFu);
    }

    void centredOnTheMainWindow() {
        TempDataDir dir;
        QWidget main;
        main.setGeometry(300, 200, 415, 160);
        main.show();
        TFrmCodigo w(&main);
        QPoint centre;
        QString code;
        ask(
            w, writePicture(dir), false,
            [&] {
                centre = w.frameGeometry().center();
                w.close();
            },
            code);
        QVERIFY2((centre - main.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    // The main window owns one code window and asks through it: a Marbella send against the simulator, with one
    // "Recargar imagen" before the code is typed.
    void mainWindowAsksThroughIt() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0));
        QVERIFY(sim.writeServersIni(dir.path()));
        auto* site = static_cast<MarbellaSite*>(sim.site("www.marbella.sim"));
        TestWindow w(dir.path());
        w.show();
        QVERIFY(w.findChildren<TFrmCodigo*>().isEmpty()); // built at its first use
        TFrmCodigo* codigo = w.codigo();
        QVERIFY(codigo);
        QCOMPARE(w.findChildren<TFrmCodigo*>(), QList<TFrmCodigo*>{codigo});
        child<QAction>(&w, "MenuServidor11")->trigger();
        QCOMPARE(child<QLabel>(&w, "PanServer")->text(), QStringLiteral("Marbella"));
        const int row = AccountRowOf(QStringLiteral("Marbella"));
        w.engine().accounts().user(row, 1) = "demo";
        w.engine().accounts().password(row, 1) = "demo";

        // The person: reload the first picture, type the code of the second.
        QList<QByteArray> codes;
        QList<QSize> pictures;
        QTimer person;
        person.setInterval(10);
        QObject::connect(&person, &QTimer::timeout, codigo, [&] {
            if (!codigo->isVisible())
                return; // one turn per picture: each click closes the window
            pictures << child<QLabel>(codigo, "Imagen")->pixmap().size();
            codes << site->lastCode();
            if (codes.size() == 1) {
                QTest::mouseClick(child<QPushButton>(codigo, "Reload"), Qt::LeftButton);
                return;
            }
            QTest::keyClicks(child<QLineEdit>(codigo, "TxtCodigo"), QString::fromLatin1(codes.last()));
            QTest::mouseClick(child<QPushButton>(codigo, "Button1"), Qt::LeftButton);
        });
        person.start();

        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), "612345678");
        child<QPlainTextEdit>(&w, "TxtMensaje")->insertPlainText(QStringLiteral("¿Qué tal?"));
        QTest::mouseClick(child<QPushButton>(&w, "BotonEnviar"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 1"), 10000);
        person.stop();
        QCOMPARE(codes.size(), 2);
        QCOMPARE(pictures, (QList<QSize>{QSize(130, 40), QSize(130, 40)}));
        QCOMPARE(w.boxes, QList<QString>{QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 2 SMS "
                                                        "por enviar hoy en Marbella")});
        QCOMPARE(sim.deliveries().size(), 1);
        QCOMPARE(sim.deliveries().first().number, QByteArray("34612345678"));
    }
};

QTEST_MAIN(TestCodigo)
#include "tst_codigo.moc"
