#include "base/cp1252.h"
#include "editor/messageeditor.h"

#include <QtTest>

using Lines = QList<QByteArray>;
Q_DECLARE_METATYPE(EditorChord)

class TestMessageEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void counter_data();
    void counter();
    void abbreviate_data();
    void abbreviate();
    void feedingPairsEnd_data();
    void feedingPairsEnd();
    void insertPhrase_data();
    void insertPhrase();
    void classifyKey_data();
    void classifyKey();
};

void TestMessageEditor::counter_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<QByteArray>("caption");
    QTest::newRow("empty, 160") << 160 << QByteArray() << 160 << QByteArray(" 160");
    QTest::newRow("161 chars, 160") << 160 << QByteArray(161, 'x') << -1 << QByteArray(" -1");
    QTest::newRow("line break counts two") << 10 << QByteArray("ab\r\nc") << 5 << QByteArray(" 5");
    QTest::newRow("accented letter counts one") << 130 << W("año") << 127 << QByteArray(" 127");
    QTest::newRow("exactly full") << 3 << QByteArray("abc") << 0 << QByteArray(" 0");
    QTest::newRow("no limit, empty") << 0 << QByteArray() << 0 << QByteArray(" 0");
    QTest::newRow("no limit, text") << 0 << QByteArray("hola") << -4 << QByteArray(" -4");
}

void TestMessageEditor::counter() {
    QFETCH(int, maxLength);
    QFETCH(QByteArray, text);
    QFETCH(int, left);
    QFETCH(QByteArray, caption);
    QCOMPARE(CharactersLeft(maxLength, text), left);
    QCOMPARE(CounterCaption(CharactersLeft(maxLength, text)), caption);
}

void TestMessageEditor::abbreviate_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<bool>("changed");

    const Lines quePor{"que--->q", "por--->x"};
    QTest::newRow("case off: Porque QUE")
        << quePor << false << QByteArray("Porque QUE") << 10 << QByteArray("xq q") << 4 << true;
    QTest::newRow("case on: only exact bytes")
        << quePor << true << QByteArray("Porque QUE") << 10 << QByteArray("Porq QUE") << 8 << true;
    QTest::newRow("case on: lower-case only")
        << quePor << true << QByteArray("porque que") << 10 << QByteArray("xq q") << 4 << true;
    QTest::newRow("case off: accented capital not folded")
        << Lines{W("Ñu--->N")} << false << W("ñu") << 2 << W("ñu") << 2 << false;
    QTest::newRow("case off: accented capital exact")
        << Lines{W("Ñu--->N")} << false << W("el Ñu") << 5 << QByteArray("el N") << 4 << true;
    QTest::newRow("case off: word lower, text upper")
        << Lines{"que--->q"} << false << QByteArray("QUE") << 3 << QByteArray("q") << 1 << true;
    QTest::newRow("inside a longer word")
        << Lines{"que--->q"} << true << QByteArray("aunque") << 6 << QByteArray("aunq") << 4 << true;
    QTest::newRow("blanks are part of the word")
        << Lines{" que --->q"} << true << QByteArray("que y que ") << 10 << QByteArray("que yq") << 6 << true;
    QTest::newRow("first pair in table order wins, not leftmost pair")
        << Lines{"b--->2", "a--->1"} << true << QByteArray("ab") << 2 << QByteArray("12") << 2 << true;
    QTest::newRow("leftmost occurrence first")
        << Lines{"aa--->b"} << true << QByteArray("aaa") << 3 << QByteArray("ba") << 2 << true;
    QTest::newRow("chain a->b->c") << Lines{"b--->c", "a--->b"} << true << QByteArray("aa") << 2 << QByteArray("cc")
                                   << 2 << true;
    QTest::newRow("line without arrow never matches")
        << Lines{"que"} << true << QByteArray("que") << 3 << QByteArray("que") << 3 << false;
    QTest::newRow("empty word never matches")
        << Lines{"--->x"} << true << QByteArray("abc") << 1 << QByteArray("abc") << 1 << false;
    QTest::newRow("no table") << Lines{} << true << QByteArray("que") << 2 << QByteArray("que") << 2 << false;
    QTest::newRow("empty text") << quePor << false << QByteArray() << 0 << QByteArray() << 0 << false;
    QTest::newRow("deleting pair") << Lines{"que--->"} << true << QByteArray("queque") << 6 << QByteArray() << 0
                                   << true;
    QTest::newRow("across a line break") << Lines{"a\r\nb--->ab"} << true << QByteArray("xa\r\nb") << 5
                                         << QByteArray("xab") << 3 << true;
    // The caret follows the first replacement only: after xq, then two too far right once que shrinks.
    QTest::newRow("caret: first replacement only")
        << Lines{"porque--->xq", "que--->q"} << true << QByteArray("que porque hola") << 10 << QByteArray("q xq hola")
        << 6 << true;
    QTest::newRow("caret: before the replaced word still moves")
        << Lines{"que--->q"} << true << QByteArray("hola que") << 0 << QByteArray("hola q") << 0 << true;
    QTest::newRow("caret: not before the start")
        << Lines{"porque--->xq"} << true << QByteArray("porque hola") << 2 << QByteArray("xq hola") << 0 << true;
    QTest::newRow("caret: not past the end")
        << Lines{"que--->q", "porque--->xq"} << true << QByteArray("porque que que") << 14 << QByteArray("porq q q")
        << 8 << true;
    QTest::newRow("caret: grows with a longer abbreviation")
        << Lines{"k--->que"} << true << QByteArray("k tal") << 1 << QByteArray("que tal") << 3 << true;
}

void TestMessageEditor::abbreviate() {
    QFETCH(Lines, lines);
    QFETCH(bool, caseSensitive);
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QByteArray, expected);
    QFETCH(int, expectedCaret);
    QFETCH(bool, changed);
    const EditResult r = Abbreviate(text, caret, BuildAbbreviationTable(lines), caseSensitive);
    QCOMPARE(r.text, expected);
    QCOMPARE(r.caret, expectedCaret);
    QCOMPARE(r.changed, changed);
}

void TestMessageEditor::feedingPairsEnd_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    const int bound = MaxAbbreviationReplacements(1);
    QCOMPARE(bound, 64);
    QCOMPARE(MaxAbbreviationReplacements(100), 400);
    // a -> ab: each replacement puts a new "a" in front of the b's, so exactly `bound` b's follow.
    QTest::newRow("self-feeding a->ab") << Lines{"a--->ab"} << QByteArray("a") << "a" + QByteArray(bound, 'b');
    // x -> y, y -> x: an even bound ends where it started.
    QTest::newRow("mutual x->y, y->x") << Lines{"x--->y", "y--->x"} << QByteArray("x") << QByteArray("x");
    QTest::newRow("mutual, odd start") << Lines{"x--->y", "y--->x"} << QByteArray("y") << QByteArray("y");
    // A word that is its own abbreviation: no progress at all, still ends.
    QTest::newRow("identity pair") << Lines{"que--->que"} << QByteArray("que") << QByteArray("que");
    // Feeding that needs case folding to loop.
    QTest::newRow("case off a->A") << Lines{"a--->A"} << QByteArray("a") << QByteArray("A");
}

void TestMessageEditor::feedingPairsEnd() {
    QFETCH(Lines, lines);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const AbbreviationTable table = BuildAbbreviationTable(lines);
    const EditResult first = Abbreviate(text, int(text.size()), table, false);
    QCOMPARE(first.text, expected);
    QVERIFY(first.changed);
    QVERIFY(first.caret >= 0 && first.caret <= first.text.size());
    // Same input, same output.
    const EditResult again = Abbreviate(text, int(text.size()), table, false);
    QCOMPARE(again.text, first.text);
    QCOMPARE(again.caret, first.caret);
}

void TestMessageEditor::insertPhrase_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("phrase");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<bool>("changed");
    QTest::newRow("at the caret") << QByteArray("hola tal") << 5 << QByteArray("que ") << 160
                                  << QByteArray("hola que tal") << 9 << true;
    QTest::newRow("at the start") << QByteArray("tal") << 0 << QByteArray("que ") << 160 << QByteArray("que tal") << 4
                                  << true;
    QTest::newRow("at the end") << QByteArray("hola") << 4 << QByteArray("!") << 160 << QByteArray("hola!") << 5
                                << true;
    QTest::newRow("empty phrase (F3)") << QByteArray("hola") << 2 << QByteArray() << 160 << QByteArray("hola") << 2
                                       << false;
    QTest::newRow("exactly fits") << QByteArray("abc") << 3 << QByteArray("de") << 5 << QByteArray("abcde") << 5
                                  << true;
    QTest::newRow("one too many (F1)") << QByteArray("abc") << 1 << QByteArray("def") << 5 << QByteArray("abc") << 1
                                       << false;
    QTest::newRow("text already over the limit")
        << QByteArray("abcdef") << 6 << QByteArray("x") << 5 << QByteArray("abcdef") << 6 << false;
    QTest::newRow("no limit") << QByteArray(500, 'a') << 0 << QByteArray("x") << 0 << "x" + QByteArray(500, 'a') << 1
                              << true;
    QTest::newRow("line break in the phrase counts two")
        << QByteArray("ab") << 2 << QByteArray("\r\nc") << 4 << QByteArray("ab") << 2 << false;
    QTest::newRow("into an empty message") << QByteArray() << 0 << W("¿qué tal?") << 160 << W("¿qué tal?") << 9 << true;
}

void TestMessageEditor::insertPhrase() {
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QByteArray, phrase);
    QFETCH(int, maxLength);
    QFETCH(QByteArray, expected);
    QFETCH(int, expectedCaret);
    QFETCH(bool, changed);
    const EditResult r = InsertPhrase(text, caret, phrase, maxLength);
    QCOMPARE(r.text, expected);
    QCOMPARE(r.caret, expectedCaret);
    QCOMPARE(r.changed, changed);
}

void TestMessageEditor::classifyKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("debugToggle");
    QTest::addColumn<EditorChord>("action");
    QTest::addColumn<int>("phrase");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers csAlt = cs | Qt::AltModifier;

    QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << cs << false << true << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+D repeated") << int(Qt::Key_D) << cs << true << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << false << false << EditorChord::None << 0;
    QTest::newRow("Shift+D") << int(Qt::Key_D) << shift << false << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+Alt+Shift+D") << int(Qt::Key_D) << csAlt << false << true << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << cs << false << false << EditorChord::BetaDownload << 0;
    QTest::newRow("Ctrl+B is the menu's") << int(Qt::Key_B) << ctrl << false << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << cs << false << false << EditorChord::ForcedDownload << 0;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << false << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+A repeated") << int(Qt::Key_A) << cs << true << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+O") << int(Qt::Key_O) << cs << false << false << EditorChord::RevealAll << 0;
    QTest::newRow("Ctrl+Alt+Shift+O") << int(Qt::Key_O) << csAlt << false << false << EditorChord::RevealAll << 0;
    QTest::newRow("Ctrl+O is the menu's") << int(Qt::Key_O) << ctrl << false << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << false << false << EditorChord::RevealSmsAc << 0;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << cs << false << false << EditorChord::RevealSmsAc << 0;
    QTest::newRow("Ctrl+S repeated") << int(Qt::Key_S) << ctrl << true << false << EditorChord::None << 0;
    QTest::newRow("S") << int(Qt::Key_S) << none << false << false << EditorChord::None << 0;
    QTest::newRow("Shift+S") << int(Qt::Key_S) << shift << false << false << EditorChord::None << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << false << false << EditorChord::Phrase << 1;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << false << false << EditorChord::Phrase << 5;
    QTest::newRow("F9") << int(Qt::Key_F9) << none << false << false << EditorChord::Phrase << 9;
    QTest::newRow("F10 is no phrase") << int(Qt::Key_F10) << none << false << false << EditorChord::None << 0;
    QTest::newRow("F3 repeated") << int(Qt::Key_F3) << none << true << false << EditorChord::None << 0;
    // No letter chord can apply with an F-key as the event's key, so modifiers do not stop the phrase.
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << false << false << EditorChord::Phrase << 2;
    QTest::newRow("Ctrl+Shift+F4") << int(Qt::Key_F4) << cs << false << false << EditorChord::Phrase << 4;
    QTest::newRow("plain letter") << int(Qt::Key_Q) << none << false << false << EditorChord::None << 0;
    QTest::newRow("Ctrl+Shift+other letter") << int(Qt::Key_X) << cs << false << false << EditorChord::None << 0;
}

void TestMessageEditor::classifyKey() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, debugToggle);
    QFETCH(EditorChord, action);
    QFETCH(int, phrase);
    const ChordAction r = ClassifyEditorKey(key, modifiers, autoRepeat);
    QCOMPARE(r.debugToggle, debugToggle);
    QCOMPARE(r.action, action);
    QCOMPARE(r.phrase, phrase);
}

QTEST_GUILESS_MAIN(TestMessageEditor)
#include "tst_messageeditor.moc"
