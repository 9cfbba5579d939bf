// The address book file: byte layouts from hand-made bytes, round trips, the failure paths, damaged and
// truncated books, the start-up load with the older formats and the exit save through the session.
#include "addressbook/agendafile.h"
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "scriptedfrontend.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray le32(qint32 v) {
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

QByteArray text(const QByteArray& t) {
    return le32(qint32(t.size())) + t;
}

const QByteArray kPlainHeader = QByteArray("000\x00", 4) + le32(0);
const QByteArray kEncryptedHeader = QByteArray::fromHex("3030300116000000");

AgendaRow row(const QByteArray& name, const QList<QByteArray>& subTexts) {
    return AgendaRow{name, subTexts};
}

// Readable and writable by its owner, by nobody else.
bool ownerOnly(const QString& path) {
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && (p & 0x00FF) == 0;
}

// Rows a failed read must leave in place.
const AgendaRows kSentinel{row("Sigue", {"600000000", "aqui"})};

AgendaRows sampleBook() {
    return {row("Ana", {"612345678", ""}), row(W("Íñigo"), {"699999999", W("Bilbao, móvil")}), row("", {"", ""}),
            row("Viejo", {"655555555"}), row("Tres", {"1", "2", "3"})};
}

// As the window lists it: by name.
AgendaRows sortedSample() {
    AgendaRows rows = sampleBook();
    Agenda::SortByName(rows);
    return rows;
}

QByteArray olderEnciphered(const QByteArray& lines, const QByteArray& password) {
    return Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey()) +
           Criptografia::EncryptBytes(LegacyCheckWord() + lines, password);
}

} // namespace

Q_DECLARE_METATYPE(AgendaRows)

class TestAgendaFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // ---- Layout -------------------------------------------------------------------------------------------------

    void plainLayout_data() {
        QTest::addColumn<AgendaRows>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty book: 12 bytes") << AgendaRows() << QByteArray::fromHex("303030000000000000000000");
        QTest::newRow("empty information is a second sub-text of length 0")
            << AgendaRows{Agenda::MakeRow("Ana", "612345678", "")}
            << kPlainHeader + le32(1) + le32(2) + text("Ana") + text("612345678") + le32(0);
        QTest::newRow("older row: one sub-text") << AgendaRows{row("Casa", {"600111222"})}
                                                 << kPlainHeader + le32(1) + le32(1) + text("Casa") + text("600111222");
        QTest::newRow("Windows-1252 bytes, any number of sub-texts")
            << AgendaRows{row(W("Íñigo"), {"1", "2", "3"}), row("", {})}
            << kPlainHeader + le32(2) + le32(3) + text("\xCD\xF1igo") + text("1") + text("2") + text("3") + le32(0) +
                   text("");
    }

    void plainLayout() {
        QFETCH(AgendaRows, rows);
        QFETCH(QByteArray, bytes);
        QCOMPARE(GuardarAgenda(rows, false, "clave"), bytes);
        AgendaRows read = kSentinel;
        bool encrypted = true;
        QCOMPARE(LeerAgenda(bytes, "clave", AskAgendaKey(), read, &encrypted), AgendaRead::Ok);
        QCOMPARE(read, rows);
        QVERIFY(!encrypted);
    }

    void encryptedLayout() {
        // Empty: the 8 plain header bytes and 26 enciphered ones (validation text and count, as one text).
        const QByteArray empty = GuardarAgenda({}, true, "clave");
        QCOMPARE(empty.size(), 34);
        QCOMPARE(empty.left(8), kEncryptedHeader);
        QCOMPARE(empty.mid(8), Criptografia::EncryptBytes(AddressBookValidationText() + le32(0), "clave"));

        const AgendaRows rows{Agenda::MakeRow("Ana", "612345678", "casa")};
        const QByteArray body =
            AddressBookValidationText() + le32(1) + le32(2) + text("Ana") + text("612345678") + text("casa");
        QCOMPARE(GuardarAgenda(rows, true, "clave"), kEncryptedHeader + Criptografia::EncryptBytes(body, "clave"));
        // Nothing of the contact shows in the file.
        QVERIFY(!GuardarAgenda(rows, true, "clave").contains("612345678"));
    }

    void roundTrip_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("plain") << false << QByteArray("Sinclav");
        QTest::newRow("encrypted, program password") << true << QByteArray("secreto1");
        QTest::newRow("encrypted, no password") << true << NoPasswordKey();
    }

    void roundTrip() {
        QFETCH(bool, encrypted);
        QFETCH(QByteArray, key);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        QVERIFY(GuardarAgenda(path, sampleBook(), encrypted, key));
        QVERIFY(ownerOnly(path));
        AgendaRows read;
        bool wasEncrypted = !encrypted;
        QCOMPARE(LeerAgenda(path, key, AskAgendaKey(), read, &wasEncrypted), AgendaRead::Ok);
        QCOMPARE(read, sampleBook());
        QCOMPARE(wasEncrypted, encrypted);
    }

    // A text ends at its first zero byte; bytes after the last row are left alone.
    void handMadeBook() {
        const QByteArray bytes = kPlainHeader + le32(1) + le32(2) + text(QByteArray("Ana\0oculto", 10)) +
                                 text("612345678") + text("") + "resto";
        AgendaRows read;
        QCOMPARE(LeerAgenda(bytes, "k", AskAgendaKey(), read), AgendaRead::Ok);
        QCOMPARE(read, (AgendaRows{row("Ana", {"612345678", ""})}));
    }

    void missingFile() {
        TempDataDir dir;
        AgendaRows read = kSentinel;
        QCOMPARE(LeerAgenda(dir.file(QStringLiteral("no.ini")), "k", AskAgendaKey(), read), AgendaRead::Missing);
        QCOMPARE(read, kSentinel);
    }

    // ---- Failures ---------------------------------------------------------------------------------------------------

    void notABook_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("other magic") << QByteArray::fromHex("303031000000000000000000");
        QTest::newRow("text lines") << QByteArray("Ana--->612345678\r\n");
        QTest::newRow("magic only") << QByteArray("000");
        QTest::newRow("header cut") << QByteArray::fromHex("30303000000000");
        QTest::newRow("negative count") << kPlainHeader + le32(-1);
        QTest::newRow("count past the end") << kPlainHeader + le32(0x7FFFFFFF) + le32(0) + text("");
        QTest::newRow("negative sub-text count") << kPlainHeader + le32(1) + le32(-2) + text("Ana");
        QTest::newRow("sub-text count past the end") << kPlainHeader + le32(1) + le32(1000000) + text("Ana");
        QTest::newRow("negative length") << kPlainHeader + le32(1) + le32(0) + le32(-5) + "Ana";
        QTest::newRow("length past the end") << kPlainHeader + le32(1) + le32(0) + le32(4) + "Ana";
        // With any other validation length any key would pass.
        QTest::newRow("encrypted, validation length 0")
            << QByteArray::fromHex("3030300100000000") + Criptografia::EncryptBytes(le32(0), "k");
        QTest::newRow("encrypted, validation length 21")
            << QByteArray::fromHex("3030300115000000") +
                   Criptografia::EncryptBytes(AddressBookValidationText() + le32(0), "k");
        QTest::newRow("encrypted, too short for the validation text")
            << kEncryptedHeader + Criptografia::EncryptBytes(AddressBookValidationText(), "k");
        QTest::newRow("encrypted, right key, damaged body")
            << kEncryptedHeader + Criptografia::EncryptBytes(AddressBookValidationText() + le32(3) + le32(0), "k");
    }

    void notABook() {
        QFETCH(QByteArray, bytes);
        AgendaRows read = kSentinel;
        bool encrypted = true;
        int asked = 0;
        const AskAgendaKey ask = [&asked] {
            ++asked;
            return QByteArray("k");
        };
        QCOMPARE(LeerAgenda(bytes, "k", ask, read, &encrypted), AgendaRead::Format);
        QCOMPARE(read, kSentinel);
        QVERIFY(encrypted);
        QCOMPARE(asked, 0);
    }

    void passwords_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QList<QByteArray>>("answers"); // empty: not interactive; "<cancel>" cancels
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("read");
        QTest::newRow("the program password opens it, nothing asked")
            << QByteArray("otra1") << QList<QByteArray>{"x"} << 0 << true;
        QTest::newRow("asked once, right answer") << NoPasswordKey() << QList<QByteArray>{"otra1"} << 1 << true;
        QTest::newRow("asked once, wrong answer") << NoPasswordKey() << QList<QByteArray>{"mala"} << 1 << false;
        QTest::newRow("asked once, cancelled") << NoPasswordKey() << QList<QByteArray>{"<cancel>"} << 1 << false;
        QTest::newRow("not interactive: no question") << NoPasswordKey() << QList<QByteArray>() << 0 << false;
    }

    void passwords() {
        QFETCH(QByteArray, key);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(int, asked);
        QFETCH(bool, read);
        const QByteArray bytes = GuardarAgenda(sampleBook(), true, "otra1");
        int questions = 0;
        AskAgendaKey ask;
        if (!answers.isEmpty()) {
            ask = [&] {
                const QByteArray a = answers.at(questions++);
                return a == "<cancel>" ? QByteArray() : a;
            };
        }
        AgendaRows rows = kSentinel;
        QCOMPARE(LeerAgenda(bytes, key, ask, rows), read ? AgendaRead::Ok : AgendaRead::Password);
        QCOMPARE(questions, asked);
        QCOMPARE(rows, read ? sampleBook() : kSentinel);
    }

    // A cancelled question tries the empty key, as the older program did.
    void cancelledTriesTheEmptyKey() {
        const QByteArray bytes = GuardarAgenda(sampleBook(), true, QByteArray());
        AgendaRows rows;
        QCOMPARE(LeerAgenda(
                     bytes, "clave", [] { return QByteArray(); }, rows),
                 AgendaRead::Ok);
        QCOMPARE(rows, sampleBook());
    }

    // Every proper prefix of a book fails cleanly, whatever key is offered, and leaves the rows alone.
    void truncatedAtEveryOffset_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }

    void truncatedAtEveryOffset() {
        QFETCH(bool, encrypted);
        const QByteArray whole = GuardarAgenda(sampleBook(), encrypted, "clave");
        for (qsizetype n = 0; n < whole.size(); ++n) {
            AgendaRows rows = kSentinel;
            const AgendaRead r = LeerAgenda(
                whole.left(n), "clave", [] { return QByteArray("clave"); }, rows);
            QVERIFY2(r == AgendaRead::Format || r == AgendaRead::Password, qPrintable(QString::number(n)));
            QVERIFY2(rows == kSentinel, qPrintable(QString::number(n)));
        }
    }

    // Random damage never crashes and never gives a partial list.
    void damagedBytes() {
        QRandomGenerator rng(15);
        const QByteArray whole = GuardarAgenda(sampleBook(), false, "clave");
        for (int i = 0; i < 2000; ++i) {
            QByteArray bytes = whole;
            for (int k = 0; k < 3; ++k)
                bytes[8 + rng.bounded(int(bytes.size() - 8))] = char(rng.bounded(256));
            AgendaRows rows = kSentinel;
            if (LeerAgenda(bytes, "clave", AskAgendaKey(), rows) != AgendaRead::Ok)
                QCOMPARE(rows, kSentinel);
        }
    }

    // ---- Start-up load ----------------------------------------------------------------------------------------------

    void olderText_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<AgendaRows>("rows");
        QTest::newRow("two lines") << QByteArray("Casa--->612345678\r\nTrabajo--->699999999\r\n")
                                   << AgendaRows{row("Casa", {"612345678"}), row("Trabajo", {"699999999"})};
        QTest::newRow("CR, LF and a last line without end")
            << QByteArray("A--->1\rB--->2\nC--->3") << AgendaRows{row("A", {"1"}), row("B", {"2"}), row("C", {"3"})};
        QTest::newRow("no arrow: the number from the fourth character")
            << QByteArray("xx 655111222\r\n") << AgendaRows{row("", {"655111222"})};
        QTest::newRow("the first arrow splits") << QByteArray("a--->b--->c") << AgendaRows{row("a", {"b--->c"})};
        QTest::newRow("an empty line is an empty contact")
            << QByteArray("A--->1\r\n\r\nB--->2") << AgendaRows{row("A", {"1"}), row("", {""}), row("B", {"2"})};
        QTest::newRow("empty file") << QByteArray() << AgendaRows();
    }

    void olderText() {
        QFETCH(QByteArray, content);
        QFETCH(AgendaRows, rows);
        const AgendaAtStart start = LoadAgendaAtStart(content, NoPasswordKey());
        QCOMPARE(start.rows, rows);
        QVERIFY(!start.encrypted);
        QVERIFY(!start.keep);
    }

    void atStart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<AgendaRows>("rows");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("keep");
        const AgendaRows two{row("Casa", {"612345678"}), row("Trabajo", {"699999999"})};
        const QByteArray lines("Casa--->612345678\r\nTrabajo--->699999999\r\n");
        QTest::newRow("plain book") << GuardarAgenda(sampleBook(), false, "x") << QByteArray("secreto1") << sampleBook()
                                    << false << false;
        QTest::newRow("encrypted book, no password")
            << GuardarAgenda(sampleBook(), true, NoPasswordKey()) << NoPasswordKey() << sampleBook() << true << false;
        QTest::newRow("encrypted book, program password")
            << GuardarAgenda(sampleBook(), true, "secreto1") << QByteArray("secreto1") << sampleBook() << true << false;
        QTest::newRow("older enciphered kind")
            << olderEnciphered(lines, "secreto1") << QByteArray("secreto1") << two << true << false;
        QTest::newRow("older enciphered kind, no password")
            << olderEnciphered(lines, NoPasswordKey()) << NoPasswordKey() << two << true << false;
        // Books that do not open are neither taken for text lines nor overwritten.
        QTest::newRow("encrypted book, another password")
            << GuardarAgenda(sampleBook(), true, "otra1") << QByteArray("secreto1") << AgendaRows() << true << true;
        QTest::newRow("damaged book") << GuardarAgenda(sampleBook(), false, "x").left(30) << NoPasswordKey()
                                      << AgendaRows() << false << true;
        QTest::newRow("older enciphered kind, another password")
            << olderEnciphered(lines, "otra1") << QByteArray("secreto1") << AgendaRows() << true << true;
    }

    void atStart() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, password);
        QFETCH(AgendaRows, rows);
        QFETCH(bool, encrypted);
        QFETCH(bool, keep);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        QVERIFY(writeFile(path, content));
        const AgendaAtStart start = LoadAgendaAtStart(path, password);
        QCOMPARE(start.rows, rows);
        QCOMPARE(start.encrypted, encrypted);
        QCOMPARE(start.keep, keep);
    }

    void missingOrUnreadableAtStart() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        AgendaAtStart start = LoadAgendaAtStart(path, NoPasswordKey());
        QVERIFY(start.rows.isEmpty() && !start.keep && !start.encrypted);
        // A folder in its place cannot be read: it is not to be replaced.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Agenda.ini")));
        start = LoadAgendaAtStart(path, NoPasswordKey());
        QVERIFY(start.rows.isEmpty() && start.keep);
    }

    // ---- Through the session ------------------------------------------------------------------------------------

    // The start-up load sorts the book by name, rebuilds the contact list and brings the option back; the exit save
    // writes the book again in the binary format, enciphered when the option is on, with the password of the moment.
    void sessionLoadAndSave_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("older text lines") << QByteArray("Zoe--->699999999\r\nana--->612345678\r\n") << false;
        QTest::newRow("plain book") << GuardarAgenda({row("Zoe", {"699999999"}), row("ana", {"612345678"})}, false, "")
                                    << false;
        QTest::newRow("encrypted book") << GuardarAgenda({row("Zoe", {"699999999"}), row("ana", {"612345678"})}, true,
                                                         NoPasswordKey())
                                        << true;
        QTest::newRow("older enciphered kind")
            << olderEnciphered("Zoe--->699999999\r\nana--->612345678\r\n", NoPasswordKey()) << true;
    }

    void sessionLoadAndSave() {
        QFETCH(QByteArray, content);
        QFETCH(bool, encrypted);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        QVERIFY(writeFile(path, content));
        ScriptedFrontend fe;
        SmsEngine engine(fe, AllGateways());
        Session session(dir.path(), engine);
        QVERIFY(!session.begin());
        session.load(QSize(1024, 768), QSize(415, 154));
        const AgendaRows sorted{row("ana", {"612345678"}), row("Zoe", {"699999999"})};
        QCOMPARE(engine.profile().agenda, sorted);
        QCOMPARE(engine.profile().encryptAgenda, encrypted);
        QCOMPARE(engine.profile().contacts.size(), 2);
        QCOMPARE(engine.profile().contacts.at(0).Name, QByteArray("ana"));
        QCOMPARE(engine.profile().contacts.at(0).Number, QByteArray("612345678"));

        session.protection().ProgramPassword = "nueva1"; // changed while the program ran
        QVERIFY(session.save().isEmpty());
        AgendaRows saved;
        bool wasEncrypted = false;
        QCOMPARE(LeerAgenda(path, "nueva1", AskAgendaKey(), saved, &wasEncrypted), AgendaRead::Ok);
        QCOMPARE(saved, sorted);
        QCOMPARE(wasEncrypted, encrypted);
        QVERIFY(ownerOnly(path));
    }

    // A book that did not open at start stays as it is at exit, until the user opens it with its password.
    void keptBookIsNotOverwritten() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        const QByteArray content = GuardarAgenda(sampleBook(), true, "otra1");
        QVERIFY(writeFile(path, content));
        ScriptedFrontend fe;
        SmsEngine engine(fe, AllGateways());
        Session session(dir.path(), engine);
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        QVERIFY(session.agendaKept());
        QVERIFY(engine.profile().agenda.isEmpty());
        QVERIFY(engine.profile().encryptAgenda); // it was enciphered, and will be again
        engine.profile().agenda.append(Agenda::MakeRow("Nuevo", "600000000", ""));
        QVERIFY(session.save().isEmpty());
        QVERIFY(!session.saveAgenda());
        QCOMPARE(readFile(path), content);

        // Another book opened from the window does not lift it.
        const QString other = dir.file(QStringLiteral("otra.ini"));
        QVERIFY(GuardarAgenda(other, {Agenda::MakeRow("Otro", "611111111", "")}, false, ""));
        QVERIFY(session.LeerAgenda(other, true));
        QVERIFY(session.agendaKept());
        // The book itself, opened with its password, does.
        fe.passwords << "otra1";
        QVERIFY(session.LeerAgenda(path, true));
        QVERIFY(!session.agendaKept());
        QCOMPARE(engine.profile().agenda.size(), sampleBook().size());
        QVERIFY(session.save().isEmpty());
        bool wasEncrypted = false;
        AgendaRows saved;
        QCOMPARE(LeerAgenda(path, NoPasswordKey(), AskAgendaKey(), saved, &wasEncrypted), AgendaRead::Ok);
        QCOMPARE(saved, sortedSample());
        QVERIFY(wasEncrypted);
    }

    void sessionReportsAnUnwritableBook() {
        TempDataDir dir;
        ScriptedFrontend fe;
        SmsEngine engine(fe, AllGateways());
        Session session(dir.path(), engine);
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        const QString inMissingFolder = dir.file(QStringLiteral("no/hay/libro.ini"));
        QVERIFY(!session.GuardarAgenda(inMissingFolder));
        QCOMPARE(fe.boxes.size(), 1);
        QCOMPARE(fe.boxes.at(0).icon, Frontend::Icon::Error);
        QVERIFY(fe.boxes.at(0).text.startsWith("No se puede crear el archivo \""));
        // The data folder replaced by a file: the exit save names the book.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Agenda.ini")));
        QVERIFY(session.save().contains(QStringLiteral("Agenda.ini")));
    }

    // The interactive read: one password question, and the messages of each failure.
    void sessionInteractiveRead_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("passwords");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("another format") << QByteArray("hola") << QList<QByteArray>() << false
                                        << QByteArray("Formato de fichero de agenda no reconocido")
                                        << QByteArray("Tarvelo") << int(Frontend::Icon::None);
        QTest::newRow("wrong password") << GuardarAgenda(sampleBook(), true, "otra1") << QList<QByteArray>{"mala"}
                                        << false << W("La contraseña no es válida") << QByteArray("Error")
                                        << int(Frontend::Icon::Error);
        QTest::newRow("cancelled") << GuardarAgenda(sampleBook(), true, "otra1") << QList<QByteArray>() << false
                                   << W("La contraseña no es válida") << QByteArray("Error")
                                   << int(Frontend::Icon::Error);
        QTest::newRow("right password") << GuardarAgenda(sampleBook(), true, "otra1") << QList<QByteArray>{"otra1"}
                                        << true << QByteArray() << QByteArray() << 0;
    }

    void sessionInteractiveRead() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, passwords);
        QFETCH(bool, read);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, caption);
        QFETCH(int, icon);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("libro.ini"));
        QVERIFY(writeFile(path, content));
        ScriptedFrontend fe;
        fe.passwords = passwords;
        SmsEngine engine(fe, AllGateways());
        Session session(dir.path(), engine);
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        engine.profile().agenda = kSentinel;
        QCOMPARE(session.LeerAgenda(path, true), read);
        QCOMPARE(engine.profile().agenda, read ? sortedSample() : kSentinel);
        if (read) {
            QVERIFY(fe.boxes.isEmpty());
        } else {
            QCOMPARE(fe.boxes.size(), 1);
            QCOMPARE(fe.boxes.at(0).text, message);
            QCOMPARE(fe.boxes.at(0).caption, caption);
            QCOMPARE(int(fe.boxes.at(0).icon), icon);
        }
        const bool enciphered = content.startsWith(kEncryptedHeader);
        QCOMPARE(fe.passwordBoxes.size(), enciphered ? 1 : 0);
        if (enciphered) {
            QCOMPARE(fe.passwordBoxes.at(0).caption, W("Contraseña requerida"));
            QCOMPARE(fe.passwordBoxes.at(0).text,
                     W("Esta agenda se guardó usando encriptación con contraseña. Escribe la contraseña."));
        }
        // The typed key served this file only.
        QCOMPARE(session.protection().ProgramPassword, NoPasswordKey());
    }
};

QTEST_GUILESS_MAIN(TestAgendaFile)
#include "tst_agendafile.moc"
