#include "editor/recipientlist.h"

#include <QtTest>

namespace {

const ContactList kContacts = {{"Ana", "611111111"}, {"Luis", "622222222"}, {"Bea", "633333333"}};
const GroupList kGroups = {{"Familia", {"Ana", "644444444"}}, {"Vacio", {}}};

QByteArray joined(const QList<ListedRecipient>& list, QByteArray ListedRecipient::*field) {
    QList<QByteArray> out;
    for (const ListedRecipient& r : list)
        out << r.*field;
    return out.join('|');
}

} // namespace

class TestRecipientList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("parts");
        QTest::addColumn<bool>("several");
        QTest::newRow("one number") << QByteArray("611111111") << QByteArray("611111111") << false;
        QTest::newRow("a completed contact") << QByteArray("611111111 (Ana)") << QByteArray("611111111 (Ana)") << false;
        QTest::newRow("semicolons") << QByteArray("611111111; 622222222") << QByteArray("611111111|622222222") << true;
        QTest::newRow("commas and blanks") << QByteArray(" Ana ,Luis,, ") << QByteArray("Ana|Luis") << true;
        QTest::newRow("a name in brackets keeps its comma")
            << QByteArray("611111111 (P\xe9rez, Juan),622222222") << QByteArray("611111111 (P\xe9rez, Juan)|622222222")
            << true;
        QTest::newRow("one contact whose name has a comma")
            << QByteArray("611111111 (P\xe9rez, Juan)") << QByteArray("611111111 (P\xe9rez, Juan)") << false;
        QTest::newRow("a trailing separator") << QByteArray("611111111;") << QByteArray("611111111") << true;
        QTest::newRow("a group alone") << QByteArray(" familia ") << QByteArray("familia") << true;
        QTest::newRow("empty") << QByteArray() << QByteArray() << false;
    }
    void split() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, parts);
        QFETCH(bool, several);
        QCOMPARE(SplitRecipients(text).join('|'), parts);
        QCOMPARE(NamesSeveral(text, kGroups), several);
    }

    void expand_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<QByteArray>("problems");
        QTest::newRow("numbers get their contact's name")
            << QByteArray("611111111;699999999") << QByteArray("611111111 (Ana)|699999999")
            << QByteArray("611111111|699999999") << QByteArray("|");
        QTest::newRow("names in any letter case")
            << QByteArray("luis, BEA") << QByteArray("622222222 (Luis)|633333333 (Bea)")
            << QByteArray("622222222|633333333") << QByteArray("|");
        QTest::newRow("the field's completed form")
            << QByteArray("622222222 (Luis); +34611111111") << QByteArray("622222222 (Luis)|+34611111111")
            << QByteArray("622222222|+34611111111") << QByteArray("|");
        QTest::newRow("a group gives its members")
            << QByteArray("Familia;Bea") << QByteArray("611111111 (Ana)|644444444|633333333 (Bea)")
            << QByteArray("611111111|644444444|633333333") << QByteArray("||");
        QTest::newRow("unknown names and empty groups")
            << QByteArray("Pepe;vacio") << QByteArray("Pepe|vacio") << QByteArray("|")
            << QByteArray("No es un número, un contacto ni un grupo|El grupo no tiene miembros");
    }
    void expand() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, labels);
        QFETCH(QByteArray, numbers);
        QFETCH(QByteArray, problems);
        const QList<ListedRecipient> list = ExpandRecipients(SplitRecipients(text), kContacts, kGroups);
        QCOMPARE(joined(list, &ListedRecipient::label), labels);
        QCOMPARE(joined(list, &ListedRecipient::number), numbers);
        QCOMPARE(joined(list, &ListedRecipient::problem), problems.replace("ú", "\xfa"));
    }

    // Only the part at the caret is completed; the ones before it stay as typed.
    void completeListPart_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QByteArray>("completed");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::newRow("a single field as before")
            << QByteArray("611") << 3 << true << QByteArray("611111111 (Ana)") << 3 << 12;
        QTest::newRow("the last part by number")
            << QByteArray("699999999; 622") << 14 << true << QByteArray("699999999; 622222222 (Luis)") << 14 << 13;
        QTest::newRow("the last part by name") << QByteArray("611111111 (Ana),bea") << 19 << true
                                               << QByteArray("611111111 (Ana),633333333 (Bea)") << 31 << 0;
        QTest::newRow("a short part does not run")
            << QByteArray("611111111 (Ana); 62") << 19 << false << QByteArray() << 0 << 0;
    }
    void completeListPart() {
        QFETCH(QByteArray, text);
        QFETCH(int, caret);
        QFETCH(bool, runs);
        QFETCH(QByteArray, completed);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QCOMPARE(ListCompletionRuns(true, true, text, caret), runs);
        if (!runs)
            return;
        const CompletionState st = CompleteListPart(text, caret, kContacts, false);
        QCOMPARE(st.text, completed);
        QCOMPARE(st.selStart, selStart);
        QCOMPARE(st.selLength, selLength);
    }
};

QTEST_APPLESS_MAIN(TestRecipientList)
#include "tst_recipientlist.moc"
