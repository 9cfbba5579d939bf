#include "cli/terminalfrontend.h"
#include "tempdatadir.h"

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
        TempDataDir dir;
        TerminalFrontend fe;
        fe.dataDir = dir.path();
        std::istringstream in(typed.toStdString());
        fe.input = &in;
        QImage picture(40, 12, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(3, 4, qRgb(10, 20, 30));
        QByteArray got;
        QCOMPARE(int(fe.AskCode(picture, reloadAllowed, got)), answer);
        QCOMPARE(got, code);
        // The picture is in the data folder as a real BMP.
        const QImage saved(dir.file(QStringLiteral("codigo.bmp")), "BMP");
        QCOMPARE(saved.size(), picture.size());
        QCOMPARE(saved.pixel(3, 4), qRgb(10, 20, 30));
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
};

QTEST_GUILESS_MAIN(TestTerminalFrontend)
#include "tst_terminalfrontend.moc"
