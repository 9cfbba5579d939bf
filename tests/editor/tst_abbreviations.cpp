#include "base/cp1252.h"
#include "editor/abbreviations.h"
#include "editor/messageeditor.h"

#include <QtTest>

using Lines = QList<QByteArray>;

class TestAbbreviations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildTable_data();
    void buildTable();
    void sortLines_data();
    void sortLines();
    void insertPosition_data();
    void insertPosition();
    void insertKeepsListSorted();
    void orderDecidesOverlappingPairs_data();
    void orderDecidesOverlappingPairs();
};

void TestAbbreviations::buildTable_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("abbreviation");
    QTest::newRow("plain") << QByteArray("porque--->xq") << QByteArray("porque") << QByteArray("xq");
    QTest::newRow("split at the first arrow") << QByteArray("a--->b--->c") << QByteArray("a") << QByteArray("b--->c");
    QTest::newRow("blanks are kept") << QByteArray(" que --->q ") << QByteArray(" que ") << QByteArray("q ");
    QTest::newRow("no arrow") << QByteArray("porque xq") << QByteArray() << QByteArray();
    QTest::newRow("empty abbreviation") << QByteArray("que--->") << QByteArray("que") << QByteArray();
    QTest::newRow("arrow first") << QByteArray("--->x") << QByteArray() << QByteArray("x");
    QTest::newRow("longer arrow") << QByteArray("a---->b") << QByteArray("a-") << QByteArray("b");
    QTest::newRow("8-bit") << W("año--->añ") << W("año") << W("añ");
}

void TestAbbreviations::buildTable() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, abbreviation);
    const AbbreviationTable table = BuildAbbreviationTable({"x--->y", line, "z--->w"});
    QCOMPARE(table.size(), 3); // a line never disappears, the order stays
    QCOMPARE(table[0].Word, QByteArray("x"));
    QCOMPARE(table[1].Word, word);
    QCOMPARE(table[1].Abbreviation, abbreviation);
    QCOMPARE(table[2].Abbreviation, QByteArray("w"));
}

void TestAbbreviations::sortLines_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("case is ignored") << Lines{"b--->2", "A--->1"} << Lines{"A--->1", "b--->2"};
    QTest::newRow("lower before upper letter")
        << Lines{"Porque--->xq", "que--->q", "aunque--->anq"} << Lines{"aunque--->anq", "Porque--->xq", "que--->q"};
    QTest::newRow("equal without case keep their order")
        << Lines{"que--->q", "QUE--->q", "Que--->q"} << Lines{"que--->q", "QUE--->q", "Que--->q"};
    QTest::newRow("empty") << Lines{} << Lines{};
}

void TestAbbreviations::sortLines() {
    QFETCH(Lines, lines);
    QFETCH(Lines, expected);
    SortAbbreviationLines(lines);
    QCOMPARE(lines, expected);
}

void TestAbbreviations::insertPosition_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");
    const Lines list{"aunque--->anq", "Porque--->xq", "que--->q"};
    QTest::newRow("first") << list << QByteArray("A--->1") << 0;
    QTest::newRow("middle, other case") << list << QByteArray("b--->2") << 1;
    QTest::newRow("last") << list << QByteArray("Zapato--->zpt") << 3;
    QTest::newRow("after an equal line") << list << QByteArray("PORQUE--->xq") << 2;
    QTest::newRow("empty list") << Lines{} << QByteArray("x--->y") << 0;
}

void TestAbbreviations::insertPosition() {
    QFETCH(Lines, lines);
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QCOMPARE(SortedInsertPosition(lines, line), expected);
}

void TestAbbreviations::insertKeepsListSorted() {
    // Inserting one by one must give the same list as sorting, whatever the collator's locale does with accents.
    const Lines input{W("ñu--->n"), "nz--->1",     "Nu--->2",    W("éxito--->xt"), "Exito--->3", "ez--->4",
                      "zeta--->z",  "-guion--->g", "10--->diez", "9--->nueve",     "que--->q",   "Porque--->xq"};
    Lines inserted;
    for (const QByteArray& line : input)
        inserted.insert(SortedInsertPosition(inserted, line), line);
    Lines sorted = input;
    SortAbbreviationLines(sorted);
    QCOMPARE(inserted, sorted);
    for (qsizetype i = 1; i < sorted.size(); ++i)
        QVERIFY2(CompareAbbreviationLines(sorted[i - 1], sorted[i]) <= 0, sorted[i].constData());
}

void TestAbbreviations::orderDecidesOverlappingPairs_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Loaded in either order, the sorted list puts Porque first, so the whole word wins over its tail.
    QTest::newRow("porque, file order que first")
        << Lines{"que--->q", "Porque--->xq"} << QByteArray("porque") << QByteArray("xq");
    QTest::newRow("porque, file order Porque first")
        << Lines{"Porque--->xq", "que--->q"} << QByteArray("porque") << QByteArray("xq");
    // Here the shorter pair sorts first and takes the shared "un", so the longer one no longer occurs.
    QTest::newRow("aun before unque") << Lines{"unque--->2", "aun--->1"} << QByteArray("aunque") << QByteArray("1que");
}

void TestAbbreviations::orderDecidesOverlappingPairs() {
    QFETCH(Lines, lines);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    SortAbbreviationLines(lines);
    const EditResult r = Abbreviate(text, int(text.size()), BuildAbbreviationTable(lines), false);
    QCOMPARE(r.text, expected);
}

QTEST_GUILESS_MAIN(TestAbbreviations)
#include "tst_abbreviations.moc"
