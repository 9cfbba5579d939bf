#include "base/cp1252.h"
#include "editor/recipient.h"

#include <QtTest>

Q_DECLARE_METATYPE(NumberCheck)
Q_DECLARE_METATYPE(Contact)

namespace {

const QByteArray N = "612345678";

ContactList casaOnly() {
    return {{"Casa", N}};
}

} // namespace

class TestRecipient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberPart_data();
    void numberPart();
    void telefValido_data();
    void telefValido();
    void foreignOnlyService_data();
    void foreignOnlyService();
    void validationClearsEarlierResult();
    void operatorAndTitle_data();
    void operatorAndTitle();
    void completionRuns_data();
    void completionRuns();
    void complete_data();
    void complete();
    void extraeNumero_data();
    void extraeNumero();
    void nameLookup_data();
    void nameLookup();
    void annotateHistory_data();
    void annotateHistory();
    void isNewRecipient_data();
    void isNewRecipient();
    void addToHistory_data();
    void addToHistory();
};

void TestRecipient::numberPart_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << N << N;
    QTest::newRow("with name") << N + " (Casa)" << N;
    QTest::newRow("no blank before name") << N + "(Casa)" << N;
    QTest::newRow("blanks around") << "  " + N + "  (Casa)" << N;
    QTest::newRow("only a name") << QByteArray("(Casa)") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRecipient::numberPart() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(NumberPart(text), expected);
}

void TestRecipient::telefValido_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("numberClass");
    QTest::addColumn<NumberCheck>("result");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("recipient");

    const auto V = NumberCheck::Valid;
    const auto I = NumberCheck::Invalid;

    // National services: Spanish mobiles only, sent without the country code.
    QTest::newRow("0: mobile") << N << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: 34 + mobile") << "34" + N << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: +34 + mobile") << "+34" + N << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: 0034 + mobile") << "0034" + N << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: leading zeros") << "000" + N << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: with name") << N + " (Casa)" << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: blanks around") << "  " + N + " " << 0 << V << QByteArray("612") << N;
    QTest::newRow("0: starts with 9") << QByteArray("912345678") << 0 << I << QByteArray() << QByteArray("912345678");
    QTest::newRow("0: 34 + starts with 9")
        << QByteArray("34912345678") << 0 << I << QByteArray() << QByteArray("912345678");
    QTest::newRow("0: other country") << QByteArray("44612345678") << 0 << I << QByteArray()
                                      << QByteArray("44612345678");
    QTest::newRow("0: 8 digits") << QByteArray("61234567") << 0 << I << QByteArray() << QByteArray("61234567");
    QTest::newRow("0: 10 digits") << N + "0" << 0 << I << QByteArray() << N + "0";

    // International services: a Spanish mobile gets the country code; anything long enough goes as it is.
    QTest::newRow("1: mobile") << N << 1 << V << QByteArray("612") << "34" + N;
    QTest::newRow("1: +34 + mobile") << "+34" + N << 1 << V << QByteArray() << "34" + N;
    QTest::newRow("1: starts with 9") << QByteArray("912345678") << 1 << V << QByteArray() << QByteArray("912345678");
    QTest::newRow("1: 8 digits starting 6")
        << QByteArray("61234567") << 1 << I << QByteArray() << QByteArray("61234567");
    QTest::newRow("1: 00 + foreign") << QByteArray("00447911123456") << 1 << V << QByteArray()
                                     << QByteArray("447911123456");
    QTest::newRow("1: 15 digits") << QByteArray("123456789012345") << 1 << V << QByteArray()
                                  << QByteArray("123456789012345");
    QTest::newRow("1: 15 digits after a zero")
        << QByteArray("0123456789012345") << 1 << V << QByteArray() << QByteArray("123456789012345");
    QTest::newRow("1: 16 digits") << QByteArray("1234567890123456") << 1 << I << QByteArray()
                                  << QByteArray("1234567890123456");

    // Anything but "+" and digits is refused and kept as typed.
    QTest::newRow("blank inside") << "+34 " + N << 0 << I << QByteArray() << "+34 " + N;
    QTest::newRow("exponent") << QByteArray("6e8") << 1 << I << QByteArray() << QByteArray("6e8");
    QTest::newRow("decimal comma") << QByteArray("612,345678") << 1 << I << QByteArray() << QByteArray("612,345678");
    QTest::newRow("decimal point") << QByteArray("612.345678") << 1 << I << QByteArray() << QByteArray("612.345678");
    QTest::newRow("plus minus") << "+-" + N << 0 << I << QByteArray() << "+-" + N;
    QTest::newRow("minus") << "-" + N << 0 << I << QByteArray() << "-" + N;
    QTest::newRow("two plus") << "++34" + N << 0 << I << QByteArray() << "++34" + N;
    QTest::newRow("plus at end") << N + "+" << 0 << I << QByteArray() << N + "+";
    QTest::newRow("dashes") << QByteArray("612-345-678") << 0 << I << QByteArray() << QByteArray("612-345-678");
    QTest::newRow("letters") << QByteArray("Casa") << 0 << I << QByteArray() << QByteArray("Casa");
    QTest::newRow("empty") << QByteArray() << 0 << I << QByteArray() << QByteArray();
    QTest::newRow("plus alone") << QByteArray("+") << 1 << I << QByteArray() << QByteArray("+");
    QTest::newRow("name only") << QByteArray("(Casa)") << 0 << I << QByteArray() << QByteArray();

    // Unknown classes take any readable number.
    QTest::newRow("5: short number") << QByteArray("+0012") << 5 << V << QByteArray() << QByteArray("12");
    QTest::newRow("5: zeros") << QByteArray("000") << 5 << V << QByteArray() << QByteArray("0");
    QTest::newRow("5: letters") << QByteArray("12a") << 5 << I << QByteArray() << QByteArray("12a");
}

void TestRecipient::telefValido() {
    QFETCH(QByteArray, text);
    QFETCH(int, numberClass);
    QFETCH(NumberCheck, result);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, recipient);

    int asked = 0;
    RTelefono r;
    QByteArray got = "previous";
    QCOMPARE(TelefValido(text, numberClass, 4, r, got, [&] { return ++asked, true; }), result);
    QCOMPARE(r.Valid, result == NumberCheck::Valid);
    QCOMPARE(r.Prefix, prefix);
    QCOMPARE(got, recipient);
    QCOMPARE(asked, 0);
    if (result == NumberCheck::Valid)
        QCOMPARE(r.ServiceIndex, 4);
}

void TestRecipient::foreignOnlyService_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<NumberCheck>("result");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("recipient");

    QTest::newRow("mobile, yes") << N << true << NumberCheck::Valid << 1 << N;
    QTest::newRow("mobile, no") << N << false << NumberCheck::Abandoned << 1 << N;
    QTest::newRow("34 + mobile, no") << "34" + N << false << NumberCheck::Abandoned << 1 << "34" + N;
    QTest::newRow("+34 + mobile, yes") << "+34" + N << true << NumberCheck::Valid << 1 << "34" + N;
    QTest::newRow("34 + landline, no") << QByteArray("34912345678") << false << NumberCheck::Abandoned << 1
                                       << QByteArray("34912345678");
    QTest::newRow("foreign") << QByteArray("+447911123456") << false << NumberCheck::Valid << 0
                             << QByteArray("447911123456");
    QTest::newRow("9 digits starting 9") << QByteArray("912345678") << false << NumberCheck::Valid << 0
                                         << QByteArray("912345678");
    QTest::newRow("8 digits starting 6") << QByteArray("61234567") << false << NumberCheck::Valid << 0
                                         << QByteArray("61234567");
    QTest::newRow("unreadable") << "+34 " + N << false << NumberCheck::Invalid << 0 << "+34 " + N;
}

void TestRecipient::foreignOnlyService() {
    QFETCH(QByteArray, text);
    QFETCH(bool, answer);
    QFETCH(NumberCheck, result);
    QFETCH(int, questions);
    QFETCH(QByteArray, recipient);

    int asked = 0;
    RTelefono r;
    QByteArray got;
    QCOMPARE(TelefValido(text, 2, 7, r, got, [&] { return ++asked, answer; }), result);
    QCOMPARE(asked, questions);
    QCOMPARE(r.Valid, result == NumberCheck::Valid);
    QVERIFY(r.Prefix.isEmpty());
    QCOMPARE(got, recipient);
}

void TestRecipient::validationClearsEarlierResult() {
    RTelefono r;
    QByteArray got;
    QCOMPARE(TelefValido(N, 0, 1, r, got, {}), NumberCheck::Valid);
    QCOMPARE(r.Prefix, QByteArray("612"));

    QCOMPARE(TelefValido("912345678", 0, 1, r, got, {}), NumberCheck::Invalid);
    QVERIFY(!r.Valid);
    QVERIFY(r.Prefix.isEmpty());

    // Nobody to confirm a Spanish number on a foreign-only service: not sent.
    QCOMPARE(TelefValido(N, 2, 1, r, got, {}), NumberCheck::Abandoned);
    QVERIFY(!r.Valid);
}

void TestRecipient::operatorAndTitle_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("op");

    QTest::newRow("617") << QByteArray("617123456") << QByteArray("Vodafone");
    QTest::newRow("+34 651") << QByteArray("+34651123456") << QByteArray("Orange");
    QTest::newRow("616") << QByteArray("616123456") << QByteArray("Movistar");
    QTest::newRow("612") << QByteArray("612123456") << QByteArray();
    QTest::newRow("91") << QByteArray("91") << QByteArray();
    QTest::newRow("34 600") << QByteArray("34600123456") << QByteArray("Vodafone");
    QTest::newRow("first three only") << QByteArray("699") << QByteArray("Movistar");
    QTest::newRow("695") << QByteArray("695") << QByteArray("Orange");
    QTest::newRow("with name") << QByteArray("651000000 (Casa)") << QByteArray("Orange");
    QTest::newRow("too short") << QByteArray("61") << QByteArray();
    QTest::newRow("34 + too short") << QByteArray("3461") << QByteArray();
    QTest::newRow("not digits") << QByteArray("6-1") << QByteArray();
    QTest::newRow("34 + not digits") << QByteArray("346 7") << QByteArray();
    QTest::newRow("+34 blank") << QByteArray("+34 617123456") << QByteArray();
    QTest::newRow("0034") << QByteArray("0034617123456") << QByteArray();
    QTest::newRow("leading blank") << QByteArray(" 617123456") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRecipient::operatorAndTitle() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, op);
    QCOMPARE(OperatorOf(text), op);
    const QByteArray base = "Tarvelo 01/02/2003";
    QCOMPARE(TitleFor(base, text), op.isEmpty() ? base : base + " -" + op + "-");
}

void TestRecipient::completionRuns_data() {
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("runs");

    QTest::newRow("two digits") << true << true << QByteArray("61") << false;
    QTest::newRow("three digits") << true << true << QByteArray("612") << true;
    QTest::newRow("not allowed") << false << true << QByteArray("612") << false;
    QTest::newRow("option off") << true << false << QByteArray("612") << false;
}

void TestRecipient::completionRuns() {
    QFETCH(bool, allowed);
    QFETCH(bool, option);
    QFETCH(QByteArray, text);
    QFETCH(bool, runs);
    QCOMPARE(CompletionRuns(allowed, option, text), runs);
}

void TestRecipient::complete_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<ContactList>("contacts");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("shown");

    const QByteArray casa = N + " (Casa)";
    const int len = int(casa.size());
    const ContactList several = {{"Pepe", "699000111"}, {"Casa", N}, {"Otra", N + "9"}, {W("Ñandú"), "655000000"}};

    QTest::newRow("three digits") << QByteArray("612") << 3 << casaOnly() << false << casa << 3 << len - 3 << true;
    QTest::newRow("four digits") << QByteArray("6123") << 4 << casaOnly() << false << casa << 4 << len - 4 << true;
    QTest::newRow("whole number") << N << 9 << casaOnly() << false << casa << 9 << len - 9 << true;
    QTest::newRow("name upper") << QByteArray("CASA") << 4 << casaOnly() << false << casa << len << 0 << true;
    QTest::newRow("name mixed") << QByteArray("cAsA") << 2 << casaOnly() << false << casa << len << 0 << true;
    QTest::newRow("first match wins") << QByteArray("6123") << 4 << several << false << casa << 4 << len - 4 << true;
    QTest::newRow("later contact") << QByteArray("699") << 3 << several << false << QByteArray("699000111 (Pepe)") << 3
                                   << 13 << true;
    QTest::newRow("no match") << QByteArray("613") << 3 << casaOnly() << true << QByteArray("613") << 3 << 0 << false;
    QTest::newRow("name prefix is no match")
        << QByteArray("Cas") << 3 << casaOnly() << false << QByteArray("Cas") << 3 << 0 << false;
    QTest::newRow("accented capitals do not fold")
        << W("ñandú") << 5 << several << false << W("ñandú") << 5 << 0 << false;
    // An annotated entry chosen from the history keeps only its number.
    QTest::newRow("history entry") << casa << len << casaOnly() << false << N << 9 << 0 << false;
    QTest::newRow("caret kept") << QByteArray("999 (Foo)") << 2 << casaOnly() << false << QByteArray("999") << 2 << 0
                                << false;
    QTest::newRow("empty book") << QByteArray("6123") << 4 << ContactList() << false << QByteArray("6123") << 4 << 0
                                << false;
    QTest::newRow("empty book, history entry") << casa << len << ContactList() << false << N << 9 << 0 << false;
    QTest::newRow("empty book keeps shown") << casa << 3 << ContactList() << true << casa << 3 << 0 << true;
}

void TestRecipient::complete() {
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(ContactList, contacts);
    QFETCH(bool, shownBefore);
    QFETCH(QByteArray, expected);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(bool, shown);

    const CompletionState st = Complete(text, caret, contacts, shownBefore);
    QCOMPARE(st.text, expected);
    QCOMPARE(st.selStart, selStart);
    QCOMPARE(st.selLength, selLength);
    QCOMPARE(st.shown, shown);
}

void TestRecipient::extraeNumero_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("annotated") << N + " (Casa)" << N;
    QTest::newRow("plain") << N << N;
    QTest::newRow("no blank") << N + "(Casa)" << N + "(Casa)";
    QTest::newRow("two names") << QByteArray("1 (a) (b)") << QByteArray("1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRecipient::extraeNumero() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(ExtraeNumero(text), expected);
}

void TestRecipient::nameLookup_data() {
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<ContactList>("contacts");
    QTest::addColumn<QByteArray>("name");

    const ContactList twice = {{"Primero", N}, {"Segundo", N}};
    const ContactList withCode = {{"Casa", N}, {"Oficina", "34" + N}};

    QTest::newRow("exact") << N << casaOnly() << QByteArray("Casa");
    QTest::newRow("first of two") << N << twice << QByteArray("Primero");
    QTest::newRow("34 + number") << "34" + N << casaOnly() << QByteArray("Casa");
    QTest::newRow("exact before stripped") << "34" + N << withCode << QByteArray("Oficina");
    QTest::newRow("other country") << "44" + N << casaOnly() << QByteArray();
    QTest::newRow("34 but 10 chars") << "34" + N.left(8) << ContactList{{"Corto", N.left(8)}} << QByteArray();
    QTest::newRow("prefix only") << N.left(5) << casaOnly() << QByteArray();
    QTest::newRow("empty book") << N << ContactList() << QByteArray();
}

void TestRecipient::nameLookup() {
    QFETCH(QByteArray, number);
    QFETCH(ContactList, contacts);
    QFETCH(QByteArray, name);
    QCOMPARE(ExtraeNombreDesdeNumeroAgenda(number, contacts), name);
}

void TestRecipient::annotateHistory_data() {
    QTest::addColumn<QList<QByteArray>>("items");
    QTest::addColumn<ContactList>("contacts");
    QTest::addColumn<QList<QByteArray>>("expected");

    const QList<QByteArray> items = {"34" + N, "699999999", N + " (Vieja)", N, "Casa"};
    QTest::newRow("with contact") << items << casaOnly()
                                  << QList<QByteArray>{"34" + N + " (Casa)", "699999999", N + " (Casa)", N + " (Casa)",
                                                       "Casa"};
    QTest::newRow("empty book") << items << ContactList() << items;
    QTest::newRow("empty history") << QList<QByteArray>() << casaOnly() << QList<QByteArray>();
}

void TestRecipient::annotateHistory() {
    QFETCH(QList<QByteArray>, items);
    QFETCH(ContactList, contacts);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(AnnotateHistory(items, contacts), expected);
}

void TestRecipient::isNewRecipient_data() {
    QTest::addColumn<QList<QByteArray>>("history");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isNew");

    const QList<QByteArray> h = {"699000111", N};
    QTest::newRow("empty history") << QList<QByteArray>() << N << true;
    QTest::newRow("new") << h << QByteArray("655000000") << true;
    QTest::newRow("same") << h << N << false;
    QTest::newRow("item begins with text") << h << QByteArray("6123") << false;
    QTest::newRow("text begins with item") << h << N + " (Casa)" << false;
    QTest::newRow("34 + known is new") << h << "34" + N << true;
    QTest::newRow("empty text") << h << QByteArray() << false;
    QTest::newRow("empty text, empty history") << QList<QByteArray>() << QByteArray() << false;
}

void TestRecipient::isNewRecipient() {
    QFETCH(QList<QByteArray>, history);
    QFETCH(QByteArray, text);
    QFETCH(bool, isNew);
    QCOMPARE(IsNewRecipient(history, text), isNew);
}

void TestRecipient::addToHistory_data() {
    QTest::addColumn<QList<QByteArray>>("history");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<bool>("changed");

    auto numbers = [](int first, int count) {
        QList<QByteArray> list;
        for (int i = first; i < first + count; ++i)
            list.append("6000000" + QByteArray::number(i + 10));
        return list;
    };
    const QByteArray fresh = "655123123";

    QTest::newRow("first") << QList<QByteArray>() << fresh << QList<QByteArray>{fresh} << true;
    QTest::newRow("seven + new") << numbers(0, 7) << fresh << numbers(0, 7) + QList<QByteArray>{fresh} << true;
    QTest::newRow("eight + new drops oldest")
        << numbers(0, 8) << fresh << numbers(1, 7) + QList<QByteArray>{fresh} << true;
    QTest::newRow("nine loaded + new") << numbers(0, 9) << fresh << numbers(2, 7) + QList<QByteArray>{fresh} << true;
    QTest::newRow("known") << numbers(0, 8) << numbers(3, 1).first() << numbers(0, 8) << false;
    QTest::newRow("prefix of an item") << numbers(0, 8) << QByteArray("6000") << numbers(0, 8) << false;
    QTest::newRow("item is a prefix") << numbers(0, 8) << numbers(0, 1).first() + " (Casa)" << numbers(0, 8) << false;
    QTest::newRow("nine loaded + known") << numbers(0, 9) << numbers(4, 1).first() << numbers(1, 8) << true;
    QTest::newRow("empty text") << numbers(0, 2) << QByteArray() << numbers(0, 2) << false;
}

void TestRecipient::addToHistory() {
    QFETCH(QList<QByteArray>, history);
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(bool, changed);
    QCOMPARE(AddToHistory(history, text), changed);
    QCOMPARE(history, expected);
}

QTEST_GUILESS_MAIN(TestRecipient)
#include "tst_recipient.moc"
