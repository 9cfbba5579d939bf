#include "gui/sendlog/tfrmhistorial.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

QPlainTextEdit* memo(TFrmHistorial& w) {
    auto* m = w.findChild<QPlainTextEdit*>(QStringLiteral("TxtHistorial"));
    if (!m)
        qFatal("no TxtHistorial");
    return m;
}

} // namespace

class TestHistorial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text() {
        TFrmHistorial w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Historial"));
        const QStringList expected{
            QStringLiteral("05/01/07"),
            QStringLiteral("+Agenda mejorada."),
            QStringLiteral("+Actualizado MGM"),
            QString(),
            QStringLiteral("22/11/06"),
            QStringLiteral("+En AmenaMail no se podía cancelar un envío."),
            QStringLiteral("+Sustitución de Amena por Orange"),
            QStringLiteral("+Cambio de nombre: AmenaMail--> Correo Orange"),
            QStringLiteral("+Reañadido Samsung. Ahora 160 caracteres"),
        };
        QCOMPARE(memo(w)->toPlainText().split(QLatin1Char('\n')), expected);
    }

    void readOnlyAndFillsTheWindow() {
        TFrmHistorial w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(449, 224));
        QCOMPARE(memo(w)->geometry(), w.rect());
        const QString before = memo(w)->toPlainText();
        memo(w)->setFocus();
        QTest::keyClicks(memo(w), QStringLiteral("xyz"));
        QTest::keyClick(memo(w), Qt::Key_Backspace);
        QTest::keyClick(memo(w), Qt::Key_Delete);
        QTest::keyClick(memo(w), Qt::Key_Return);
        QCOMPARE(memo(w)->toPlainText(), before);
        // The whole text is visible without scrolling.
        QVERIFY(!memo(w)->verticalScrollBar()->isVisible());
        QVERIFY(!memo(w)->horizontalScrollBar()->isVisible());
    }

    void colours_data() {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<unsigned>("back");
        QTest::addColumn<unsigned>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::newRow("built in") << false << 0u << 0u << QColor(Qt::black) << QColor(Qt::yellow);
        QTest::newRow("blue on white") << true << 0x00FFFFFFu << 0x00FF0000u << QColor(Qt::white) << QColor(Qt::blue);
        QTest::newRow("byte order") << true << 0x00123456u << 0x00ABCDEFu << QColor(0x56, 0x34, 0x12)
                                    << QColor(0xEF, 0xCD, 0xAB);
    }

    void colours() {
        QFETCH(bool, apply);
        QFETCH(unsigned, back);
        QFETCH(unsigned, text);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        TFrmHistorial w;
        if (apply)
            w.applyColors(back, text);
        const QPalette p = memo(w)->palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Base), background);
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), foreground);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Text), foreground);
    }

    // The main window may own the history window or not; either way it is disabled while the history is open
    // and the history window itself stays usable.
    void openAndClose_data() {
        QTest::addColumn<bool>("owned");
        QTest::newRow("child of the main window") << true;
        QTest::newRow("separate") << false;
    }

    void openAndClose() {
        QFETCH(bool, owned);
        QWidget main;
        main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        main.resize(415, 154);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        std::unique_ptr<TFrmHistorial> own;
        TFrmHistorial* w = nullptr;
        if (owned) {
            w = new TFrmHistorial(&main);
        } else {
            own = std::make_unique<TFrmHistorial>();
            w = own.get();
        }
        QSignalSpy closed(w, &TFrmHistorial::closed);

        w->showFor(&main);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!main.isEnabled());
        QVERIFY(!(main.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(main.isVisible());
        QVERIFY(w->isEnabled());
        QVERIFY(memo(*w)->isEnabled());
        QCOMPARE(closed.count(), 0);

        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(main.isEnabled());
        QCOMPARE(closed.count(), 1);

        // A second round works the same, closed from the keyboard this time; closing a hidden window hands nothing
        // back.
        w->showFor(&main);
        QVERIFY(!main.isEnabled());
        QTest::keyClick(memo(*w), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(main.isEnabled());
        QCOMPARE(closed.count(), 2);
        w->close();
        QCOMPARE(closed.count(), 2);
    }

    void closingAfterTheMainWindowIsGone() {
        TFrmHistorial w;
        QSignalSpy closed(&w, &TFrmHistorial::closed);
        {
            QWidget main;
            main.show();
            w.showFor(&main);
        }
        w.close();
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(TestHistorial)
#include "tst_historial.moc"
