// The send log file from hand-made bytes: its text, the older list format, damaged and unreadable files, the
// enciphered form, the save with its backup; the date and column sorts; the annotation when the window shows it.
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gateways/allgateways.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "scriptedfrontend.h"
#include "sendlog/logfile.h"
#include "sendlog/logrows.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

LogRow makeRow(const QByteArray& to, const QByteArray& date, const QByteArray& time, const QByteArray& message,
               const QByteArray& server = "MGM") {
    LogRow r;
    r.Destinatario = to;
    r.Fecha = date;
    r.Hora = time;
    r.Caracteres = QByteArray::number(message.size()).rightJustified(3, '0');
    r.Server = server;
    r.Mensaje = message;
    return r;
}

const QByteArray kHeader =
    "0,0,Destinatario\r\n1,0,Fecha\r\n2,0,Hora\r\n3,0,Caracteres\r\n4,0,Server\r\n5,0,Mensaje\r\n";

QList<QByteArray> column(const QList<LogRow>& rows, int c) {
    QList<QByteArray> out;
    for (const LogRow& r : rows)
        out << r.cell(c);
    return out;
}

QString logPath(const TempDataDir& dir) {
    return dir.file(QStringLiteral("log.log"));
}
QString backupPath(const TempDataDir& dir) {
    return dir.file(QStringLiteral("logbackup.log"));
}

constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

const QString kRestore = QStringLiteral(" Restaura tu log de envíos de logbackup.log");

// An engine without a network and the session around it, as the window and the tool start and end a run.
struct Run {
    ScriptedFrontend fe;
    FakeNetwork net;
    SmsEngine engine{fe, AllGateways(), net.factory()};
    Session session;
    explicit Run(const TempDataDir& dir, const QByteArray& password = {}) : session(dir.path(), engine) {
        if (session.begin())
            QVERIFY(session.tryPassword(password));
        session.load(QSize(1024, 768), QSize(415, 154));
    }
};

} // namespace

class TestLogFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyLogIsSevenLines() { QCOMPARE(WriteLogText(SendLogModel()), "6,1\r\n" + kHeader); }

    // Empty cells write nothing; line breaks become TAB and backspace so that a cell stays on one line.
    void rowsAsLines() {
        SendLogModel log;
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "hola\r\nadios"));
        log.append(makeRow("699000111", "06/01/2007", "10:00:00", ""));
        QCOMPARE(WriteLogText(log), "6,3\r\n" + kHeader +
                                        "0,1,612345678\r\n1,1,05/01/2007\r\n2,1,9:05:03\r\n3,1,011\r\n4,1,MGM\r\n"
                                        "5,1,hola\t\badios\r\n"
                                        "0,2,699000111\r\n1,2,06/01/2007\r\n2,2,10:00:00\r\n3,2,000\r\n4,2,MGM\r\n");
    }

    // A message with a line break keeps its whole text after a restart.
    void roundTripKeepsWholeMessages() {
        SendLogModel log;
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "uno\r\ndos\r\ntres, con comas"));
        log.append(makeRow("699000111", "06/01/2007", "10:00:00", W("¿Qué tal? ñ €")));
        log.append(makeRow("", "07/01/2007", "", ""));
        SendLogModel back;
        QVERIFY(ReadLogText(WriteLogText(log), back));
        QCOMPARE(back.rows().size(), 3);
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            QCOMPARE(column(back.rows(), c), column(log.rows(), c));
        QCOMPARE(back.captions, SendLogModel::StandardCaptions());
    }

    void readEdgeCases_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("firstCaption");  // row 0, column 0
        QTest::addColumn<QByteArray>("firstMessage");  // row 0, column 5
        QTest::addColumn<QByteArray>("headerCaption"); // column 0's caption

        QTest::newRow("empty") << QByteArray() << true << 0 << QByteArray() << QByteArray()
                               << QByteArray("Destinatario");
        QTest::newRow("no rows") << QByteArray("6,0\r\n") << true << 0 << QByteArray() << QByteArray()
                                 << QByteArray("Destinatario");
        QTest::newRow("no columns") << QByteArray("0,4\r\n0,1,x\r\n") << true << 0 << QByteArray() << QByteArray()
                                    << QByteArray("Destinatario");
        QTest::newRow("header only blanks the captions")
            << QByteArray("6,2\r\n0,1,600\r\n") << true << 1 << QByteArray("600") << QByteArray() << QByteArray();
        QTest::newRow("LF endings and a lone CR") << QByteArray("6,3\n0,0,A\n0,1,600\r0,2,700\n5,2,m\tn\b") << true << 2
                                                  << QByteArray("600") << QByteArray() << QByteArray("A");
        QTest::newRow("commas stay in the text")
            << QByteArray("6,2\r\n5,1,a,b,,c\r\n") << true << 1 << QByteArray() << QByteArray("a,b,,c") << QByteArray();
        QTest::newRow("a seventh column is dropped") << QByteArray("7,2\r\n6,0,Extra\r\n6,1,x\r\n0,1,600\r\n") << true
                                                     << 1 << QByteArray("600") << QByteArray() << QByteArray();
        QTest::newRow("bad count") << QByteArray("seis,2\r\n") << false << 0 << QByteArray() << QByteArray()
                                   << QByteArray("Destinatario");
        QTest::newRow("counts without comma")
            << QByteArray("6\r\n") << false << 0 << QByteArray() << QByteArray() << QByteArray("Destinatario");
        QTest::newRow("negative count") << QByteArray("6,-2\r\n") << false << 0 << QByteArray() << QByteArray()
                                        << QByteArray("Destinatario");
        QTest::newRow("more rows than the file can hold") << QByteArray("6,2000000000\r\n0,1,x\r\n") << false << 0
                                                          << QByteArray() << QByteArray() << QByteArray("Destinatario");
        QTest::newRow("row outside") << QByteArray("6,2\r\n0,1,600\r\n0,2,700\r\n") << false << 1 << QByteArray("600")
                                     << QByteArray() << QByteArray();
        QTest::newRow("line without text field")
            << QByteArray("6,2\r\n0,1\r\n") << false << 0 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("empty line") << QByteArray("6,2\r\n\r\n0,1,600\r\n") << false << 0 << QByteArray()
                                    << QByteArray() << QByteArray();
        // Rows come as their lines do: a count that claims rows which never come, or a line that names a row far
        // past the lines before it, is damage, and no memory is taken for the rows claimed.
        QTest::newRow("claimed rows never come") << QByteArray("6,4\r\n0,1,600\r\n0,2,700\r\n") << false << 2
                                                 << QByteArray("600") << QByteArray() << QByteArray();
        QTest::newRow("a row far ahead of the lines")
            << QByteArray("6,900\r\n0,1,600\r\n5,1," + QByteArray(1000, 'm') + "\r\n0,899,x\r\n") << false << 1
            << QByteArray("600") << QByteArray(1000, 'm') << QByteArray();
        QTest::newRow("a gap of a row without cells") << QByteArray("6,4\r\n0,0,D\r\n0,1,600\r\n0,3,800\r\n") << true
                                                      << 3 << QByteArray("600") << QByteArray() << QByteArray("D");
    }

    void readEdgeCases() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, rows);
        QFETCH(QByteArray, firstCaption);
        QFETCH(QByteArray, firstMessage);
        QFETCH(QByteArray, headerCaption);
        SendLogModel log;
        QCOMPARE(ReadLogText(bytes, log), ok);
        QCOMPARE(log.rows().size(), rows);
        if (rows > 0) {
            QCOMPARE(log.rows().first().Destinatario, firstCaption);
            QCOMPARE(log.rows().first().Mensaje, firstMessage);
        }
        QCOMPARE(log.captions[0], headerCaption);
    }

    void lineBreakComesBack() {
        SendLogModel log;
        QVERIFY(ReadLogText("6,2\r\n5,1,primera\tsegunda\b\r\n", log));
        QCOMPARE(log.rows().first().Mensaje, QByteArray("primera\rsegunda\n"));
    }

    // The file is read in blocks of 64 KiB; lines across a block's end, a CR LF split between two blocks and a line
    // longer than a block read as the whole text does.
    void blocksReadAsTheWholeText_data() {
        QTest::addColumn<QByteArray>("bytes");
        const int block = 64 * 1024;
        const QByteArray head = "6,3\r\n5,1,";
        const auto filler = [&](int crAt) { return QByteArray(crAt - head.size(), 'x'); };
        QTest::newRow("CR LF split between blocks") << head + filler(block - 1) + "\r\n0,1,600\r\n0,2,700\r\n";
        QTest::newRow("CR LF ends the first block") << head + filler(block - 2) + "\r\n0,1,600\r\n0,2,700\r\n";
        QTest::newRow("a lone CR ends the first block") << head + filler(block - 1) + "\r0,1,600\n0,2,700";
        QTest::newRow("LF at the start of the second block") << head + filler(block) + "\n0,1,600\r\n0,2,700\r\n";
        QTest::newRow("a line of three blocks") << head + QByteArray(3 * block + 17, 'm') + "\r\n0,2,700\r\n";
        QTest::newRow("no ending after the last line") << QByteArray("6,2\r\n0,1,600\r\n5,1,fin");
        QTest::newRow("a bad line in the second block") << head + filler(block + 10) + "\r\nmal\r\n";
    }

    void blocksReadAsTheWholeText() {
        QFETCH(QByteArray, bytes);
        TempDataDir dir;
        QVERIFY(writeFile(logPath(dir), bytes));
        SendLogModel whole;
        const bool ok = ReadLogText(bytes, whole);
        SendLogModel streamed;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), streamed);
        QCOMPARE(load.saveAllowed, ok);
        if (!ok)
            return;
        QCOMPARE(streamed.rows().size(), whole.rows().size());
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            QCOMPARE(column(streamed.rows(), c), column(whole.rows(), c));
        QVERIFY(!whole.rows().first().Mensaje.isEmpty());
    }

    // The list's older format, read when the file is not in the log format: no header row, an image index, and
    // column widths.
    void olderListFormat() {
        TempDataDir dir;
        QVERIFY(writeFile(logPath(dir), "6,2\r\ncw 0,130\r\ncw 9,40\r\n0,0,-1,612345678\r\n1,0,-1,05/01/2007\r\n"
                                        "5,0,-1,hola\tmundo\b\r\n0,1,0,699000111\r\n3,1,-1,004\r\n"));
        SendLogModel log;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), log);
        QVERIFY(load.message.isEmpty());
        QVERIFY(load.saveAllowed);
        QVERIFY(!load.encrypted);
        QCOMPARE(log.rows().size(), 2);
        QCOMPARE(column(log.rows(), 0), QList<QByteArray>({"612345678", "699000111"}));
        QCOMPARE(log.rows().at(0).Fecha, QByteArray("05/01/2007"));
        QCOMPARE(log.rows().at(0).Mensaje, QByteArray("hola\rmundo\n"));
        QCOMPARE(log.rows().at(1).Caracteres, QByteArray("004"));
        QCOMPARE(log.widths[0], 130);
        QCOMPARE(log.widths[1], 0);
        QCOMPARE(log.captions, SendLogModel::StandardCaptions());
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("\x01\x02 no es un log");
        QTest::newRow("no image index for the older format") << QByteArray("6,1\r\n0,5,x\r\n");
        QTest::newRow("a line cut short") << QByteArray("6,11\r\n0,0,Destinatario\r\n1,1");
        QTest::newRow("row far outside") << QByteArray("6,2\r\n0,7,x\r\n");
        // A count that the file's size allows but its lines do not give: refused, and no memory is taken for the
        // rows it claims (a log of 16 MB claiming 16.7 million rows once took 2.3 GB).
        QByteArray rows;
        QByteArray olderRows;
        for (int r = 1; r <= 2000; ++r) {
            rows += "0," + QByteArray::number(r) + ",612345678\r\n1," + QByteArray::number(r) + ",05/01/2007\r\n";
            olderRows += "0," + QByteArray::number(r - 1) + ",-1,612345678\r\n";
        }
        QTest::newRow("a count far beyond the rows") << "6," + QByteArray::number(rows.size() - 100) + "\r\n" + rows;
        QTest::newRow("the older format, a count far beyond the rows")
            << "6," + QByteArray::number(olderRows.size() - 100) + "\r\n" + olderRows;
    }

    // No crash, the message, and at exit neither a backup nor a new file.
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        TempDataDir dir;
        QVERIFY(writeFile(logPath(dir), bytes));
        SendLogModel log;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), log);
        QVERIFY(!load.saveAllowed);
        QCOMPARE(load.message, QStringLiteral("File contains no data or corrupt file ") +
                                   QDir::toNativeSeparators(logPath(dir)) + kRestore);
        QCOMPARE(log.captions, SendLogModel::StandardCaptions());
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "nuevo"));
        QVERIFY(SaveLogFile(dir.path(), log, load.saveAllowed, false, NoPasswordKey()));
        QCOMPARE(readFile(logPath(dir)), bytes);
        QVERIFY(!QFileInfo::exists(backupPath(dir)));
    }

    // A log.log that exists but cannot be read is never replaced by an empty log.
    void unreadableFileIsLeftAlone() {
        TempDataDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("log.log")));
        SendLogModel log;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), log);
        QVERIFY(!load.saveAllowed);
        QVERIFY(load.message.endsWith(kRestore));
        QVERIFY(load.message.contains(QDir::toNativeSeparators(logPath(dir))));
        QVERIFY(log.rows().isEmpty());
        QVERIFY(SaveLogFile(dir.path(), log, load.saveAllowed, false, NoPasswordKey()));
        QVERIFY(QFileInfo(logPath(dir)).isDir());
    }

    void missingFileIsAnEmptyLog() {
        TempDataDir dir;
        SendLogModel log;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), log);
        QVERIFY(load.saveAllowed && load.message.isEmpty() && !load.encrypted);
        QVERIFY(log.rows().isEmpty());
    }

    // The save copies the old file to logbackup.log first; both are readable by their owner only.
    void saveKeepsABackup() {
        TempDataDir dir;
        QVERIFY(writeFile(logPath(dir), "6,1\r\nviejo\r\n"));
        SendLogModel log;
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "hola"));
        QVERIFY(SaveLogFile(dir.path(), log, true, false, NoPasswordKey()));
        QCOMPARE(readFile(backupPath(dir)), QByteArray("6,1\r\nviejo\r\n"));
        QCOMPARE(readFile(logPath(dir)), WriteLogText(log));
        for (const QString& path : {logPath(dir), backupPath(dir)})
            QCOMPARE(QFileInfo(path).permissions() & kModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void encryptedForm_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("no password") << NoPasswordKey();
        QTest::newRow("program password") << QByteArray("Secreta1");
    }

    // The file begins with the marker enciphered alone under the no-password key; the rest is the check word and the
    // text under the program password.
    void encryptedForm() {
        QFETCH(QByteArray, password);
        TempDataDir dir;
        SendLogModel log;
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "secreto"));
        QVERIFY(SaveLogFile(dir.path(), log, true, true, password));
        const QByteArray bytes = readFile(logPath(dir));
        QCOMPARE(bytes.left(9), Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey()));
        QCOMPARE(Criptografia::DecryptBytes(bytes.mid(9), password), LegacyCheckWord() + WriteLogText(log));
        QVERIFY(!bytes.contains("secreto"));

        SendLogModel back;
        const LogLoad load = LoadLogFile(dir.path(), password, back);
        QVERIFY(load.encrypted);
        QVERIFY(load.saveAllowed);
        QCOMPARE(back.rows().size(), 1);
        QCOMPARE(back.rows().first().Mensaje, QByteArray("secreto"));
    }

    // Another password: the check word does not match, the raw bytes do not load, the file stays as it is.
    void encryptedWithAnotherPassword() {
        TempDataDir dir;
        SendLogModel log;
        log.append(makeRow("612345678", "05/01/2007", "9:05:03", "secreto"));
        QVERIFY(SaveLogFile(dir.path(), log, true, true, "Secreta1"));
        const QByteArray bytes = readFile(logPath(dir));
        SendLogModel back;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), back);
        QVERIFY(load.encrypted);
        QVERIFY(!load.saveAllowed);
        QVERIFY(load.message.endsWith(kRestore));
        QVERIFY(SaveLogFile(dir.path(), back, load.saveAllowed, true, NoPasswordKey()));
        QCOMPARE(readFile(logPath(dir)), bytes);
    }

    // Through the session, as the program starts and ends: the option comes back on from the file itself.
    void sessionRoundTrip() {
        TempDataDir dir;
        {
            Run run(dir);
            QVERIFY(!run.engine.profile().encryptLog);
            run.engine.profile().sendLog.append(makeRow("612345678", "05/01/2007", "9:05:03", "uno"));
            run.engine.profile().encryptLog = true;
            QVERIFY(run.session.save().isEmpty());
        }
        QCOMPARE(readFile(logPath(dir)).left(9), Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey()));
        {
            Run run(dir);
            QVERIFY(run.session.logMessage().isEmpty());
            QVERIFY(run.engine.profile().encryptLog);
            QCOMPARE(run.engine.profile().sendLog.rows().size(), 1);
            run.engine.profile().encryptLog = false;
            QVERIFY(run.session.save().isEmpty());
        }
        QVERIFY(readFile(logPath(dir)).startsWith("6,2\r\n"));
        QVERIFY(readFile(backupPath(dir)).startsWith(Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey())));
        Run run(dir);
        QVERIFY(!run.engine.profile().encryptLog);
    }

    void sessionReportsADamagedLog() {
        TempDataDir dir;
        QVERIFY(writeFile(logPath(dir), "roto"));
        Run run(dir);
        QVERIFY(run.session.logMessage().endsWith(kRestore));
        QVERIFY(!run.engine.profile().LogSaveAllowed);
        QVERIFY(run.session.save().isEmpty());
        QCOMPARE(readFile(logPath(dir)), QByteArray("roto"));
    }

    void dateAndTimeTexts() {
        QCOMPARE(LogDateText(QDate(2007, 1, 5)), QByteArray("05/01/2007"));
        QCOMPARE(LogTimeText(QTime(9, 5, 3)), QByteArray("9:05:03"));
        QCOMPARE(LogTimeText(QTime(23, 59, 0)), QByteArray("23:59:00"));
    }

    void parseDates_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("fixed layout") << QByteArray("05/01/2007") << QDate(2007, 1, 5);
        QTest::newRow("one-digit day and month") << QByteArray("5/1/2007") << QDate(2007, 1, 5);
        QTest::newRow("leap day") << QByteArray("29/02/2008") << QDate(2008, 2, 29);
        QTest::newRow("no leap day") << QByteArray("29/02/2007") << QDate();
        QTest::newRow("month 13") << QByteArray("01/13/2007") << QDate();
        QTest::newRow("two-digit year") << QByteArray("05/01/07") << QDate();
        QTest::newRow("dashes") << QByteArray("05-01-2007") << QDate();
        QTest::newRow("trailing text") << QByteArray("05/01/2007 x") << QDate();
        QTest::newRow("empty") << QByteArray() << QDate();
    }

    void parseDates() {
        QFETCH(QByteArray, text);
        QFETCH(QDate, date);
        QDate got;
        QCOMPARE(ParseLogDate(text, got), date.isValid());
        if (date.isValid())
            QCOMPARE(got, date);
    }

    // Newest or oldest first by the date only; rows of one day keep their order, whatever their hour.
    void dateSort_data() {
        QTest::addColumn<bool>("newestFirst");
        QTest::addColumn<QList<QByteArray>>("order");
        QTest::newRow("newest first") << true << QList<QByteArray>({"c1", "c2", "b1", "b2", "b3", "a1"});
        QTest::newRow("oldest first") << false << QList<QByteArray>({"a1", "b1", "b2", "b3", "c1", "c2"});
    }

    void dateSort() {
        QFETCH(bool, newestFirst);
        QFETCH(QList<QByteArray>, order);
        QList<LogRow> rows{makeRow("b1", "02/01/2007", "23:00:00", "x"), makeRow("a1", "31/12/2006", "1:00:00", "x"),
                           makeRow("c1", "1/2/2007", "9:00:00", "x"),    makeRow("b2", "02/01/2007", "1:00:00", "x"),
                           makeRow("c2", "01/02/2007", "8:00:00", "x"),  makeRow("b3", "2/1/2007", "12:00:00", "x")};
        QVERIFY(SortByDate(rows, newestFirst));
        QCOMPARE(column(rows, 0), order);
        // Each date is written again in the fixed layout.
        for (const LogRow& r : rows)
            QCOMPARE(r.Fecha.size(), 10);
    }

    void dateSortStopsAtABadDate() {
        QList<LogRow> rows{makeRow("b", "02/01/2007", "", "x"), makeRow("a", "ayer", "", "x"),
                           makeRow("c", "01/01/2007", "", "x")};
        QByteArray bad;
        QVERIFY(!SortByDate(rows, true, &bad));
        QCOMPARE(bad, QByteArray("ayer"));
        QCOMPARE(column(rows, 0), QList<QByteArray>({"b", "a", "c"}));
    }

    // The list's own sort: byte by byte, case-sensitive; equal texts keep their order.
    void columnSort() {
        QList<LogRow> rows{makeRow("1", "", "", "beta"), makeRow("2", "", "", "Zeta"), makeRow("3", "", "", "alfa"),
                           makeRow("4", "", "", "beta"), makeRow("5", "", "", W("ñu"))};
        SortByColumn(rows, 5, true);
        QCOMPARE(column(rows, 0), QList<QByteArray>({"2", "3", "1", "4", "5"}));
        SortByColumn(rows, 5, false);
        QCOMPARE(column(rows, 0), QList<QByteArray>({"5", "1", "4", "3", "2"}));
    }

    // Shown: a number with a contact gets its name (also with 34 in front), one without keeps its caption, even an
    // earlier annotation; a one-digit hour gets its leading zero.
    void annotationWhenShown() {
        const ContactList contacts{{"Casa", "612345678"}, {"Trabajo", "699000111"}};
        QList<LogRow> rows{makeRow("612345678", "", "9:05:03", ""), makeRow("34699000111", "", "10:05:03", ""),
                           makeRow("655555555 (Antiguo)", "", "", ""), makeRow("612345678 (Viejo)", "", "", "")};
        AnnotateForShow(rows, contacts);
        QCOMPARE(column(rows, 0), QList<QByteArray>({"612345678 (Casa)", "34699000111 (Trabajo)", "655555555 (Antiguo)",
                                                     "612345678 (Casa)"}));
        QCOMPARE(column(rows, 2), QList<QByteArray>({"09:05:03", "10:05:03", "", ""}));
        AnnotateForShow(rows, {});
        QCOMPARE(rows.first().Destinatario, QByteArray("612345678 (Casa)"));
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
