#include "base/cp1252.h"
#include "base/httpfunctions.h"

#include <QtTest>

class TestHttpFunctions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void posFrom_data();
    void posFrom();
    void textBetween_data();
    void textBetween();
    void textBetweenFrom_data();
    void textBetweenFrom();
    void textBefore_data();
    void textBefore();
    void lastCharPos_data();
    void lastCharPos();
    void extractCookies_data();
    void extractCookies();
    void extractCookiesIsBounded();
    void fieldValue_data();
    void fieldValue();
    void replaceMap_data();
    void replaceMap();
    void mapsAsStored();
    void cadenaEscape_data();
    void cadenaEscape();
    void cadenaEscapeHighBytesAreUtf8();
    void intToBin_data();
    void intToBin();
    void binToHex_data();
    void binToHex();
    void boolTexts_data();
    void boolTexts();
    void lowerCase();
    void formValue_data();
    void formValue();
    void largeInputs();
};

void TestHttpFunctions::posFrom_data() {
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << QByteArray("ab") << QByteArray("xxabxxab") << 1 << 3;
    QTest::newRow("at start position") << QByteArray("ab") << QByteArray("xxabxxab") << 3 << 3;
    QTest::newRow("skips earlier") << QByteArray("ab") << QByteArray("xxabxxab") << 4 << 7;
    QTest::newRow("none after") << QByteArray("ab") << QByteArray("xxabxxab") << 8 << 0;
    QTest::newRow("start at last char") << QByteArray("b") << QByteArray("xxab") << 4 << 4;
    QTest::newRow("start just past end") << QByteArray("b") << QByteArray("xxab") << 5 << 0;
    QTest::newRow("start far past end") << QByteArray("b") << QByteArray("xxab") << 100 << 0;
    QTest::newRow("case-sensitive") << QByteArray("AB") << QByteArray("xxab") << 1 << 0;
    QTest::newRow("empty needle") << QByteArray() << QByteArray("xxab") << 1 << 0;
    QTest::newRow("empty text") << QByteArray("a") << QByteArray() << 1 << 0;
    QTest::newRow("start below 1") << QByteArray("ab") << QByteArray("abx") << 0 << 1;
}

void TestHttpFunctions::posFrom() {
    QFETCH(QByteArray, needle);
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, expected);
    QCOMPARE(PosFrom(needle, text, start), expected);
}

void TestHttpFunctions::textBetween_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("redirect") << QByteArray("Location: ") << QByteArray("\r\n")
                              << QByteArray("HTTP/1.1 302\r\nLocation: /next.php?a=1\r\nX: y\r\n\r\n")
                              << QByteArray("/next.php?a=1");
    QTest::newRow("end after start only")
        << QByteArray("Puntos: ") << QByteArray("<") << QByteArray("<b>x</b> Puntos: 12<br>") << QByteArray("12");
    QTest::newRow("same markers") << QByteArray("-") << QByteArray("-") << QByteArray("Tarvelo - Movistar - 1")
                                  << QByteArray(" Movistar ");
    QTest::newRow("adjacent markers") << QByteArray("[") << QByteArray("]") << QByteArray("a[]b") << QByteArray();
    QTest::newRow("no end marker") << QByteArray("action=\"") << QByteArray("\"") << QByteArray("<form action=\"x.php")
                                   << QByteArray();
    QTest::newRow("end only before start") << QByteArray("<") << QByteArray(">") << QByteArray("a> <b") << QByteArray();
    QTest::newRow("no start marker") << QByteArray("zz") << QByteArray(">") << QByteArray("a>b") << QByteArray();
    QTest::newRow("case-sensitive") << QByteArray("location: ") << QByteArray("\r\n") << QByteArray("Location: x\r\n")
                                    << QByteArray();
    QTest::newRow("empty start marker") << QByteArray() << QByteArray(">") << QByteArray("a>b") << QByteArray();
    QTest::newRow("end marker at text end")
        << QByteArray("(") << QByteArray(")") << QByteArray("f(x)") << QByteArray("x");
}

void TestHttpFunctions::textBetween() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextBetween(start, end, text), expected);
}

void TestHttpFunctions::textBetweenFrom_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray text("<a>1</a><a>2</a>");
    QTest::newRow("from 1") << QByteArray("<a>") << QByteArray("</a>") << text << 1 << QByteArray("1");
    QTest::newRow("skips first pair") << QByteArray("<a>") << QByteArray("</a>") << text << 2 << QByteArray("2");
    QTest::newRow("start marker at position")
        << QByteArray("<a>") << QByteArray("</a>") << text << 9 << QByteArray("2");
    QTest::newRow("no start after position") << QByteArray("<a>") << QByteArray("</a>") << text << 10 << QByteArray();
    QTest::newRow("empty start begins at position")
        << QByteArray() << QByteArray("</a>") << text << 4 << QByteArray("1");
    QTest::newRow("empty start, end at position") << QByteArray() << QByteArray("<") << text << 5 << QByteArray();
    QTest::newRow("no end") << QByteArray("<a>") << QByteArray("<b>") << text << 1 << QByteArray();
    QTest::newRow("position past end") << QByteArray() << QByteArray(">") << text << 50 << QByteArray();
}

void TestHttpFunctions::textBetweenFrom() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextBetweenFrom(start, end, text, position), expected);
}

void TestHttpFunctions::textBefore_data() {
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("recipient entry") << QByteArray(" (") << QByteArray("600123456 (Ana)") << 1
                                     << QByteArray("600123456");
    QTest::newRow("no marker: whole text")
        << QByteArray(" (") << QByteArray("600123456") << 1 << QByteArray("600123456");
    QTest::newRow("marker first") << QByteArray(" (") << QByteArray(" (Ana)") << 1 << QByteArray();
    QTest::newRow("from later position") << QByteArray(";") << QByteArray("a;bc;d") << 3 << QByteArray("bc");
    QTest::newRow("missing after position: whole text")
        << QByteArray(";") << QByteArray("a;bcd") << 3 << QByteArray("a;bcd");
    QTest::newRow("empty text") << QByteArray(" (") << QByteArray() << 1 << QByteArray();
}

void TestHttpFunctions::textBefore() {
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextBefore(marker, text, position), expected);
}

void TestHttpFunctions::lastCharPos_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");

    const QByteArray text("a b c d");
    QTest::newRow("whole text") << text << 0 << 6;
    QTest::newRow("limit on the char") << text << 6 << 6;
    QTest::newRow("limit before it") << text << 5 << 4;
    QTest::newRow("limit 1 without char") << text << 1 << 0;
    QTest::newRow("limit beyond text") << text << 100 << 6;
    QTest::newRow("char first") << QByteArray(" abc") << 0 << 1;
    QTest::newRow("none") << QByteArray("abcd") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestHttpFunctions::lastCharPos() {
    QFETCH(QByteArray, text);
    QFETCH(int, limit);
    QFETCH(int, expected);
    QCOMPARE(LastCharPos(' ', text, limit), expected);
}

void TestHttpFunctions::extractCookies_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("two with path") << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1; path=/\r\n"
                                                 "Set-Cookie: B=2; path=/\r\n\r\nbody")
                                   << QByteArray("A=1; B=2");
    QTest::newRow("middle without attributes")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1; path=/\r\nSet-Cookie: B=2\r\n"
                      "Set-Cookie: C=3; expires=Thu, 01 Jan 2030 00:00:00 GMT; path=/\r\nContent-Length: 0\r\n\r\n")
        << QByteArray("A=1; B=2; C=3");
    QTest::newRow("last without attributes")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1; path=/\r\nSet-Cookie: B=2\r\n\r\n")
        << QByteArray("A=1; B=2");
    QTest::newRow("header name any case, value keeps case")
        << QByteArray("HTTP/1.1 200 OK\r\nSET-COOKIE: Sess=AbC; Path=/\r\nset-cookie: Lang=ES\r\n\r\n")
        << QByteArray("Sess=AbC; Lang=ES");
    QTest::newRow("no cookies") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>")
                                << QByteArray();
    QTest::newRow("empty answer") << QByteArray() << QByteArray();
    QTest::newRow("answer ends without line end")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1") << QByteArray("A=1");
    QTest::newRow("header without blank keeps first char")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie:A=1; path=/\r\n\r\n") << QByteArray("A=1");
    QTest::newRow("empty value skipped") << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: \r\nSet-Cookie: B=2\r\n\r\n")
                                         << QByteArray("B=2");
    QTest::newRow("header name inside a taken value read once")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=set-cookie: b\r\nSet-Cookie: C=3; path=/\r\n\r\n")
        << QByteArray("a=set-cookie: b; C=3");
    QTest::newRow("semicolon on a later line does not leak")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: A=1\r\nX-Other: p; q\r\n\r\n") << QByteArray("A=1");
    // A line break inside a value would become a header line of the server's choice in the next request.
    QTest::newRow("bare LF ends the value")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\nX-Evil: 1; path=/\r\n\r\n") << QByteArray("a=1");
    QTest::newRow("bare CR ends the value")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\rX-Evil: 1; path=/\r\n\r\n") << QByteArray("a=1");
    QTest::newRow("LF-only head") << QByteArray("HTTP/1.0 200 OK\nSet-Cookie: a=1; path=/\nSet-Cookie: b=2\n\nbody")
                                  << QByteArray("a=1; b=2");
    QTest::newRow("set-cookie in the body is not a cookie")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n<pre>\r\nSet-Cookie: b=2\r\nset-cookie: c=3</pre>")
        << QByteArray("a=1");
    QTest::newRow("set-cookie inside another header is not a cookie")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Note: set-cookie: z=1\r\n\r\n") << QByteArray();
}

void TestHttpFunctions::extractCookies() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, expected);
    QCOMPARE(ExtractCookies(answer), expected);
}

void TestHttpFunctions::extractCookiesIsBounded() {
    QByteArray answer = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 5000; ++i)
        answer += "Set-Cookie: c" + QByteArray::number(i) + "=valor; path=/\r\n";
    answer += "\r\n";
    const QByteArray cookies = ExtractCookies(answer);
    QVERIFY(cookies.size() <= 8192);
    QVERIFY(cookies.startsWith("c0=valor; c1=valor; "));
    QVERIFY(cookies.endsWith("=valor")); // whole pairs only
}

void TestHttpFunctions::fieldValue_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("__VIEWSTATE double-quoted")
        << QByteArray("<form><input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" "
                      "value=\"dDwtMTI3OTMzNDM4NDs7Pg==\" />\n<input name=\"x\" value=\"y\"></form>")
        << QByteArray("__VIEWSTATE") << QByteArray("dDwtMTI3OTMzNDM4NDs7Pg==");
    QTest::newRow("name in other case, value keeps case")
        << QByteArray("<INPUT NAME=\"Token\" VALUE=\"AbCd\">") << QByteArray("token") << QByteArray("AbCd");
    QTest::newRow("both letter cases in turn, an accented capital")
        << QByteArray("<input Name=\"x\" value=\"1\"><input NAME=\"y\" value=\"2\"><input nAME=\"\xC9l\" VALUE='3'>")
        << QByteArray("\xE9l") << QByteArray("3");
    QTest::newRow("the value at the very end")
        << QByteArray("<input name=\"a\" VALUE=") << QByteArray("a") << QByteArray();
    QTest::newRow("single-quoted") << QByteArray("<input name='sid' value='a\"b'>") << QByteArray("sid")
                                   << QByteArray("a\"b");
    QTest::newRow("double-quoted keeps single quote")
        << QByteArray("<input name=\"msg\" value=\"it's\">") << QByteArray("msg") << QByteArray("it's");
    QTest::newRow("unquoted name and value")
        << QByteArray("<input name=id value=42>") << QByteArray("id") << QByteArray("42");
    QTest::newRow("unquoted value runs over blanks")
        << QByteArray("<input name=id value=4 2 type=hidden>") << QByteArray("id") << QByteArray("4 2 type=hidden");
    QTest::newRow("unquoted value ends at quote")
        << QByteArray("<input name=id value=42 class=\"c\">") << QByteArray("id") << QByteArray("42 class=");
    QTest::newRow("later tag's quoted value does not win")
        << QByteArray("<input name=id value=42><input name=\"other\" value=\"zz\">") << QByteArray("id")
        << QByteArray("42");
    QTest::newRow("value before name takes next tag's value")
        << QByteArray("<input value=\"first\" name=\"code\"><input name=\"next\" value=\"second\">")
        << QByteArray("code") << QByteArray("second");
    QTest::newRow("value before name, no later value")
        << QByteArray("<input value=\"first\" name=\"code\"><p>end</p>") << QByteArray("code") << QByteArray();
    QTest::newRow("prefix match of the unquoted form")
        << QByteArray("<input name=idx value=7>") << QByteArray("id") << QByteArray("7");
    QTest::newRow("quoted form needs the whole name")
        << QByteArray("<input name=\"idx\" value=\"7\"><input name=\"id\" value=\"8\">") << QByteArray("id")
        << QByteArray("8");
    QTest::newRow("accented name, locale lower-casing")
        << W("<input name=\"AÑO\" value=\"2024\">") << W("año") << QByteArray("2024");
    QTest::newRow("missing name") << QByteArray("<input name=\"a\" value=\"1\">") << QByteArray("b") << QByteArray();
    QTest::newRow("no value attribute") << QByteArray("<input name=\"a\">") << QByteArray("a") << QByteArray();
    QTest::newRow("unterminated quoted value")
        << QByteArray("<input name=\"a\" value=\"abc") << QByteArray("a") << QByteArray();
    QTest::newRow("empty quoted value") << QByteArray("<input name=\"a\" value=\"\">") << QByteArray("a")
                                        << QByteArray();
    QTest::newRow("value= at page end") << QByteArray("<input name=\"a\" value=") << QByteArray("a") << QByteArray();
}

void TestHttpFunctions::fieldValue() {
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    QCOMPARE(FieldValue(page, name), expected);
}

void TestHttpFunctions::replaceMap_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray samsung = SamsungTextMap();
    QTest::newRow("samsung Año 5+5") << W("Año 5+5") << samsung << QByteArray("A}o+5%2b5");
    QTest::newRow("samsung inserted text not rescanned") << W("Ñ]") << samsung << QByteArray("])");
    QTest::newRow("samsung capitals of stored to-texts are lowered")
        << W("€ Á É Í Ó Ú") << samsung << QByteArray("e+a+e+i+o+u");
    QTest::newRow("samsung brackets and signs") << W("¿[a]{b}¡&") << samsung << QByteArray("?(a)(b)!%26");
    QTest::newRow("samsung accents") << W("´x`") << samsung << QByteArray("'x'");
    QTest::newRow("samsung leaves other text") << QByteArray("Hola-Que_Tal") << samsung << QByteArray("Hola-Que_Tal");
    QTest::newRow("accent map") << W("Canción ÁÉÍÓÚ áéíóú ñ") << AccentMap() << W("Cancion aeiou aeiou ñ");
    QTest::newRow("first pair wins") << QByteArray("aa") << QByteArray("|a,1|a,2|") << QByteArray("11");
    QTest::newRow("long from-text never matches") << QByteArray("ab") << QByteArray("|ab,X|b,y|") << QByteArray("ay");
    QTest::newRow("text grows while scanning") << QByteArray("aaa") << QByteArray("|a,aa|") << QByteArray("aaaaaa");
    QTest::newRow("empty text") << QByteArray() << samsung << QByteArray();
    QTest::newRow("empty map") << QByteArray("abc") << QByteArray() << QByteArray("abc");
    QTest::newRow("map without leading bar loses first char")
        << QByteArray("ab") << QByteArray("a,1|b,2|") << QByteArray("a2");
}

void TestHttpFunctions::replaceMap() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, expected);
    QCOMPARE(ReplaceMap(text, map), expected);
}

void TestHttpFunctions::mapsAsStored() {
    QCOMPARE(SamsungTextMap(), W("| ,+|+,%2B|&,%26|€,E|Ñ,]|ñ,}|¿,?|¡,!|[,(|],)|{,(|},)|á,a|é,e|í,i|ó,o|ú,u|"
                                 "Á,A|É,E|Í,I|Ó,O|Ú,U|´,'|`,'|"));
    QVERIFY(SamsungTextMap().contains('\x80'));
    QVERIFY(SamsungTextMap().contains('\xB4'));
    QCOMPARE(SamsungTextMap().count('|'), 25);
    QCOMPARE(AccentMap(), W("|á,a|é,e|í,i|ó,o|ú,u|Á,A|É,E|Í,I|Ó,O|Ú,U|"));
}

void TestHttpFunctions::cadenaEscape_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("utf8") << W("a b-ñ") << true << QByteArray("a+b%2D%C3%B1");
    QTest::newRow("8-bit") << W("a b-ñ") << false << QByteArray("a+b%2D%F1");
    QTest::newRow("kept characters") << QByteArray("Az.09@x") << true << QByteArray("Az.09@x");
    QTest::newRow("escaped punctuation") << QByteArray("-_*+&=%") << false << QByteArray("%2D%5F%2A%2B%26%3D%25");
    QTest::newRow("controls") << QByteArray("\r\n\t", 3) << true << QByteArray("%0D%0A%09");
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << false << QByteArray("a%00b");
    QTest::newRow("euro utf8 from its byte") << W("€") << true << QByteArray("%C2%80");
    QTest::newRow("euro 8-bit") << W("€") << false << QByteArray("%80");
    QTest::newRow("y diaeresis utf8") << QByteArray("\xFF") << true << QByteArray("%C3%BF");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
}

void TestHttpFunctions::cadenaEscape() {
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, expected);
    QCOMPARE(CadenaEscape(text, utf8), expected);
}

void TestHttpFunctions::cadenaEscapeHighBytesAreUtf8() {
    for (int c = 128; c < 256; ++c) {
        const QByteArray utf8 = QString(QChar(char16_t(c))).toUtf8();
        QCOMPARE(utf8.size(), 2);
        const QByteArray expected = '%' + utf8.left(1).toHex().toUpper() + '%' + utf8.mid(1).toHex().toUpper();
        QCOMPARE(CadenaEscape(QByteArray(1, char(c)), true), expected);
        // The same two bytes through the bit template the escaping is described by.
        const QByteArray bits = IntToBin(c, 8);
        const QByteArray templ = "110000" + bits.left(2) + "10" + bits.mid(2);
        QCOMPARE(BinToHex(templ), utf8.toHex().toUpper());
    }
}

void TestHttpFunctions::intToBin_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("241 in 8") << 241 << 8 << QByteArray("11110001");
    QTest::newRow("5 in 8") << 5 << 8 << QByteArray("00000101");
    QTest::newRow("lowest bits only") << 0x1F5 << 4 << QByteArray("0101");
    QTest::newRow("zero width") << 5 << 0 << QByteArray();
    QTest::newRow("zero") << 0 << 3 << QByteArray("000");
}

void TestHttpFunctions::intToBin() {
    QFETCH(int, value);
    QFETCH(int, n);
    QFETCH(QByteArray, expected);
    QCOMPARE(IntToBin(value, n), expected);
}

void TestHttpFunctions::binToHex_data() {
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("101") << QByteArray("101") << QByteArray("5");
    QTest::newRow("12 invalid") << QByteArray("12") << QByteArray();
    QTest::newRow("invalid at end") << QByteArray("1111x") << QByteArray();
    QTest::newRow("padding to two digits") << QByteArray("111110") << QByteArray("3E");
    QTest::newRow("utf8 of ñ") << QByteArray("1100001110110001") << QByteArray("C3B1");
    QTest::newRow("leading zero group kept") << QByteArray("00001010") << QByteArray("0A");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestHttpFunctions::binToHex() {
    QFETCH(QByteArray, digits);
    QFETCH(QByteArray, expected);
    QCOMPARE(BinToHex(digits), expected);
}

void TestHttpFunctions::boolTexts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("True") << QByteArray("True") << true;
    QTest::newRow("TRUE") << QByteArray("TRUE") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("tRuE") << QByteArray("tRuE") << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("padded") << QByteArray(" true") << false;
    QTest::newRow("false") << QByteArray("false") << false;
}

void TestHttpFunctions::boolTexts() {
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(TextToBool(text), expected);
    QCOMPARE(BoolText(expected), expected ? QByteArray("true") : QByteArray("false"));
    QCOMPARE(TextToBool(BoolText(expected)), expected);
}

void TestHttpFunctions::lowerCase() {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QByteArray ascii = AsciiLower(all);
    const QByteArray locale = LocaleLower(all);
    for (int i = 0; i < 256; ++i) {
        const int a = static_cast<unsigned char>(ascii.at(i));
        const int l = static_cast<unsigned char>(locale.at(i));
        QCOMPARE(a, (i >= 'A' && i <= 'Z') ? i + 32 : i);
        int expected = i;
        if ((i >= 'A' && i <= 'Z') || (i >= 0xC0 && i <= 0xDE && i != 0xD7))
            expected = i + 32;
        else if (i == 0x8A || i == 0x8C || i == 0x8E)
            expected = i + 16;
        else if (i == 0x9F)
            expected = 0xFF;
        QCOMPARE(l, expected);
    }
    // The table agrees with Unicode lower-casing of the decoded characters.
    QCOMPARE(LocaleLower(W("ÁÉÍÓÚÑÜŠŒŽŸ×ß")), W("áéíóúñüšœžÿ×ß"));
}

void TestHttpFunctions::formValue_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("e-mail unchanged") << QByteArray("ana.lopez-2_x@correo.example.es")
                                      << QByteArray("ana.lopez-2_x@correo.example.es");
    QTest::newRow("accented unchanged") << W("Peñíscola") << W("Peñíscola");
    QTest::newRow("header injection") << QByteArray("x\r\nCookie: a=b") << QByteArray("x%0D%0ACookie:+a%3Db");
    QTest::newRow("form field injection") << QByteArray("1&admin=1") << QByteArray("1%26admin%3D1");
    QTest::newRow("query and fragment") << QByteArray("a?b#c") << QByteArray("a%3Fb%23c");
    QTest::newRow("percent and plus") << QByteArray("50%+1") << QByteArray("50%25%2B1");
    QTest::newRow("blank") << QByteArray("a b") << QByteArray("a+b");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestHttpFunctions::formValue() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    const QByteArray out = FormValue(value);
    QCOMPARE(out, expected);
    QVERIFY(!out.contains('\r') && !out.contains('\n') && !out.contains('&') && !out.contains('='));
}

// Results on megabyte inputs; slow quadratic code would make this test time out rather than fail.
void TestHttpFunctions::largeInputs() {
    const int headers = 20000;
    QByteArray answer("HTTP/1.1 200 OK\r\n");
    QByteArray expected;
    for (int i = 0; i < headers; ++i) {
        const QByteArray pair = "c" + QByteArray::number(i) + "=v";
        answer += "Set-Cookie: " + pair + (i % 2 ? "\r\n" : "; path=/\r\n");
        if (expected.size() + pair.size() + 2 <= 8192) // the cookie list keeps whole pairs up to its bound
            expected += pair + "; ";
    }
    expected.chop(2);
    QCOMPARE(ExtractCookies(answer), expected);

    // No line end and no semicolon anywhere: the first header's value is the whole rest, too long to send back.
    const QByteArray oneLine = QByteArray("Set-Cookie: ").repeated(headers);
    QCOMPARE(ExtractCookies(oneLine), QByteArray());
    QCOMPARE(ExtractCookies(oneLine.left(600)), oneLine.mid(12, 588));

    QByteArray page(1 << 20, 'x');
    page += "<input name=\"tok\" value=\"END\">";
    QCOMPARE(FieldValue(page, "TOK"), QByteArray("END"));

    const QByteArray text = QByteArray("a\xF1 ").repeated(1 << 18);
    QCOMPARE(CadenaEscape(text, true), QByteArray("a%C3%B1+").repeated(1 << 18));
    QCOMPARE(ReplaceMap(text, SamsungTextMap()), QByteArray("a}+").repeated(1 << 18));
}

QTEST_GUILESS_MAIN(TestHttpFunctions)
#include "tst_httpfunctions.moc"
