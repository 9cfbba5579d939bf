#pragma once

#include "sendlog/sendlogmodel.h"

#include <QByteArray>
#include <QString>

// The log's exports: an HTML table written directly, and Word 97 and Excel 97 files that LibreOffice's headless
// converter makes from a table the program writes. Neither the .doc nor the .xls has a header row. An empty log
// makes no file.

// The classic colour of active window borders (red, green, blue), for callers without a desktop palette.
constexpr unsigned kActiveBorderColour = 0xD4D0C8;

// The HTML table in Windows-1252, after a line that declares that character set, one CR LF line per tag group, the
// captions on a background of headerRgb (0xRRGGBB). Cell texts are HTML-escaped and line breaks become <br>. Empty
// when the log has no rows.
QByteArray LogHtml(const SendLogModel& log, unsigned headerRgb);

// Each export returns the failure message for the user, empty when it succeeded or there was nothing to write.
QString ExportLogHtml(const SendLogModel& log, const QString& path, unsigned headerRgb = kActiveBorderColour);

// How LibreOffice is run: the program (found on PATH unless a path is given) and the longest a conversion may take.
struct OfficeConverter {
    QString program = QStringLiteral("soffice");
    int timeoutSeconds = 120;
};

enum class OfficeFormat { Doc, Xls };

// The table LibreOffice converts: an HTML document for Writer, a CSV file for Calc (every column read as text).
QByteArray OfficeSource(const SendLogModel& log, OfficeFormat format);

QString ExportLogOffice(const SendLogModel& log, OfficeFormat format, const QString& path,
                        const OfficeConverter& converter = OfficeConverter());
