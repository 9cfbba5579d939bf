// The groups file: the address book's format with one row per group, the names that make it damaged, and how the
// session reads it at start and writes it at exit beside the book.
#include "addressbook/agendafile.h"
#include "addressbook/groups.h"
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "protection/buildconstants.h"
#include "scriptedfrontend.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// Groups a failed read must leave in place.
const GroupList kSentinel{Group{"Sigue", {"600000000"}}};

GroupList sample() {
    return {Group{"Amigos", {"Ana", "612345678", "+34699111222"}}, Group{W("Señores Pérez"), {W("Íñigo")}},
            Group{"Vacio", {}}};
}

// Readable and writable by its owner, by nobody else.
bool ownerOnly(const QString& path) {
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && (p & 0x00FF) == 0;
}

// A session on the folder, loaded as at start.
struct Run {
    ScriptedFrontend fe;
    SmsEngine engine{fe, AllGateways()};
    Session session;

    explicit Run(const QString& dir) : session(dir, engine) {
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
    }
    Profile& profile() { return engine.profile(); }
};

} // namespace

Q_DECLARE_METATYPE(GroupList)

class TestGroups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // ---- The file ---------------------------------------------------------------------------------------------------

    // Byte for byte the book's format: a file written by the book's own writer reads as groups, and groups are
    // written as that writer writes their rows.
    void bookFormat_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("enciphered") << true;
    }

    void bookFormat() {
        QFETCH(bool, encrypted);
        const AgendaRows rows{AgendaRow{"Amigos", {"Ana", "612345678"}}, AgendaRow{"Solo", {}}};
        const QByteArray bytes = GuardarAgenda(rows, encrypted, "clave1");
        QCOMPARE(GuardarGrupos({Group{"Amigos", {"Ana", "612345678"}}, Group{"Solo", {}}}, encrypted, "clave1"), bytes);
        GroupList read = kSentinel;
        QCOMPARE(LeerGrupos(bytes, "clave1", read), AgendaRead::Ok);
        QCOMPARE(read, (GroupList{Group{"Amigos", {"Ana", "612345678"}}, Group{"Solo", {}}}));
        // Enciphered, nothing of a member shows.
        QCOMPARE(bytes.contains("612345678"), !encrypted);
    }

    void roundTrip_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("plain") << false << QByteArray("secreto1");
        QTest::newRow("enciphered, program password") << true << QByteArray("secreto1");
        QTest::newRow("enciphered, no password") << true << NoPasswordKey();
    }

    void roundTrip() {
        QFETCH(bool, encrypted);
        QFETCH(QByteArray, key);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Grupos.ini"));
        QVERIFY(GuardarGrupos(path, sample(), encrypted, key));
        QVERIFY(ownerOnly(path));
        GroupList read;
        QCOMPARE(LeerGrupos(path, key, read), AgendaRead::Ok);
        QCOMPARE(read, sample());
        // Under another key it does not open, and nothing is taken from it.
        read = kSentinel;
        QCOMPARE(LeerGrupos(path, "otra1", read), encrypted ? AgendaRead::Password : AgendaRead::Ok);
        if (encrypted)
            QCOMPARE(read, kSentinel);
        read = kSentinel;
        QCOMPARE(LeerGrupos(dir.file(QStringLiteral("no.ini")), key, read), AgendaRead::Missing);
        QCOMPARE(read, kSentinel);
    }

    // Names tell groups apart by the letters A-Z in any case: an empty name or one given twice is a damaged file.
    void names_data() {
        QTest::addColumn<AgendaRows>("rows");
        QTest::addColumn<bool>("ok");
        QTest::newRow("repeated") << AgendaRows{{"Amigos", {}}, {"Amigos", {"1"}}} << false;
        QTest::newRow("repeated in another case")
            << AgendaRows{{"amigos", {}}, {"Trabajo", {}}, {"AMIGOS", {}}} << false;
        QTest::newRow("empty") << AgendaRows{{"Amigos", {}}, {"", {"1"}}} << false;
        QTest::newRow("cut at a zero byte into a repeat")
            << AgendaRows{{"Amigos", {}}, {QByteArray("Amigos\0b", 8), {}}} << false;
        // Only A-Z fold: accented letters in another case are other names.
        QTest::newRow("accented letters in another case") << AgendaRows{{W("Ñu"), {}}, {W("ñu"), {}}} << true;
        QTest::newRow("same members, other names") << AgendaRows{{"A", {"1"}}, {"B", {"1"}}} << true;
    }

    void names() {
        QFETCH(AgendaRows, rows);
        QFETCH(bool, ok);
        GroupList read = kSentinel;
        QCOMPARE(LeerGrupos(GuardarAgenda(rows, false, ""), "", read), ok ? AgendaRead::Ok : AgendaRead::Format);
        QCOMPARE(read.size(), ok ? rows.size() : kSentinel.size());
    }

    // Every cut of a file fails whole, whatever key is offered.
    void truncated_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("enciphered") << true;
    }

    void truncated() {
        QFETCH(bool, encrypted);
        const QByteArray whole = GuardarGrupos(sample(), encrypted, "clave1");
        for (qsizetype n = 0; n < whole.size(); ++n) {
            GroupList read = kSentinel;
            const AgendaRead r = LeerGrupos(whole.left(n), "clave1", read);
            QVERIFY2(r == AgendaRead::Format || r == AgendaRead::Password, qPrintable(QString::number(n)));
            QVERIFY2(read == kSentinel, qPrintable(QString::number(n)));
        }
    }

    void lookups() {
        const GroupList groups{Group{"Amigos", {}}, Group{W("Señores"), {}}};
        QCOMPARE(Groups::Find(groups, "AMIGOS"), 0);
        QCOMPARE(Groups::Find(groups, W("SEñORES")), 1);
        QCOMPARE(Groups::Find(groups, W("SEÑORES")), -1);
        QCOMPARE(Groups::Find(groups, "Amigo"), -1);
        QVERIFY(Groups::SameName("ana", "ANA"));
        QVERIFY(!Groups::SameName("ana", "ana "));
        QVERIFY(Groups::UsableName(W("Familia Pérez (casa)")));
        for (const QByteArray& bad : {QByteArray(), QByteArray("a;b"), QByteArray("a,b")})
            QVERIFY2(!Groups::UsableName(bad), bad.constData());
        // Sorted as the book is: by the locale's collation, accents beside their letters.
        GroupList sorted{Group{"zeta", {}}, Group{W("Álvaro"), {}}, Group{"beta", {}}, Group{"Alba", {}}};
        Groups::SortByName(sorted);
        QCOMPARE(sorted, (GroupList{Group{"Alba", {}}, Group{W("Álvaro"), {}}, Group{"beta", {}}, Group{"zeta", {}}}));
    }

    // ---- Through the session ----------------------------------------------------------------------------------------

    // Read at start with the program password, sorted; written at exit beside the book, whose bytes are those it
    // has without groups.
    void loadAndSave() {
        TempDataDir dir;
        const AgendaRows book{Agenda::MakeRow("Ana", "612345678", "")};
        const QString agenda = dir.file(QStringLiteral("Agenda.ini"));
        const QString groups = dir.file(QStringLiteral("Grupos.ini"));
        QVERIFY(GuardarAgenda(agenda, book, true, NoPasswordKey()));
        QVERIFY(GuardarGrupos(groups, {Group{"Zeta", {"Ana"}}, Group{"alfa", {"600"}}}, true, NoPasswordKey()));
        {
            Run run(dir.path());
            QVERIFY(!run.session.groupsKept());
            QVERIFY(run.session.groupsMessage().isEmpty());
            QCOMPARE(run.profile().groups, (GroupList{Group{"alfa", {"600"}}, Group{"Zeta", {"Ana"}}}));
            run.profile().groups[0].members << "Ana";
            QVERIFY(run.session.save().isEmpty());
        }
        QCOMPARE(readFile(agenda), GuardarAgenda(book, true, NoPasswordKey()));
        QCOMPARE(readFile(groups),
                 GuardarGrupos({Group{"alfa", {"600", "Ana"}}, Group{"Zeta", {"Ana"}}}, true, NoPasswordKey()));
        QVERIFY(ownerOnly(groups));
    }

    // A folder that never had groups gets no file; the tool's save writes only what changed.
    void writtenOnlyWhenThere_data() {
        QTest::addColumn<int>("when");
        QTest::newRow("window: always") << int(Session::SaveWhen::Always);
        QTest::newRow("tool: when changed") << int(Session::SaveWhen::Changed);
    }

    void writtenOnlyWhenThere() {
        QFETCH(int, when);
        TempDataDir dir;
        const QString groups = dir.file(QStringLiteral("Grupos.ini"));
        {
            Run run(dir.path());
            QVERIFY(run.session.save(Session::SaveWhen(when)).isEmpty());
        }
        QVERIFY(!QFileInfo::exists(groups));
        // A file with no groups left is written, not left behind with the old ones.
        QVERIFY(GuardarGrupos(groups, {Group{"Amigos", {"1"}}}, false, ""));
        {
            Run run(dir.path());
            run.profile().groups.clear();
            QVERIFY(run.session.save(Session::SaveWhen(when)).isEmpty());
        }
        QCOMPARE(readFile(groups), GuardarGrupos({}, false, ""));
        // Unchanged, the tool leaves the file's bytes as they are.
        QVERIFY(writeFile(groups, GuardarGrupos({Group{"Amigos", {"1"}}}, false, "") + "resto"));
        {
            Run run(dir.path());
            QVERIFY(run.session.save(Session::SaveWhen(when)).isEmpty());
        }
        QCOMPARE(readFile(groups).endsWith("resto"), when == int(Session::SaveWhen::Changed));
    }

    // A groups file that does not open is kept byte for byte at exit, whatever the run did, and the user is told.
    void unreadableFileKept_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << GuardarGrupos(sample(), false, "").left(30)
                                 << QStringLiteral("está dañado o no es un archivo de grupos");
        QTest::newRow("repeated name") << GuardarAgenda({{"Amigos", {}}, {"amigos", {}}}, false, "")
                                       << QStringLiteral("está dañado o no es un archivo de grupos");
        QTest::newRow("another password")
            << GuardarGrupos(sample(), true, "otra1") << QStringLiteral("está encriptado con otra contraseña");
        QTest::newRow("not readable: a folder") << QByteArray() << QString();
    }

    void unreadableFileKept() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Grupos.ini"));
        if (reason.isEmpty())
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Grupos.ini")));
        else
            QVERIFY(writeFile(path, content));
        Run run(dir.path());
        QVERIFY(run.session.groupsKept());
        QVERIFY(run.profile().groups.isEmpty());
        const QString shown = QDir::toNativeSeparators(path);
        const QString message = reason.isEmpty()
                                    ? QStringLiteral("No se puede leer el archivo %1.").arg(shown)
                                    : QStringLiteral("No se puede leer el archivo %1: %2.").arg(shown, reason);
        QCOMPARE(run.session.groupsMessage(),
                 message +
                     QStringLiteral(" Se deja como está y los grupos no se pueden cambiar hasta que se pueda leer."));
        run.profile().groups.append(Group{"Nuevo", {"1"}});
        run.profile().encryptAgenda = !run.profile().encryptAgenda;
        QVERIFY(run.session.save().isEmpty());
        QVERIFY(!run.session.saveGroups());
        if (reason.isEmpty())
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(readFile(path), content);
        // Nothing is said through the engine: the window and the tool tell it once, at start.
        QVERIFY(run.fe.boxes.isEmpty());
    }

    // "Encriptar agenda" decides at the next save, with the password of the moment; the tool's save too.
    void followEncryption_data() {
        QTest::addColumn<bool>("from");
        QTest::addColumn<int>("when");
        QTest::newRow("plain to enciphered, window") << false << int(Session::SaveWhen::Always);
        QTest::newRow("enciphered to plain, window") << true << int(Session::SaveWhen::Always);
        QTest::newRow("plain to enciphered, tool") << false << int(Session::SaveWhen::Changed);
        QTest::newRow("enciphered to plain, tool") << true << int(Session::SaveWhen::Changed);
    }

    void followEncryption() {
        QFETCH(bool, from);
        QFETCH(int, when);
        TempDataDir dir;
        const AgendaRows book{Agenda::MakeRow("Ana", "612345678", "")};
        const QString path = dir.file(QStringLiteral("Grupos.ini"));
        QVERIFY(GuardarAgenda(dir.file(QStringLiteral("Agenda.ini")), book, from, NoPasswordKey()));
        QVERIFY(GuardarGrupos(path, sample(), from, NoPasswordKey()));
        {
            Run run(dir.path());
            QCOMPARE(run.profile().encryptAgenda, from);
            run.profile().encryptAgenda = !from;
            if (when == int(Session::SaveWhen::Always))
                run.session.protection().ProgramPassword = "nueva1"; // changed in the administration window
            QVERIFY(run.session.save(Session::SaveWhen(when)).isEmpty());
        }
        const QByteArray key = when == int(Session::SaveWhen::Always) ? QByteArray("nueva1") : NoPasswordKey();
        GroupList sorted = sample();
        Groups::SortByName(sorted);
        QCOMPARE(readFile(path), GuardarGrupos(sorted, !from, key));
    }

    // A groups file that cannot be written is named among the failed ones, as the book is.
    void failedWriteNamed() {
        TempDataDir dir;
        Run run(dir.path());
        run.profile().groups.append(Group{"Amigos", {"1"}});
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Grupos.ini")));
        QCOMPARE(run.session.save(), QStringList{QStringLiteral("Grupos.ini")});
        QVERIFY(!run.session.saveGroups());
    }
};

QTEST_GUILESS_MAIN(TestGroups)
#include "tst_groups.moc"
