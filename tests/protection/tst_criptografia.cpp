#include "legacycipher.h"
#include "protection/criptografia.h"
#include "testfiles.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Criptografia;

namespace {

QByteArray bytes(std::initializer_list<int> codes) {
    QByteArray out;
    for (const int c : codes)
        out.append(char(c));
    return out;
}

} // namespace

class TestCriptografia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keySum_data();
    void keySum();
    void byteForm_data();
    void byteForm();
    void byteFormMustBeDecipheredWhole();
    void encryptNumeric_data();
    void encryptNumeric();
    void sevenCharactersGiveSevenNumbers();
    void decryptNumeric_data();
    void decryptNumeric();
    void decryptByVersion_data();
    void decryptByVersion();
    void randomRoundTrips();
};

void TestCriptografia::keySum_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("sum");

    QTest::newRow("empty") << QByteArray() << 0;
    // j=1: (97*1 + 1) xor 1 = 98 xor 1 = 99
    QTest::newRow("a") << QByteArray("a") << 99;
    // 99 + j=2: (98*2 + 2) xor 2 = 198 xor 2 = 196 -> 295
    QTest::newRow("ab") << QByteArray("ab") << 295;
    // 295 + j=3: (99*3 + 3) xor 3 = 300 xor 3 = 303 -> 598
    QTest::newRow("abc") << QByteArray("abc") << 598;
    // codes are unsigned: (255*1 + 1) xor 1 = 257
    QTest::newRow("0xFF") << bytes({0xFF}) << 257;
}

void TestCriptografia::keySum() {
    QFETCH(QByteArray, key);
    QFETCH(int, sum);
    QCOMPARE(KeySum(key), sum);
}

void TestCriptografia::byteForm_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");

    // An empty key still shifts by len(S) + i: a+4, b+5, c+6.
    QTest::newRow("abc, empty key") << QByteArray("abc") << QByteArray() << QByteArray("egi");
    // KeySum 295 + len(K) 2 + len(S) 2 = 299; 97+299+1 = 397 -> 141, 98+299+2 = 399 -> 143.
    QTest::newRow("ab, key ab") << QByteArray("ab") << QByteArray("ab") << bytes({141, 143});
    // Wraps upwards: 255 + 1 + 1 = 257 -> 1.
    QTest::newRow("0xFF wraps") << bytes({0xFF}) << QByteArray() << bytes({1});
    // Deciphering wraps downwards: 0 - 2 - 1 = -3 -> 253, 1 - 2 - 2 = -3 -> 253.
    QTest::newRow("below zero") << bytes({253, 253}) << QByteArray() << bytes({0, 1});
    QTest::newRow("empty text") << QByteArray() << QByteArray("key") << QByteArray();
}

void TestCriptografia::byteForm() {
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    QCOMPARE(EncryptBytes(plain, key), cipher);
    QCOMPARE(DecryptBytes(cipher, key), plain);
}

void TestCriptografia::byteFormMustBeDecipheredWhole() {
    const QByteArray plain("hello world, this is the address book");
    const QByteArray key("clave");
    const QByteArray cipher = EncryptBytes(plain, key);
    QCOMPARE(cipher.size(), plain.size());
    QCOMPARE(DecryptBytes(cipher, key), plain);
    const QByteArray pieces = DecryptBytes(cipher.left(9), key) + DecryptBytes(cipher.mid(9), key);
    QVERIFY(pieces != plain);
    // The marker enciphered alone and the rest as one text come back piece by piece.
    const QByteArray joined = EncryptBytes(plain.left(9), key) + EncryptBytes(plain.mid(9), key);
    QCOMPARE(DecryptBytes(joined.left(9), key) + DecryptBytes(joined.mid(9), key), plain);
}

void TestCriptografia::encryptNumeric_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");

    // 295 + 2 + 2 = 299; 97+299+1 = 397, 98+299+2 = 399 (not reduced modulo 256).
    QTest::newRow("ab, key ab") << QByteArray("ab") << true << QByteArray("ab") << QByteArray("|397|399|");
    // KeySum("a") 99 + 1 + 1 = 101; 255 + 101 + 1 = 357.
    QTest::newRow("high byte") << bytes({0xFF}) << true << QByteArray("a") << QByteArray("|357|");
    QTest::newRow("empty key unchanged") << QByteArray("secret") << true << QByteArray() << QByteArray("secret");
    QTest::newRow("switch off unchanged") << QByteArray("secret") << false << QByteArray("ab") << QByteArray("secret");
    QTest::newRow("empty text") << QByteArray() << true << QByteArray("ab") << QByteArray();
}

void TestCriptografia::encryptNumeric() {
    QFETCH(QByteArray, plain);
    QFETCH(bool, on);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    QCOMPARE(EncryptNumeric(plain, on, key), cipher);
    QCOMPARE(DecryptNumeric(cipher, on, key), plain);
}

void TestCriptografia::sevenCharactersGiveSevenNumbers() {
    const QByteArray cipher = EncryptNumeric("Mensaje", true, "k");
    QCOMPARE(cipher.count('|'), 8);
    QVERIFY(cipher.startsWith('|'));
    QVERIFY(cipher.endsWith('|'));
    const QList<QByteArray> fields = cipher.mid(1, cipher.size() - 2).split('|');
    QCOMPARE(fields.size(), 7);
    for (const QByteArray& f : fields) {
        bool ok = false;
        QVERIFY(f.toInt(&ok) > 0 && ok);
        QVERIFY(!f.startsWith('0'));
    }
}

void TestCriptografia::decryptNumeric_data() {
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");

    // Key "a": KeySum 99, len 1, n = 3. 1000-99-1-3-1 = 896 -> 128; 99-99-1-3-2 = -6 -> 250;
    // 5-99-1-3-3 = -101 -> 155.
    QTest::newRow("mixed digit counts") << QByteArray("|1000|99|5|") << true << QByteArray("a")
                                        << bytes({128, 250, 155});
    QTest::newRow("text before the first bar")
        << QByteArray("xy|397|399|") << true << QByteArray("ab") << QByteArray("ab");
    // Only one number read, so n = 1: 397-295-2-1-1 = 98.
    QTest::newRow("no closing bar") << QByteArray("|397|399") << true << QByteArray("ab") << QByteArray("b");
    QTest::newRow("stops at a non-number") << QByteArray("|397|x1|399|") << true << QByteArray("ab") << QByteArray("b");
    QTest::newRow("stops at a trailing letter")
        << QByteArray("|397|399z|") << true << QByteArray("ab") << QByteArray("b");
    QTest::newRow("stops at an empty field") << QByteArray("|397||399|") << true << QByteArray("ab") << QByteArray("b");
    QTest::newRow("empty first field") << QByteArray("||397|") << true << QByteArray("ab") << QByteArray();
    QTest::newRow("no bar") << QByteArray("plain") << true << QByteArray("ab") << QByteArray();
    QTest::newRow("bar alone") << QByteArray("|") << true << QByteArray("ab") << QByteArray();
    QTest::newRow("field beyond int") << QByteArray("|99999999999|") << true << QByteArray("ab") << QByteArray();
    QTest::newRow("empty key unchanged") << QByteArray("|397|399|") << true << QByteArray() << QByteArray("|397|399|");
    QTest::newRow("switch off unchanged")
        << QByteArray("|397|399|") << false << QByteArray("ab") << QByteArray("|397|399|");
}

void TestCriptografia::decryptNumeric() {
    QFETCH(QByteArray, cipher);
    QFETCH(bool, on);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QCOMPARE(DecryptNumeric(cipher, on, key), plain);
}

void TestCriptografia::decryptByVersion_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("version 2 is numeric")
        << QByteArray("|397|399|") << true << QByteArray("ab") << 2 << QByteArray("ab");
    QTest::newRow("version 2, switch off")
        << QByteArray("|397|399|") << false << QByteArray("ab") << 2 << QByteArray("|397|399|");
    QTest::newRow("older, switch off") << QByteArray("f?") << false << QByteArray("ab") << 1 << QByteArray("f?");
    QTest::newRow("older, empty key") << QByteArray("f?") << true << QByteArray() << 1 << QByteArray("f?");
    QTest::newRow("older, empty text") << QByteArray() << true << QByteArray("ab") << 1 << QByteArray();
    // Key "ab", len 2, m = 3, len(S) = 5: 3005 mod 256 = 189. Key positions p = i mod 3 + i div 3:
    // i=1 p=1 'a' 97: 'f' 102 - 189 - 97 = -184 -> 72 'H'
    // i=2 p=2 'b' 98: 0x88 136 - 189 - 98 = -151 -> 105 'i'
    // i=3 p=1 'a' 97: '?' 63 - 189 - 97 = -223 -> 33 '!'
    // i=4 p=2 'b' 98: 0x8E 142 - 189 - 98 = -145 -> 111 'o'
    // i=5 p=3 (len + 1, adds 0): '(' 40 - 189 = -149 -> 107 'k'
    QTest::newRow("older, by hand") << bytes({'f', 0x88, '?', 0x8E, '('}) << true << QByteArray("ab") << 1
                                    << QByteArray("Hi!ok");
    // len(S) = 8: 3008 mod 256 = 192; p = 1,2,1,2,3,2,3,4 adds 97,98,97,98,0,98,0,0 (p = 4 lies past the key).
    // 'b' 98-192-97 = -191 -> 65 'A'; 'd' 100-192-98 -> 66 'B'; 'd' 100-192-97 -> 67 'C'; 'f' 102-192-98 -> 68 'D';
    // 5-192 -> 69 'E'; 'h' 104-192-98 -> 70 'F'; 7-192 -> 71 'G'; 8-192 -> 72 'H'.
    QTest::newRow("older, past the key") << bytes({'b', 'd', 'd', 'f', 5, 'h', 7, 8}) << true << QByteArray("ab") << 1
                                         << QByteArray("ABCDEFGH");
}

void TestCriptografia::decryptByVersion() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, on);
    QFETCH(QByteArray, key);
    QFETCH(int, version);
    QFETCH(QByteArray, plain);
    QCOMPARE(DecryptByVersion(stored, on, key, version), plain);
}

void TestCriptografia::randomRoundTrips() {
    QRandomGenerator rng(1234567);
    for (int round = 0; round < 300; ++round) {
        const QByteArray text = randomBytes(rng, int(rng.bounded(300)));
        // Now and then a very long key, so the key sum runs past 32 bits.
        const int keyLength = round % 50 == 0 ? 9000 : int(rng.bounded(40));
        const QByteArray key = randomBytes(rng, keyLength);

        QCOMPARE(DecryptBytes(EncryptBytes(text, key), key), text);

        const QByteArray numeric = EncryptNumeric(text, true, key);
        if (!key.isEmpty() && !text.isEmpty()) {
            QCOMPARE(numeric.count('|'), text.size() + 1);
            for (const char c : numeric)
                QVERIFY(c == '|' || c == '-' || (c >= '0' && c <= '9'));
        }
        QCOMPARE(DecryptNumeric(numeric, true, key), text);
        QCOMPARE(DecryptByVersion(numeric, true, key, 2), text);
        QCOMPARE(DecryptByVersion(encryptOlder(text, key), true, key, 1), text);
    }
}

QTEST_GUILESS_MAIN(TestCriptografia)
#include "tst_criptografia.moc"
