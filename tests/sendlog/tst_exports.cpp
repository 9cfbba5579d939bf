// The log's exports: the HTML table byte for byte, and genuine Word 97 and Excel 97 files made by LibreOffice,
// read back through LibreOffice itself. These tests need LibreOffice (libreoffice-writer-nogui and
// libreoffice-calc-nogui) and fail without it.
#include "base/cp1252.h"
#include "sendlog/logexport.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

LogRow makeRow(const QByteArray& to, const QByteArray& date, const QByteArray& time, const QByteArray& count,
               const QByteArray& server, const QByteArray& message) {
    LogRow r;
    r.Destinatario = to;
    r.Fecha = date;
    r.Hora = time;
    r.Caracteres = count;
    r.Server = server;
    r.Mensaje = message;
    return r;
}

// Two rows with what a table must not lose: leading zeros, a date, markup, quotes, commas, accents, a line break.
SendLogModel sampleLog() {
    SendLogModel log;
    log.append(makeRow("612345678 (Casa)", "05/01/2007", "09:05:03", "007", "MGM", "hola"));
    log.append(
        makeRow("699000111", "31/12/2006", "23:59:59", "160", "Noxtrum", W("<b>¿Qué tal?</b> \"sí\", ñ & €\r\nadiós")));
    return log;
}

const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Converts a file with LibreOffice in a profile of its own and returns the result's bytes.
QByteArray convertBack(const QString& file, const QString& convertTo, const QString& extension) {
    QTemporaryDir work;
    QProcess office;
    office.setProgram(QStringLiteral("soffice"));
    office.setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(work.filePath(QStringLiteral("perfil"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         convertTo, QStringLiteral("--outdir"), work.path(), file});
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start();
    if (!office.waitForStarted(30000) || !office.waitForFinished(240000)) {
        qWarning("soffice did not run: %s", qPrintable(office.errorString()));
        return {};
    }
    return readFile(work.filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension));
}

// The cells of a CSV text written by LibreOffice (comma, double quotes), row by row.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (any || !cell.isEmpty()) {
                row << cell;
                rows << row;
            }
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !cell.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

QStringList cellsOf(const LogRow& row) {
    QStringList out;
    for (int c = 0; c < SendLogModel::kColumns; ++c)
        out << Cp1252::toUnicode(row.cell(c)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void htmlBytes() {
        SendLogModel log = sampleLog();
        log.rows()[1].Server.clear();
        log.append(makeRow("", "01/01/2007", "", "", "", ""));
        const QByteArray head = "<td nowrap BGCOLOR=\"#0A0BFC\"><B>";
        const QByteArray expected =
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
            "<table border=\"1\" cellspacing=\"0\" width=\"100%\">\r\n<tr>\r\n" +
            head + "Destinatario</B></td>\r\n" + head + "Fecha</B></td>\r\n" + head + "Hora</B></td>\r\n" + head +
            "Caracteres</B></td>\r\n" + head + "Server</B></td>\r\n" + head +
            "Mensaje</B></td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>612345678 (Casa)</td>\r\n<td nowrap>05/01/2007</td>\r\n<td nowrap>09:05:03</td>\r\n"
            "<td nowrap>007</td>\r\n<td nowrap>MGM</td>\r\n<td nowrap>hola</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>699000111</td>\r\n<td nowrap>31/12/2006</td>\r\n<td nowrap>23:59:59</td>\r\n"
            "<td nowrap>160</td>\r\n<td nowrap><BR></td>\r\n<td nowrap>&lt;b&gt;" +
            W("¿Qué tal?&lt;/b&gt; &quot;sí&quot;, ñ &amp; €<br>adiós") +
            "</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap><br></td>\r\n<td nowrap>01/01/2007</td>\r\n<td nowrap><BR></td>\r\n"
            "<td nowrap><BR></td>\r\n<td nowrap><BR></td>\r\n<td nowrap><BR></td>\r\n</tr>\r\n"
            "</table><p>\r\n";
        QCOMPARE(LogHtml(log, 0x0A0BFC), expected);

        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("historial.html"));
        QCOMPARE(ExportLogHtml(log, path, 0x0A0BFC), QString());
        QCOMPARE(readFile(path), expected);
    }

    // The page says it is Windows-1252, so a program that would assume another character set reads the accents
    // right: LibreOffice (which otherwise shows "Luc? G?ez") reads it back as written.
    void htmlKeepsItsAccentsInAnotherProgram() {
        SendLogModel log;
        log.append(
            makeRow(W("612345678 (Lucía Gómez)"), "05/01/2007", "09:05:03", "022", "MGM", W("¿Qué tal? Año €, ñandú")));
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("historial.html"));
        QCOMPARE(ExportLogHtml(log, path), QString());
        const QString text =
            QString::fromUtf8(convertBack(path, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt")));
        QVERIFY2(!text.isEmpty(), "LibreOffice could not read the page");
        QVERIFY2(text.contains(QStringLiteral("612345678 (Lucía Gómez)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("¿Qué tal? Año €, ñandú")), qPrintable(text));
    }

    void emptyCaptionsAreBreaks() {
        SendLogModel log = sampleLog();
        log.captions[2].clear();
        QVERIFY(LogHtml(log, 0).contains("<td nowrap BGCOLOR=\"#000000\"><B><BR></B></td>\r\n"));
    }

    // An empty log makes no file in any format, and that is no failure.
    void emptyLogMakesNoFile() {
        TempDataDir dir;
        const SendLogModel log;
        QCOMPARE(LogHtml(log, 0), QByteArray());
        QCOMPARE(ExportLogHtml(log, dir.file(QStringLiteral("a.html"))), QString());
        QCOMPARE(ExportLogOffice(log, OfficeFormat::Doc, dir.file(QStringLiteral("a.doc"))), QString());
        QCOMPARE(ExportLogOffice(log, OfficeFormat::Xls, dir.file(QStringLiteral("a.xls"))), QString());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void htmlFileThatCannotBeCreated() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("no/existe.html"));
        QCOMPARE(ExportLogHtml(sampleLog(), path), QStringLiteral("File ") + path + QStringLiteral(" not found"));
    }

    // A Word 97 document whose table holds the rows, without a header row.
    void wordDocument() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("historial de envíos.doc"));
        const SendLogModel log = sampleLog();
        QCOMPARE(ExportLogOffice(log, OfficeFormat::Doc, path), QString());
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith(kOleMagic));

        // Writer's text export puts each table cell on its own line.
        QString text =
            QString::fromUtf8(convertBack(path, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt")));
        QVERIFY2(!text.isEmpty(), "LibreOffice could not read the document back");
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QStringList expected;
        for (const LogRow& row : log.rows())
            expected << cellsOf(row).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        QCOMPARE(lines, expected);
    }

    // An Excel 97 workbook whose cells are the rows as text (007 stays 007), without a header row.
    void excelWorkbook() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("historial.xls"));
        const SendLogModel log = sampleLog();
        QCOMPARE(ExportLogOffice(log, OfficeFormat::Xls, path), QString());
        QVERIFY(readFile(path).startsWith(kOleMagic));

        const QByteArray csv =
            convertBack(path, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("csv"));
        QVERIFY2(!csv.isEmpty(), "LibreOffice could not read the workbook back");
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), cellsOf(log.rows().at(0)));
        QCOMPARE(rows.at(1), cellsOf(log.rows().at(1)));
    }

    void converterFailures_data() {
        QTest::addColumn<QString>("program"); // "<sleeper>" stands for a converter that never ends
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("LibreOffice missing, Word")
            << QStringLiteral("/nonexistent/soffice") << int(OfficeFormat::Doc)
            << QStringLiteral("No se pudo iniciar LibreOffice (/nonexistent/soffice) para exportar a Word. Instala "
                              "el paquete libreoffice-writer-nogui.");
        QTest::newRow("LibreOffice missing, Excel")
            << QStringLiteral("/nonexistent/soffice") << int(OfficeFormat::Xls)
            << QStringLiteral("No se pudo iniciar LibreOffice (/nonexistent/soffice) para exportar a Excel. Instala "
                              "el paquete libreoffice-calc-nogui.");
        QTest::newRow("no file made")
            << QStringLiteral("true") << int(OfficeFormat::Xls)
            << QStringLiteral("LibreOffice no pudo crear el archivo de Excel. Comprueba que está instalado el paquete "
                              "libreoffice-calc-nogui.");
        QTest::newRow("never ends") << QStringLiteral("<sleeper>") << int(OfficeFormat::Doc)
                                    << QStringLiteral("LibreOffice no terminó la exportación a Word en 1 segundos.");
    }

    void converterFailures() {
        QFETCH(QString, program);
        QFETCH(int, format);
        QFETCH(QString, message);
        TempDataDir dir;
        OfficeConverter converter;
        converter.program = program;
        converter.timeoutSeconds = 1;
        QTemporaryDir tools;
        if (program == QLatin1String("<sleeper>")) {
            converter.program = tools.filePath(QStringLiteral("sleeper"));
            QVERIFY(writeFile(converter.program, "#!/bin/sh\nexec sleep 60\n"));
            QVERIFY(QFile::setPermissions(converter.program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QString path = dir.file(QStringLiteral("salida"));
        QCOMPARE(ExportLogOffice(sampleLog(), OfficeFormat(format), path, converter), message);
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
