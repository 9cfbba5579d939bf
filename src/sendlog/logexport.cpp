#include "sendlog/logexport.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

// A cell's text inside HTML: the markup characters as entities, each line break (CR LF, CR or LF) as <br>.
QByteArray htmlCell(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            out.append("<br>");
            break;
        case '\n':
            out.append("<br>");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QByteArray hex6(unsigned rgb) {
    return QByteArray::number(rgb & 0xFFFFFFu, 16).toUpper().rightJustified(6, '0');
}

QByteArray csvField(const QByteArray& text) {
    QByteArray t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    t.replace("\"", "\"\"");
    return '"' + Cp1252::toUnicode(t).toUtf8() + '"';
}

QString fileNotFound(const QString& path) {
    return QStringLiteral("File ") + path + QStringLiteral(" not found");
}

struct FormatInfo {
    QString source;    // the table's file name; Calc names the sheet after it
    QString inFilter;  // how LibreOffice reads it
    QString convertTo; // extension and export filter
    QString output;    // the converted file's name
    QString app;       // for the messages
    QString package;
};

FormatInfo infoOf(OfficeFormat format) {
    if (format == OfficeFormat::Doc)
        return {QStringLiteral("tabla.html"),     QStringLiteral("HTML (StarWriter)"),
                QStringLiteral("doc:MS Word 97"), QStringLiteral("tabla.doc"),
                QStringLiteral("Word"),           QStringLiteral("libreoffice-writer-nogui")};
    // Comma, double quote, UTF-8, from line 1, all six columns as text (so 007 stays 007), quoted fields as text.
    return {QStringLiteral("Hoja1.csv"),       QStringLiteral("CSV:44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2,1034,true,false"),
            QStringLiteral("xls:MS Excel 97"), QStringLiteral("Hoja1.xls"),
            QStringLiteral("Excel"),           QStringLiteral("libreoffice-calc-nogui")};
}

} // namespace

QByteArray LogHtml(const SendLogModel& log, unsigned headerRgb) {
    const QList<LogRow>& rows = log.rows();
    if (rows.isEmpty())
        return {};
    QByteArray out;
    const QByteArray crlf("\r\n");
    // The page has no head of its own; without the character set a browser or office program that assumes
    // another one garbles every accent.
    out.append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">" + crlf);
    out.append("<table border=\"1\" cellspacing=\"0\" width=\"100%\">" + crlf);
    out.append("<tr>" + crlf);
    const QByteArray head = "<td nowrap BGCOLOR=\"#" + hex6(headerRgb) + "\"><B>";
    for (const QByteArray& caption : log.captions)
        out.append(head + (caption.isEmpty() ? QByteArray("<BR>") : htmlCell(caption)) + "</B></td>" + crlf);
    out.append("</tr>" + crlf);
    for (const LogRow& row : rows) {
        out.append("<tr>" + crlf);
        out.append("<td nowrap>" + (row.Destinatario.isEmpty() ? QByteArray("<br>") : htmlCell(row.Destinatario)) +
                   "</td>" + crlf);
        for (int c = 1; c < SendLogModel::kColumns; ++c) {
            const QByteArray& text = row.cell(c);
            out.append("<td nowrap>" + (text.isEmpty() ? QByteArray("<BR>") : htmlCell(text)) + "</td>" + crlf);
        }
        out.append("</tr>" + crlf);
    }
    out.append("</table><p>" + crlf);
    return out;
}

QString ExportLogHtml(const SendLogModel& log, const QString& path, unsigned headerRgb) {
    const QByteArray html = LogHtml(log, headerRgb);
    if (html.isEmpty())
        return {};
    return WriteFileAtomically(path, html, false) ? QString() : fileNotFound(path);
}

QByteArray OfficeSource(const SendLogModel& log, OfficeFormat format) {
    QByteArray out;
    if (format == OfficeFormat::Xls) {
        for (const LogRow& row : log.rows()) {
            for (int c = 0; c < SendLogModel::kColumns; ++c) {
                if (c > 0)
                    out.append(',');
                out.append(csvField(row.cell(c)));
            }
            out.append("\r\n");
        }
        return out;
    }
    out.append("<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=utf-8\"></head><body>\r\n<table border=\"1\" cellspacing=\"0\">\r\n");
    for (const LogRow& row : log.rows()) {
        out.append("<tr>");
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            out.append("<td>" + Cp1252::toUnicode(htmlCell(row.cell(c))).toUtf8() + "</td>");
        out.append("</tr>\r\n");
    }
    out.append("</table></body></html>\r\n");
    return out;
}

QString ExportLogOffice(const SendLogModel& log, OfficeFormat format, const QString& path,
                        const OfficeConverter& converter) {
    if (log.rows().isEmpty())
        return {};
    const FormatInfo info = infoOf(format);
    QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("No se pudo crear una carpeta temporal para exportar a %1.").arg(info.app);
    const QString sourcePath = work.filePath(info.source);
    const QString outDir = work.filePath(QStringLiteral("salida"));
    {
        QFile source(sourcePath);
        const QByteArray bytes = OfficeSource(log, format);
        if (!source.open(QIODevice::WriteOnly) || source.write(bytes) != bytes.size())
            return QStringLiteral("No se pudo escribir la tabla para exportar a %1.").arg(info.app);
    }

    // A profile of its own in the temporary folder: no clash with an open LibreOffice, nothing left behind. The
    // user's file name never reaches the command line; the result is copied there afterwards.
    QProcess office;
    office.setProgram(converter.program);
    office.setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(work.filePath(QStringLiteral("perfil"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                         QStringLiteral("--nolockcheck"), QStringLiteral("--infilter=") + info.inFilter,
                         QStringLiteral("--convert-to"), info.convertTo, QStringLiteral("--outdir"), outDir,
                         sourcePath});
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.setStandardInputFile(QProcess::nullDevice());
    office.start();
    if (!office.waitForStarted(30000)) {
        return QStringLiteral("No se pudo iniciar LibreOffice (%1) para exportar a %2. Instala el paquete %3.")
            .arg(converter.program, info.app, info.package);
    }

    // Wait without freezing the windows; the conversion is bounded in time.
    bool timedOut = false;
    if (office.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QObject::connect(&office, &QProcess::finished, &loop, &QEventLoop::quit);
        timer.start(converter.timeoutSeconds * 1000);
        loop.exec();
    }
    if (timedOut) {
        office.kill();
        office.waitForFinished(5000);
        return QStringLiteral("LibreOffice no terminó la exportación a %1 en %2 segundos.")
            .arg(info.app)
            .arg(converter.timeoutSeconds);
    }

    QByteArray result;
    if (office.exitStatus() != QProcess::NormalExit ||
        ReadWholeFile(QDir(outDir).filePath(info.output), result) != FileRead::Read || result.isEmpty()) {
        return QStringLiteral("LibreOffice no pudo crear el archivo de %1. Comprueba que está instalado el paquete "
                              "%2.")
            .arg(info.app, info.package);
    }
    return WriteFileAtomically(path, result, false) ? QString() : fileNotFound(path);
}
