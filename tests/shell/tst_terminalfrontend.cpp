#include "cli/terminalfrontend.h"

#include <QtTest>
#include <sstream>

class TestTerminalFrontend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureCodes_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("reloadAllowed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("code") << QByteArray("  x7Kp  \n") << true << int(Frontend::CodeAnswer::Entered)
                              << QByteArray("x7Kp");
        QTest::newRow("empty line: new picture")
            << QByteArray("\n") << true << int(Frontend::CodeAnswer::Reload) << QByteArray();
        QTest::newRow("empty line where no reload")
            << QByteArray("\n") << false << int(Frontend::CodeAnswer::Cancelled) << QByteArray();
        QTest::newRow("end of input cancels")
            << QByteArray() << true << int(Frontend::CodeAnswer::Cancelled) << QByteArray();
    }

    void pictureCodes() {
        QFETCH(QByteArray, typed);
        QFETCH(bool, reloadAllowed);
        QFETCH(int, answer);
        QFETCH(QByteArray, code);
        TerminalFrontend fe;
        std::istringstream in(typed.toStdString());
        fe.input = &in;
        QByteArray got;
        QCOMPARE(int(fe.AskCode(QStringLiteral("/datos/codigo.bmp"), reloadAllowed, got)), answer);
        QCOMPARE(got, code);
    }

    void questions() {
        TerminalFrontend fe;
        std::istringstream in("si\nno\n");
        fe.input = &in;
        QVERIFY(fe.askYesNo("?", "Tarvelo", Frontend::Icon::Question));
        QVERIFY(!fe.askYesNo("?", "Tarvelo", Frontend::Icon::Question));
        QVERIFY(!fe.askYesNo("?", "Tarvelo", Frontend::Icon::Question)); // end of input is No
        fe.assumeYes = true;
        QVERIFY(fe.askYesNo("?", "Tarvelo", Frontend::Icon::Question));
    }

    // The proposed text stands on an empty line, as in the window's input box; end of input cancels.
    void inputBoxKeepsTheProposal() {
        TerminalFrontend fe;
        std::istringstream in("\nOtro\n");
        fe.input = &in;
        QByteArray value = "Pepe";
        QVERIFY(fe.inputBox("Remitente", "Escribe", value));
        QCOMPARE(value, QByteArray("Pepe"));
        QVERIFY(fe.inputBox("Remitente", "Escribe", value));
        QCOMPARE(value, QByteArray("Otro"));
        QVERIFY(!fe.inputBox("Remitente", "Escribe", value));
        QCOMPARE(value, QByteArray("Otro"));
    }
};

QTEST_GUILESS_MAIN(TestTerminalFrontend)
#include "tst_terminalfrontend.moc"
