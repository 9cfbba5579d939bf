// "tarvelo-cli groups" run as a separate process on a data folder of its own: the listing, making, replacing and
// removing a group, the members it refuses, the program password, and a groups file it cannot read or write.
#include "addressbook/agendafile.h"
#include "addressbook/groups.h"
#include "base/cp1252.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "shell/instancelock.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// config.ini of a folder protected by a program password.
QByteArray protectedConfig(const QByteArray& programPassword) {
    return "[Encriptado]\r\nVersion=2\r\nValidacion=" +
           Criptografia::EncryptNumeric(PasswordValidationText(), true, programPassword) + "\r\nCripted=true\r\n";
}

const AgendaRows kBook{Agenda::MakeRow("Ana", "612345678", ""), Agenda::MakeRow("Beto Ruiz", "699111222", "x"),
                       Agenda::MakeRow(W("Íñigo"), "655000111", "")};

GroupList readGroups(const QString& path, const QByteArray& key = NoPasswordKey()) {
    GroupList groups;
    if (LeerGrupos(path, key, groups) != AgendaRead::Ok)
        groups = {Group{"<unreadable>", {}}};
    return groups;
}

} // namespace

Q_DECLARE_METATYPE(GroupList)

class TestGroupsCli : public QObject {
    Q_OBJECT

    QString m_cli;
    TempDataDir* m_dir = nullptr;

    ToolRun run(const QStringList& args, const QByteArray& input = {}, const QStringList& wrapper = {}) {
        ToolOptions o;
        o.input = input;
        o.wrapper = wrapper;
        return RunTool(m_cli, QStringList{QStringLiteral("--dir"), m_dir->path()} + args, o);
    }
    QString agenda() const { return m_dir->file(QStringLiteral("Agenda.ini")); }
    QString groups() const { return m_dir->file(QStringLiteral("Grupos.ini")); }

private Q_SLOTS:
    void initTestCase() {
        m_cli = qEnvironmentVariable("TARVELO_CLI_BIN");
        if (m_cli.isEmpty())
            m_cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo-cli"));
        QVERIFY2(QFileInfo(m_cli).isExecutable(), qPrintable(QStringLiteral("tarvelo-cli not found at ") + m_cli));
    }
    void init() {
        m_dir = new TempDataDir;
        QVERIFY(m_dir->isValid());
        QVERIFY(GuardarAgenda(agenda(), kBook, false, ""));
    }
    void cleanup() {
        delete m_dir;
        m_dir = nullptr;
    }

    // Make, list, replace and remove; each change is saved at once and the book is not written.
    void makeListReplaceDelete() {
        const QByteArray book = readFile(agenda());
        ToolRun r = run({"groups"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QVERIFY(r.out.isEmpty() && r.err.isEmpty());
        QVERIFY(!QFileInfo::exists(groups()));

        // Names in any case of A-Z, numbers with or without "+", each member once, kept as given.
        r = run({"groups", "--set", "Amigos", "ana", "612345678", "+34655000111", "BETO RUIZ", "612345678",
                 QStringLiteral("Íñigo")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(r.out, QStringLiteral("Grupo guardado: Amigos: ana; 612345678; +34655000111; BETO RUIZ; Íñigo\n"));
        QCOMPARE(readGroups(groups()),
                 (GroupList{Group{"Amigos", {"ana", "612345678", "+34655000111", "BETO RUIZ", W("Íñigo")}}}));
        r = run({"groups", "--set", QStringLiteral(" Zoológico ")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(r.out, QStringLiteral("Grupo guardado: Zoológico:\n"));

        // The same name in another case replaces the group and takes the new spelling.
        r = run({"groups", "--set", "AMIGOS", "Ana"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        r = run({"groups"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(r.out, QStringLiteral("AMIGOS: Ana\nZoológico:\n"));

        r = run({"groups", "--delete", "amigos"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(r.out, QStringLiteral("Grupo borrado: AMIGOS\n"));
        QCOMPARE(readGroups(groups()), (GroupList{Group{W("Zoológico"), {}}}));
        QCOMPARE(readFile(agenda()), book);
    }

    // Refused before anything is saved: the file stays as it was.
    void refused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("err");
        const QString notMember = QStringLiteral("«%1» no es un nombre de la agenda ni un número");
        QTest::newRow("unknown name") << QStringList{"groups", "--set", "Nuevo", "Carlos"} << false
                                      << notMember.arg("Carlos");
        QTest::newRow("part of a name") << QStringList{"groups", "--set", "Nuevo", "Beto"} << false
                                        << notMember.arg("Beto");
        QTest::newRow("a letter in a number")
            << QStringList{"groups", "--set", "Nuevo", "61234567x"} << false << notMember.arg("61234567x");
        QTest::newRow("plus alone") << QStringList{"groups", "--set", "Nuevo", "+"} << false << notMember.arg("+");
        QTest::newRow("plus inside") << QStringList{"groups", "--set", "Nuevo", "612+345"} << false
                                     << notMember.arg("612+345");
        QTest::newRow("blanks in a number")
            << QStringList{"groups", "--set", "Nuevo", "612 345 678"} << false << notMember.arg("612 345 678");
        QTest::newRow("empty member") << QStringList{"groups", "--set", "Nuevo", ""} << false << notMember.arg("");
        QTest::newRow("one bad among good ones")
            << QStringList{"groups", "--set", "Amigos", "Ana", "Carlos", "600"} << false << notMember.arg("Carlos");
        QTest::newRow("empty name") << QStringList{"groups", "--set", "  ", "Ana"} << false
                                    << QStringLiteral("El nombre del grupo no puede estar vacío");
        QTest::newRow("separator in the name") << QStringList{"groups", "--set", "Amigos;Familia", "Ana"} << false
                                               << QStringLiteral("no puede llevar «;» ni «,»");
        QTest::newRow("name outside Windows-1252")
            << QStringList{"groups", "--set", QString::fromUtf8("Amigos \xF0\x9F\x98\x80"), "Ana"} << false
            << QStringLiteral("caracteres que no se pueden guardar");
        QTest::newRow("unknown group") << QStringList{"groups", "--delete", "Nadie"} << false
                                       << QStringLiteral("No hay ningún grupo llamado Nadie");
        QTest::newRow("set and delete") << QStringList{"groups", "--set", "A", "--delete", "Amigos"} << false
                                        << QStringLiteral("groups: --set o --delete, no los dos");
        QTest::newRow("option of another command") << QStringList{"contacts", "--delete", "Amigos"} << false
                                                   << QStringLiteral("--set y --delete son de la orden groups");
        QTest::newRow("members without --set")
            << QStringList{"groups", "Ana"} << false << QStringLiteral("Argumento desconocido: Ana");
        QTest::newRow("members after --delete") << QStringList{"groups", "--delete", "Amigos", "Ana"} << false
                                                << QStringLiteral("Argumento desconocido: Ana");
        QTest::newRow("program open on the folder")
            << QStringList{"groups", "--delete", "Amigos"} << true << QStringLiteral("Tarvelo está abierto");
    }

    void refused() {
        QFETCH(QStringList, args);
        QFETCH(bool, locked);
        QFETCH(QString, err);
        QVERIFY(GuardarGrupos(groups(), {Group{"Amigos", {"Ana"}}}, false, ""));
        const QByteArray before = readFile(groups());
        InstanceLock lock(m_dir->path());
        if (locked)
            QVERIFY(lock.tryLock());
        const ToolRun r = run(args);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(Describe(r)));
        QVERIFY2(r.err.contains(err), qPrintable(Describe(r)));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readFile(groups()), before);
    }

    // Under a program password the groups are read with it and written enciphered with it, as the book is.
    void programPassword() {
        QVERIFY(writeFile(m_dir->file(QStringLiteral("config.ini")), protectedConfig("secreto1")));
        QVERIFY(GuardarAgenda(agenda(), kBook, true, "secreto1"));
        ToolRun r = run({"groups", "--set", "Amigos", "Ana"}, "malo\n");
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(Describe(r)));
        QVERIFY(r.err.contains(QStringLiteral("La contraseña no es válida")));
        QVERIFY(!QFileInfo::exists(groups()));
        r = run({"groups", "--set", "Amigos", "Ana"}, "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(readFile(groups()), GuardarGrupos({Group{"Amigos", {"Ana"}}}, true, "secreto1"));
        r = run({"groups"}, "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(r.out, QStringLiteral("Amigos: Ana\n"));
    }

    // A groups file that does not open is reported, neither listed nor changed.
    void unreadableFileLeftAlone() {
        const QByteArray content = GuardarGrupos({Group{"Amigos", {"Ana"}}}, true, "otra1");
        QVERIFY(writeFile(groups(), content));
        for (const QStringList& args : {QStringList{"groups"}, QStringList{"groups", "--set", "Nuevo", "600"},
                                        QStringList{"groups", "--delete", "Amigos"}}) {
            const ToolRun r = run(args);
            QVERIFY2(r.finished && r.exitCode == 1, qPrintable(Describe(r)));
            QVERIFY2(
                r.err.contains(QStringLiteral("No se puede leer el archivo %1: está encriptado con otra contraseña.")
                                   .arg(QDir::toNativeSeparators(groups()))),
                qPrintable(Describe(r)));
            QVERIFY(r.out.isEmpty());
        }
        QCOMPARE(readFile(groups()), content);
    }

    // A save that fails is named and the exit status says so; the old file stays whole. A file size limit stands in
    // for a full disk.
    void failedSaveIsNamed() {
        QVERIFY(GuardarGrupos(groups(), {Group{"Amigos", {"Ana"}}}, false, ""));
        const QByteArray before = readFile(groups());
        QStringList args{"groups", "--set", "Grande"};
        for (int i = 0; i < 1000; ++i)
            args << QString::number(600000000 + i);
        const QStringList limit{QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"")};
        const ToolRun r = run(args, {}, limit);
        QVERIFY2(r.finished && r.exitCode == 4, qPrintable(Describe(r)));
        QVERIFY2(
            r.err.contains(
                QStringLiteral("No se pudo guardar Grupos.ini en %1").arg(QDir::toNativeSeparators(m_dir->path()))),
            qPrintable(Describe(r)));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readFile(groups()), before);
    }
};

QTEST_GUILESS_MAIN(TestGroupsCli)
#include "tst_groupscli.moc"
