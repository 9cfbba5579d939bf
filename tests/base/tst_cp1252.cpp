#include "base/cp1252.h"

#include <QtTest>

class TestCp1252 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripAllBytes();
    void knownCharacters_data();
    void knownCharacters();
    void outsideCodePage_data();
    void outsideCodePage();
    void unrepresentable_data();
    void unrepresentable();
};

void TestCp1252::roundTripAllBytes() {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Cp1252::toUnicode(all);
    QCOMPARE(text.size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(text.at(i), Cp1252::toUnicode(static_cast<unsigned char>(i)));
    // The five undefined bytes come back as themselves too, through their C1 controls.
    QCOMPARE(Cp1252::fromUnicode(text), all);
}

void TestCp1252::knownCharacters_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("n tilde") << 0xF1 << 0x00F1;
    QTest::newRow("N tilde") << 0xD1 << 0x00D1;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("right quote") << 0x92 << 0x2019;
    QTest::newRow("acute accent") << 0xB4 << 0x00B4;
    QTest::newRow("undefined 0x81") << 0x81 << 0x0081;
    QTest::newRow("ascii") << 0x41 << 0x0041;
}

void TestCp1252::knownCharacters() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(int(Cp1252::toUnicode(static_cast<unsigned char>(byte)).unicode()), unicode);
    QCOMPARE(Cp1252::fromUnicode(QString(QChar(char16_t(unicode)))), QByteArray(1, char(byte)));
}

void TestCp1252::outsideCodePage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CJK") << QString(QChar(char16_t(0x4E2D))) << QByteArray("?");
    QTest::newRow("C1 control of a defined byte") << QString(QChar(char16_t(0x0080))) << QByteArray("?");
    QTest::newRow("surrogate pair is one char") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone low surrogate") << QString(QChar(char16_t(0xDC00))) << QByteArray("?");
    QTest::newRow("mixed") << QStringLiteral("Año 5€ \u4E2D") << QByteArray("A\xF1o 5\x80 ?");
}

void TestCp1252::outsideCodePage() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(Cp1252::fromUnicode(text), expected);
}

void TestCp1252::unrepresentable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Spanish text and the euro") << QStringLiteral("¿Año 5€? ¡Sí! \u201Cya\u201D") << QStringList();
    QTest::newRow("question mark itself") << QStringLiteral("?") << QStringList();
    QTest::newRow("undefined byte's control survives") << QString(QChar(char16_t(0x0081))) << QStringList();
    QTest::newRow("emoji and Chinese, each once")
        << QStringLiteral("hola \U0001F600 \u4E2D\u6587 \U0001F600")
        << QStringList{QStringLiteral("\U0001F600"), QStringLiteral("\u4E2D"), QStringLiteral("\u6587")};
    QTest::newRow("C1 control of a defined byte")
        << QString(QChar(char16_t(0x0080))) << QStringList{QString(QChar(char16_t(0x0080)))};
    QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800)))
                                    << QStringList{QString(QChar(char16_t(0xD800)))};
}

void TestCp1252::unrepresentable() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Cp1252::unrepresentable(text), expected);
}

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
