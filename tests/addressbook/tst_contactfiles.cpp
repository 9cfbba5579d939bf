// Contacts to and from other programs: vCard and CSV written byte for byte, and read from the forms the usual
// programs write.
#include "addressbook/contactfiles.h"
#include "base/cp1252.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QtTest>

Q_DECLARE_METATYPE(AgendaRows)

namespace {

AgendaRow contact(const char* name, const char* number, const char* info = "") {
    return Agenda::MakeRow(W(name), W(number), W(info));
}

} // namespace

class TestContactFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindByExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("vcf") << QStringLiteral("/tmp/a.vcf") << int(ContactFileKind::VCard);
        QTest::newRow("VCF") << QStringLiteral("A.VCF") << int(ContactFileKind::VCard);
        QTest::newRow("csv") << QStringLiteral("libro.Csv") << int(ContactFileKind::Csv);
        QTest::newRow("ini") << QStringLiteral("Agenda.ini") << int(ContactFileKind::Unknown);
        QTest::newRow("none") << QStringLiteral("vcf") << int(ContactFileKind::Unknown);
    }

    void kindByExtension() {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(ContactFileKindOf(path)), kind);
    }

    void vcardExport() {
        const AgendaRows rows{contact("Íñigo; el de Bilbao", "612345678", "Trabajo, móvil"), contact("Ana", "699")};
        QCOMPARE(ExportVCard(rows), QByteArray("BEGIN:VCARD\r\n"
                                               "VERSION:3.0\r\n"
                                               "FN:\xC3\x8D\xC3\xB1igo\\; el de Bilbao\r\n"
                                               "N:;\xC3\x8D\xC3\xB1igo\\; el de Bilbao;;;\r\n"
                                               "TEL;TYPE=CELL:612345678\r\n"
                                               "NOTE:Trabajo\\, m\xC3\xB3vil\r\n"
                                               "END:VCARD\r\n"
                                               "BEGIN:VCARD\r\n"
                                               "VERSION:3.0\r\n"
                                               "FN:Ana\r\n"
                                               "N:;Ana;;;\r\n"
                                               "TEL;TYPE=CELL:699\r\n"
                                               "END:VCARD\r\n"));
    }

    // Long lines are folded after 75 bytes, never inside a character.
    void vcardFolding() {
        const AgendaRows rows{contact("Ana", "1", QByteArray(100, char(0xE9)).constData())}; // 100 times "é"
        const QByteArray out = ExportVCard(rows);
        for (const QByteArray& line : out.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 and the CR
        QVERIFY(QString::fromUtf8(out).isValidUtf16());
        QVERIFY(!out.contains("\xC3\r\n"));
        QCOMPARE(ImportVCard(out).rows, rows);
    }

    void vcardImport_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<AgendaRows>("rows");
        QTest::addColumn<int>("skipped");
        QTest::newRow("FN, TEL, NOTE") << QByteArray(
                                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana Ruiz\r\nN:Ruiz;Ana;;;\r\n"
                                              "TEL:612345678\r\nNOTE:Prima\\, de Vigo\\nsegunda\r\nEND:VCARD\r\n")
                                       << AgendaRows{contact("Ana Ruiz", "612345678", "Prima, de Vigo segunda")} << 0;
        QTest::newRow("N only, put together")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Ruiz;Ana;María;Dra.;\nTEL:6\nEND:VCARD\n")
            << AgendaRows{contact("Dra. Ana María Ruiz", "6")} << 0;
        QTest::newRow("the mobile number first, blanks, dashes and the country code dropped")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Casa\r\nTEL;TYPE=HOME:91 555 12 34\r\n"
                          "TEL;TYPE=\"voice,cell\":+34 612-34-56.78\r\nEND:VCARD\r\n")
            << AgendaRows{contact("Casa", "612345678")} << 0;
        QTest::newRow("preferred over the first") << QByteArray("BEGIN:VCARD\r\nFN:X\r\nTEL;TYPE=WORK:1\r\n"
                                                                "TEL;TYPE=HOME,PREF:2\r\nEND:VCARD\r\n")
                                                  << AgendaRows{contact("X", "2")} << 0;
        QTest::newRow("vCard 4 telephone address")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Y\r\nTEL;VALUE=uri;TYPE=cell:tel:+34-600-000-000\r\n"
                          "END:VCARD\r\n")
            << AgendaRows{contact("Y", "600000000")} << 0;
        QTest::newRow("folded line, grouped property, lower case")
            << QByteArray("begin:vcard\r\nversion:3.0\r\nfn:Alba\r\n  Luz\r\nitem1.TEL:612\r\nEND:VCARD\r\n")
            << AgendaRows{contact("Alba Luz", "612")} << 0;
        QTest::newRow("older card, quoted-printable UTF-8 with a soft break")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jos=C3=A9 =\r\n"
                          "Ib=C3=A1=C3=B1ez\r\nTEL;CELL:612345678\r\nEND:VCARD\r\n")
            << AgendaRows{contact("José Ibáñez", "612345678")} << 0;
        QTest::newRow("Windows-1252 file") << QByteArray("BEGIN:VCARD\r\nFN:Nu\xF1o\r\nTEL:6\r\nEND:VCARD\r\n")
                                           << AgendaRows{contact("Nuño", "6")} << 0;
        QTest::newRow("characters outside the code page")
            << QByteArray("BEGIN:VCARD\r\nFN:\xE5\xBC\xA0 \xE2\x82\xAC\r\nTEL:6\r\nEND:VCARD\r\n")
            << AgendaRows{contact("? €", "6")} << 0;
        QTest::newRow("no telephone: skipped")
            << QByteArray("BEGIN:VCARD\r\nFN:Sin\r\nEMAIL:a@b.c\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Con\r\nTEL:7\r\n"
                          "END:VCARD\r\n")
            << AgendaRows{contact("Con", "7")} << 1;
        QTest::newRow("not a vCard") << QByteArray("hola\nadios") << AgendaRows() << 0;
        QTest::newRow("card never ended") << QByteArray("BEGIN:VCARD\r\nFN:A\r\nTEL:1\r\n") << AgendaRows() << 0;
    }

    void vcardImport() {
        QFETCH(QByteArray, file);
        QFETCH(AgendaRows, rows);
        QFETCH(int, skipped);
        const ContactImport got = ImportVCard(file);
        QCOMPARE(got.rows, rows);
        QCOMPARE(got.skipped, skipped);
    }

    void csvExport() {
        const AgendaRows rows{contact("Ruiz, Ana", "612345678", "dice \"hola\""), contact("Beto", "699"),
                              AgendaRow{"Solo", {}}};
        QCOMPARE(ExportCsv(rows), QByteArray("\xEF\xBB\xBFNombre,Tel\xC3\xA9"
                                             "fono,Inf. Adicional\r\n"
                                             "\"Ruiz, Ana\",612345678,\"dice \"\"hola\"\"\"\r\n"
                                             "Beto,699,\r\n"
                                             "Solo,,\r\n"));
    }

    // A text cell that a spreadsheet would run as a formula is written as text; numbers stay numbers.
    void csvExportKeepsFormulasFromRunning() {
        const AgendaRows rows{contact("=cmd|' /C calc'!A0", "+34600000001", "+SUM(1+1)"),
                              contact("-2+3", "612345678", "@SUM(1)"),
                              contact("=HYPERLINK(\"http://x\",\"y\")", "-1", "\tnota"), contact("Ana", "+", "a=b")};
        QCOMPARE(ExportCsv(rows), QByteArray("\xEF\xBB\xBFNombre,Tel\xC3\xA9"
                                             "fono,Inf. Adicional\r\n"
                                             "'=cmd|' /C calc'!A0,+34600000001,'+SUM(1+1)\r\n"
                                             "'-2+3,612345678,'@SUM(1)\r\n"
                                             "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'-1,'\tnota\r\n"
                                             "Ana,'+,a=b\r\n"));
        // The importer drops the mark; an apostrophe before anything else is the contact's own.
        AgendaRows back = rows;
        back.append(contact("'Tito", "699"));
        AgendaRows expected = back;
        // As the importer keeps any number and text: a Spanish mobile's nine digits, no dashes, no outer blanks.
        expected[0] = contact("=cmd|' /C calc'!A0", "600000001", "+SUM(1+1)");
        expected[2] = contact("=HYPERLINK(\"http://x\",\"y\")", "1", "nota");
        QCOMPARE(ImportCsv(ExportCsv(back)).rows, expected);
    }

    void csvImport_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<AgendaRows>("rows");
        QTest::addColumn<int>("skipped");
        QTest::newRow("our own export") << ExportCsv({contact("Ruiz, Ana", "612", "a \"b\"")})
                                        << AgendaRows{contact("Ruiz, Ana", "612", "a \"b\"")} << 0;
        QTest::newRow("no header: name, number, information")
            << QByteArray("Ana,612345678,prima\nBeto,699999999\n")
            << AgendaRows{contact("Ana", "612345678", "prima"), contact("Beto", "699999999")} << 0;
        QTest::newRow("semicolons, Spanish header in another order")
            << QByteArray("M\xF3vil;Nombre;Notas\r\n600 11 22 33;Nu\xF1o;\"uno; dos\"\r\n")
            << AgendaRows{contact("Nuño", "600112233", "uno; dos")} << 0;
        QTest::newRow("first and last name, the mobile before the other phone")
            << QByteArray("First Name,Last Name,Home Phone,Mobile Phone,Notes\r\nAna,Ruiz,915551234,612345678,\r\n"
                          "Beto,,915550000,,jefe\r\n")
            << AgendaRows{contact("Ana Ruiz", "612345678"), contact("Beto", "915550000", "jefe")} << 0;
        QTest::newRow("quoted line break") << QByteArray("Nombre,Tel\xC3\xA9"
                                                         "fono,Inf. Adicional\r\nAna,612,\"l\xC3\xadnea\r\notra\"\r\n")
                                           << AgendaRows{contact("Ana", "612", "línea otra")} << 0;
        QTest::newRow("tabs") << QByteArray("Name\tPhone\nAna\t612\n") << AgendaRows{contact("Ana", "612")} << 0;
        QTest::newRow("rows without a number are skipped") << QByteArray("Nombre,Tel\xC3\xA9"
                                                                         "fono\r\nAna,\r\nBeto,699\r\n,\r\n\r\n")
                                                           << AgendaRows{contact("Beto", "699")} << 2;
        QTest::newRow("empty file") << QByteArray() << AgendaRows() << 0;
        // A first line is a header only when every cell is a column name.
        QTest::newRow("no header, a header word in the first record")
            << QByteArray("Nota,612345678,casa\nBeto,699999999,nombre\n")
            << AgendaRows{contact("Nota", "612345678", "casa"), contact("Beto", "699999999", "nombre")} << 0;
        QTest::newRow("a header with columns this reader leaves")
            << QByteArray("Name,Given Name,Birthday,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value\r\n"
                          "Ana Ruiz,Ana,,* Home,ana@example.org,Mobile,+34 612 34 56 78\r\n")
            << AgendaRows{contact("Ana Ruiz", "612345678")} << 0;
        // Numbers as the recipient field completes them: a Spanish mobile keeps its nine digits.
        QTest::newRow("numbers") << QByteArray(
                                        "Nombre,Tel\xC3\xA9"
                                        "fono\r\nA,+34 612 345 678\r\nB,0034-612.345.679\r\nC,(+34) 912 345 678\r\n"
                                        "D,+33 6 12 34 56 78\r\nE,+34 612 345 67\r\nF,612 34 56 78\r\n")
                                 << AgendaRows{contact("A", "612345678"),    contact("B", "612345679"),
                                               contact("C", "+34912345678"), contact("D", "+33612345678"),
                                               contact("E", "+3461234567"),  contact("F", "612345678")}
                                 << 0;
    }

    void csvImport() {
        QFETCH(QByteArray, file);
        QFETCH(AgendaRows, rows);
        QFETCH(int, skipped);
        const ContactImport got = ImportCsv(file);
        QCOMPARE(got.rows, rows);
        QCOMPARE(got.skipped, skipped);
    }

    // Out and in again: every contact with a number comes back as it was.
    void roundTripThroughFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("vCard") << QStringLiteral("contactos.vcf");
        QTest::newRow("CSV") << QStringLiteral("contactos.csv");
    }

    void roundTripThroughFiles() {
        QFETCH(QString, name);
        const AgendaRows rows{contact("Ana; Ruiz, \\ la \"prima\"", "+33612345678", "€ y ñ"), contact("", "6"),
                              contact("Beto", "699", "")};
        TempDataDir dir;
        QVERIFY(ExportContacts(dir.file(name), rows));
        QCOMPARE(QFileInfo(dir.file(name)).permissions() & 0x0077, QFileDevice::Permissions());
        ContactImport back;
        QVERIFY(ImportContacts(dir.file(name), back));
        QCOMPARE(back.rows, rows);
        QVERIFY(!ExportContacts(dir.file(QStringLiteral("contactos.txt")), rows));
        QVERIFY(!ImportContacts(dir.file(QStringLiteral("no.vcf")), back));
    }
};

QTEST_GUILESS_MAIN(TestContactFiles)
#include "tst_contactfiles.moc"
