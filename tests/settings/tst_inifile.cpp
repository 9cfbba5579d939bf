#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "settings/inifile.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readString_data();
    void readString();
    void readBool_data();
    void readBool();
    void readInteger_data();
    void readInteger();
    void accentedKeyMatchesOnlyItself();
    void hostileInputIsHarmless();
    void roundTripThroughText();
    void serializedLayout();
    void writeStringReplacesInPlace();
    void lineBreaksInWrittenValuesStayInTheirLine();
    void loadMissingOrUnreadable();
    void saveCreatesOwnerOnlyFile();
    void saveReplacesByRename();
    void saveFailureKeepsOldFile();
    void copyFileReplacing();
};

void TestIniFile::readString_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray longValue(3000, 'x');

    QTest::newRow("section case") << QByteArray("[Usuario]\r\nSkin=a.skn\r\n") << QByteArray("USUARIO")
                                  << QByteArray("Skin") << true << QByteArray("a.skn");
    QTest::newRow("key case") << QByteArray("[Usuario]\r\nSkin=a.skn\r\n") << QByteArray("usuario")
                              << QByteArray("sKIN") << true << QByteArray("a.skn");
    QTest::newRow("blanks around key and value")
        << QByteArray("[S]\r\n \t Key \t=  \t two words \t \r\n") << QByteArray("S") << QByteArray("key") << true
        << QByteArray("two words");
    QTest::newRow("blanks around header")
        << QByteArray("  [ S ]  \r\nA=1\r\n") << QByteArray("s") << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("double quotes keep inner blanks")
        << QByteArray("[S]\r\nA=\"  a b \"\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray("  a b ");
    QTest::newRow("single quotes") << QByteArray("[S]\r\nA = 'x' \r\n") << QByteArray("S") << QByteArray("A") << true
                                   << QByteArray("x");
    QTest::newRow("empty quotes") << QByteArray("[S]\r\nA=\"\"\r\n") << QByteArray("S") << QByteArray("A") << true
                                  << QByteArray();
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[S]\r\nA=\"x'\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray("\"x'");
    QTest::newRow("lone quote kept") << QByteArray("[S]\r\nA=\"\r\n") << QByteArray("S") << QByteArray("A") << true
                                     << QByteArray("\"");
    QTest::newRow("quote inside kept") << QByteArray("[S]\r\nA=it's \"ok\"\r\n") << QByteArray("S") << QByteArray("A")
                                       << true << QByteArray("it's \"ok\"");
    QTest::newRow("equals in value") << QByteArray("[S]\r\nA=b=c\r\n") << QByteArray("S") << QByteArray("A") << true
                                     << QByteArray("b=c");
    QTest::newRow("empty value is present")
        << QByteArray("[S]\r\nA=\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray();
    QTest::newRow("2047 kept") << QByteArray("[S]\r\nA=" + QByteArray(2047, 'y')) << QByteArray("S") << QByteArray("A")
                               << true << QByteArray(2047, 'y');
    QTest::newRow("cut to 2047") << QByteArray("[S]\r\nA=" + longValue + "\r\nB=1") << QByteArray("S")
                                 << QByteArray("A") << true << longValue.left(2047);
    QTest::newRow("LF only") << QByteArray("[S]\nA=1\nB=2\n") << QByteArray("S") << QByteArray("B") << true
                             << QByteArray("2");
    QTest::newRow("CR only, first line") << QByteArray("[S]\rA=1\rB=2") << QByteArray("S") << QByteArray("A") << true
                                         << QByteArray("1");
    QTest::newRow("CR only, last line") << QByteArray("[S]\rA=1\rB=2") << QByteArray("S") << QByteArray("B") << true
                                        << QByteArray("2");
    QTest::newRow("mixed line ends") << QByteArray("[S]\r\nA=1\rB=2\nC=3\n\r\rD=4") << QByteArray("S")
                                     << QByteArray("D") << true << QByteArray("4");
    QTest::newRow("before any section") << QByteArray("A=1\r\n[S]\r\nB=2\r\n") << QByteArray("S") << QByteArray("A")
                                        << false << QByteArray();
    QTest::newRow("line without equals") << QByteArray("[S]\r\nJunk\r\nA=1\r\n") << QByteArray("S")
                                         << QByteArray("Junk") << false << QByteArray();
    QTest::newRow("line without equals skipped")
        << QByteArray("[S]\r\nJunk\r\nA=1\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("missing ] keeps the section")
        << QByteArray("[S]\r\nA=1\r\n[T\r\nB=2\r\n") << QByteArray("S") << QByteArray("B") << true << QByteArray("2");
    QTest::newRow("missing ] opens nothing")
        << QByteArray("[S]\r\nA=1\r\n[T\r\nB=2\r\n") << QByteArray("T") << QByteArray("B") << false << QByteArray();
    QTest::newRow("text after ]") << QByteArray("[S] trailing\r\nA=1\r\n") << QByteArray("S") << QByteArray("A") << true
                                  << QByteArray("1");
    QTest::newRow("first duplicate wins")
        << QByteArray("[S]\r\nA=1\r\na=2\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("repeated section adds keys") << QByteArray("[S]\r\nA=1\r\n[T]\r\n[s]\r\nB=2\r\n") << QByteArray("S")
                                                << QByteArray("B") << true << QByteArray("2");
    QTest::newRow("repeated section, first value wins")
        << QByteArray("[S]\r\nA=1\r\n[s]\r\nA=2\r\n") << QByteArray("S") << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("comment") << QByteArray("[S]\r\n;A=1\r\n  ; B=2\r\n") << QByteArray("S") << QByteArray("A") << false
                             << QByteArray();
    QTest::newRow("indented comment") << QByteArray("[S]\r\n;A=1\r\n  ; B=2\r\n") << QByteArray("S")
                                      << QByteArray("; B") << false << QByteArray();
    QTest::newRow("NUL inside value") << QByteArray("[S]\r\nA=x" + QByteArray(1, '\0') + "y\r\n") << QByteArray("S")
                                      << QByteArray("A") << true << QByteArray("x" + QByteArray(1, '\0') + "y");
    QTest::newRow("missing section") << QByteArray("[S]\r\nA=1\r\n") << QByteArray("X") << QByteArray("A") << false
                                     << QByteArray();
}

void TestIniFile::readString() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, present);
    QFETCH(QByteArray, expected);

    IniFile ini;
    ini.parse(content);
    QCOMPARE(ini.hasKey(section, key), present);
    QCOMPARE(ini.readString(section, key, "<def>"), present ? expected : QByteArray("<def>"));
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    QTest::newRow("TRUE") << QByteArray("K=TRUE") << false << true;
    QTest::newRow("True") << QByteArray("K=True") << false << true;
    QTest::newRow("true") << QByteArray("K=true") << false << true;
    QTest::newRow("tRuE with blanks") << QByteArray("K =  tRuE ") << false << true;
    QTest::newRow("quoted true") << QByteArray("K=\"true\"") << false << true;
    QTest::newRow("false") << QByteArray("K=false") << true << false;
    QTest::newRow("1") << QByteArray("K=1") << true << false;
    QTest::newRow("yes") << QByteArray("K=yes") << true << false;
    QTest::newRow("truex") << QByteArray("K=truex") << true << false;
    QTest::newRow("empty") << QByteArray("K=") << true << false;
    QTest::newRow("missing, default true") << QByteArray("Other=false") << true << true;
    QTest::newRow("missing, default false") << QByteArray("Other=true") << false << false;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, content);
    QFETCH(bool, def);
    QFETCH(bool, expected);

    IniFile ini;
    ini.parse("[Usuario]\r\n" + content + "\r\n");
    QCOMPARE(ini.readBool("Usuario", "k", def), expected);
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("integer");
    QTest::addColumn<int>("strict");

    const int d = -77; // the default in every row
    QTest::addRow("decimal") << QByteArray("123") << 123 << 123;
    QTest::addRow("negative") << QByteArray("-45") << -45 << -45;
    QTest::addRow("plus sign") << QByteArray("+7") << 7 << 7;
    QTest::addRow("zero") << QByteArray("0") << 0 << 0;
    QTest::addRow("blanks trimmed") << QByteArray("  42 ") << 42 << 42;
    QTest::addRow("quoted") << QByteArray("'42'") << 42 << 42;
    QTest::addRow("0x00FF00") << QByteArray("0x00FF00") << 65280 << d;
    QTest::addRow("0X lower digits") << QByteArray("0X00ff00") << 65280 << d;
    QTest::addRow("$FF") << QByteArray("$FF") << 255 << d;
    QTest::addRow("$ff") << QByteArray("$ff") << 255 << d;
    QTest::addRow("0x7FFFFFFF") << QByteArray("0x7FFFFFFF") << INT_MAX << d;
    QTest::addRow("hex beyond int") << QByteArray("0x80000000") << d << d;
    QTest::addRow("0x alone") << QByteArray("0x") << d << d;
    QTest::addRow("$ alone") << QByteArray("$") << d << d;
    QTest::addRow("bad hex digit") << QByteArray("$FG") << d << d;
    QTest::addRow("sign before hex") << QByteArray("-0x10") << d << d;
    QTest::addRow("green") << QByteArray("green") << d << d;
    QTest::addRow("empty") << QByteArray("") << d << d;
    QTest::addRow("12abc") << QByteArray("12abc") << d << d;
    QTest::addRow("inner blank") << QByteArray("4 2") << d << d;
    QTest::addRow("fraction") << QByteArray("1.5") << d << d;
    QTest::addRow("sign alone") << QByteArray("-") << d << d;
    QTest::addRow("INT_MAX") << QByteArray("2147483647") << INT_MAX << INT_MAX;
    QTest::addRow("INT_MIN") << QByteArray("-2147483648") << INT_MIN << INT_MIN;
    QTest::addRow("above int") << QByteArray("2147483648") << d << d;
    QTest::addRow("below int") << QByteArray("-2147483649") << d << d;
    QTest::addRow("twenty digits") << QByteArray("99999999999999999999") << d << d;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, integer);
    QFETCH(int, strict);

    IniFile ini;
    ini.parse("[Usuario]\r\nColorFondo=" + value + "\r\n");
    QCOMPARE(ini.readInteger("usuario", "COLORFONDO", -77), integer);
    QCOMPARE(ini.readStrictInteger("usuario", "COLORFONDO", -77), strict);
    QCOMPARE(ini.readInteger("usuario", "Missing", 65535), 65535);
    QCOMPARE(ini.readStrictInteger("usuario", "Missing", 343), 343);
}

void TestIniFile::accentedKeyMatchesOnlyItself() {
    const QByteArray key = W("Contraseña");
    QCOMPARE(key, QByteArray("Contrase\xF1"
                             "a"));
    IniFile ini;
    ini.parse("[Proxy]\r\n" + key + "=|1|2|\r\n" + key + "1=other\r\n");
    QCOMPARE(ini.readString("PROXY", key), QByteArray("|1|2|"));
    QCOMPARE(ini.readString("proxy", W("CONTRASEñA")), QByteArray("|1|2|")); // only ASCII letters fold
    QVERIFY(!ini.hasKey("Proxy", W("CONTRASEÑA")));                          // 0xD1 is not 0xF1
    QVERIFY(!ini.hasKey("Proxy", "Contrasena"));
    QCOMPARE(ini.readString("Proxy", W("contraseña1")), QByteArray("other"));
}

void TestIniFile::hostileInputIsHarmless() {
    QRandomGenerator rng(20240611);
    QList<QByteArray> inputs;
    for (int i = 0; i < 200; ++i)
        inputs.append(randomBytes(rng, int(rng.bounded(4000))));
    // Junk sprinkled with the characters the parser looks at.
    for (int i = 0; i < 200; ++i) {
        QByteArray junk;
        const char* pieces[] = {"[", "]", "=", ";", "\r", "\n", "\"", "'", " ", "\t", "S", "k"};
        for (int j = 0; j < 300; ++j)
            junk.append(pieces[rng.bounded(12)]);
        junk.append(QByteArray(1, '\0'));
        inputs.append(junk);
    }
    inputs.append(QByteArray(1024 * 1024, 'z'));                                 // one megabyte line, no section
    inputs.append("[S]\r\nA=" + QByteArray(1024 * 1024, '\0'));                  // megabyte of NULs
    inputs.append(QByteArray(1024 * 1024, '['));                                 // megabyte of brackets
    inputs.append("[S]\n" + QByteArray(200000, '\n') + QByteArray(200000, '=')); // blank lines and equals
    QByteArray manyKeys("[S]\n");
    for (int i = 0; i < 100000; ++i)
        manyKeys += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    inputs.append(manyKeys);

    for (const QByteArray& input : inputs) {
        IniFile ini;
        ini.parse(input);
        for (const QByteArray& section : ini.sections()) {
            // Lookups are linear, so reading every key of a huge section would be quadratic here.
            for (const QByteArray& key : ini.keys(section).mid(0, 500)) {
                QVERIFY(ini.hasKey(section, key));
                QVERIFY(ini.readString(section, key).size() <= 2047);
                ini.readBool(section, key, true);
                ini.readInteger(section, key, 0);
                ini.readStrictInteger(section, key, 0);
            }
        }
        // Written back and read again, the same sections and keys come out.
        IniFile again;
        again.parse(ini.serialize());
        QCOMPARE(again.sections(), ini.sections());
        for (const QByteArray& section : ini.sections())
            QCOMPARE(again.keys(section), ini.keys(section));
    }

    IniFile big;
    big.parse(manyKeys);
    QCOMPARE(big.keys("S").size(), 100000);
    QCOMPARE(big.readStrictInteger("S", "K99999", -1), 99999);
    IniFile nuls;
    nuls.parse("[S]\r\nA=" + QByteArray(1024 * 1024, '\0'));
    QCOMPARE(nuls.readString("S", "A"), QByteArray(2047, '\0'));
}

void TestIniFile::roundTripThroughText() {
    IniFile ini;
    const QByteArray pass = W("Contraseña");
    ini.writeString("Usuario", "Skin", W("C:\\Pieles\\azul ñ.skn"));
    ini.writeBool("Usuario", "Tray", true);
    ini.writeBool("Usuario", "Log", false);
    ini.writeString("Usuario", "Top", "-12");
    ini.writeString("Proxy", pass, "|300|301|");
    ini.writeString("Proxy", "Host", "");
    ini.writeString("Frases", "1", "a = b ; c [d]");
    ini.writeString("telefH", "0", "34600000000");

    IniFile back;
    back.parse(ini.serialize());
    QCOMPARE(back.sections(), (QList<QByteArray>{"Usuario", "Proxy", "Frases", "telefH"}));
    QCOMPARE(back.keys("Usuario"), (QList<QByteArray>{"Skin", "Tray", "Log", "Top"}));
    QCOMPARE(back.readString("Usuario", "Skin"), W("C:\\Pieles\\azul ñ.skn"));
    QCOMPARE(back.readBool("Usuario", "Tray", false), true);
    QCOMPARE(back.readBool("Usuario", "Log", true), false);
    QCOMPARE(back.readStrictInteger("Usuario", "Top", 0), -12);
    QCOMPARE(back.readString("Proxy", pass), QByteArray("|300|301|"));
    QVERIFY(back.hasKey("Proxy", "Host"));
    QCOMPARE(back.readString("Proxy", "Host", "x"), QByteArray());
    QCOMPARE(back.readString("Frases", "1"), QByteArray("a = b ; c [d]"));
    QCOMPARE(back.readString("TELEFH", "0"), QByteArray("34600000000"));
    QCOMPARE(back.serialize(), ini.serialize());
}

void TestIniFile::serializedLayout() {
    IniFile ini;
    ini.writeString("A", "k", "v");
    ini.writeBool("A", "b", true);
    ini.writeString("B", "x", "1");
    QCOMPARE(ini.serialize(), QByteArray("[A]\r\nk=v\r\nb=true\r\n\r\n[B]\r\nx=1\r\n"));
    ini.clear();
    QVERIFY(ini.sections().isEmpty());
    QCOMPARE(ini.serialize(), QByteArray());
}

void TestIniFile::writeStringReplacesInPlace() {
    IniFile ini;
    ini.parse("[S]\r\nA=1\r\nB=2\r\nC=3\r\n[T]\r\nX=9\r\n");
    ini.writeString("s", "b", "new");
    ini.writeString("T", "Y", "1");
    ini.writeString("New", "k", "v");
    ini.writeBool("s", "c", false);
    QCOMPARE(ini.sections(), (QList<QByteArray>{"S", "T", "New"}));
    QCOMPARE(ini.keys("S"), (QList<QByteArray>{"A", "B", "C"}));
    QCOMPARE(ini.keys("T"), (QList<QByteArray>{"X", "Y"}));
    QCOMPARE(ini.serialize(),
             QByteArray("[S]\r\nA=1\r\nB=new\r\nC=false\r\n\r\n[T]\r\nX=9\r\nY=1\r\n\r\n[New]\r\nk=v\r\n"));
}

void TestIniFile::lineBreaksInWrittenValuesStayInTheirLine() {
    IniFile ini;
    ini.writeString("S", "A", "x\r\n[Evil]\r\nB=1");
    IniFile back;
    back.parse(ini.serialize());
    QCOMPARE(back.sections(), QList<QByteArray>{"S"});
    QCOMPARE(back.keys("S"), QList<QByteArray>{"A"});
}

void TestIniFile::loadMissingOrUnreadable() {
    if (RanAsOrdinaryUser())
        return;
    TempDataDir dir;
    QVERIFY(dir.isValid());
    IniFile ini;
    ini.parse("[S]\r\nA=1\r\n");
    QVERIFY(ini.load(dir.file("config.ini")));
    QVERIFY(ini.sections().isEmpty());

    QVERIFY(putFile(dir.file("config.ini"), "[S]\nA=1\n"));
    QVERIFY(ini.load(dir.file("config.ini")));
    QCOMPARE(ini.readString("S", "A"), QByteArray("1"));

    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
    QVERIFY(!ini.load(dir.file("folder.ini")));
    QVERIFY(ini.sections().isEmpty());

    QVERIFY(ini.load(dir.file("config.ini")));
    QVERIFY(QFile::setPermissions(dir.file("config.ini"), QFileDevice::WriteOwner));
    QVERIFY(!ini.load(dir.file("config.ini")));
    QVERIFY(ini.sections().isEmpty());
}

void TestIniFile::saveCreatesOwnerOnlyFile() {
    TempDataDir dir;
    const QString path = dir.file("config.ini");
    IniFile ini;
    ini.writeString("Usuario", "Skin", "x");
    QVERIFY(ini.save(path));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(fileBytes(path), ini.serialize());

    // An existing file open to everyone is narrowed when it is replaced.
    QVERIFY(putFile(path, "old"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    QVERIFY(ini.save(path));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(fileBytes(path), ini.serialize());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"config.ini"}); // no temporary file left

    QVERIFY(WriteFileAtomically(dir.file("plain.txt"), "abc", false));
    QCOMPARE(fileBytes(dir.file("plain.txt")), QByteArray("abc"));
}

void TestIniFile::saveReplacesByRename() {
    TempDataDir dir;
    const QString path = dir.file("config.ini");
    QVERIFY(putFile(path, "[Old]\r\nA=1\r\n"));
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));

    IniFile ini;
    ini.writeString("New", "B", "2");
    QVERIFY(ini.save(path));
    // The file opened before still holds the old content: the new one is a different file put in its place.
    QCOMPARE(reader.readAll(), QByteArray("[Old]\r\nA=1\r\n"));
    QCOMPARE(fileBytes(path), QByteArray("[New]\r\nB=2\r\n"));
}

void TestIniFile::saveFailureKeepsOldFile() {
    if (RanAsOrdinaryUser())
        return;
    TempDataDir dir;
    IniFile ini;
    ini.writeString("S", "A", "1");
    QVERIFY(!ini.save(dir.file("no/such/folder/config.ini")));

    const QString folder = dir.file("locked");
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    const QString path = folder + "/config.ini";
    QVERIFY(putFile(path, "old content"));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool saved = ini.save(path);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(fileBytes(path), QByteArray("old content"));
}

void TestIniFile::copyFileReplacing() {
    TempDataDir dir;
    const QString from = dir.file("config.ini");
    const QString to = dir.file("ConfigBackup.ini");
    QVERIFY(putFile(to, "older backup"));
    QVERIFY(!CopyFileReplacing(dir.file("missing.ini"), to, true));
    QCOMPARE(fileBytes(to), QByteArray("older backup"));

    QRandomGenerator rng(7);
    const QByteArray content = randomBytes(rng, 200000); // more than one copy buffer
    QVERIFY(putFile(from, content));
    QVERIFY(CopyFileReplacing(from, to, true));
    QCOMPARE(fileBytes(to), content);
    QCOMPARE(modeOf(to), 0600);
    QCOMPARE(fileBytes(from), content);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
