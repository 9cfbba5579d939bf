#pragma once

#include "sendlog/sendlogmodel.h"

#include <QByteArray>
#include <QString>

// The send log file "log.log": its text, the list's older text format read as a fallback, the enciphered form, the
// load at start and the save at exit with "logbackup.log".

// The file's text: "6," + (rows + 1), then one line per non-empty cell, header row first: column, ",", row, ",",
// text. Inside a text CR becomes TAB and LF backspace. Every line ends with CR LF.
QByteArray WriteLogText(const SendLogModel& log);

// Reads that text into log. Empty text, or a first line with a count of 0, leaves log as it is. False on a bad
// number or a cell outside the rows; log then holds what was read up to there. Cells beyond the six columns are
// dropped.
bool ReadLogText(const QByteArray& text, SendLogModel& log);

// The list's older text format: counts line, "cw" column-width lines, then column, row, image index and text.
// Rows count from 0 (no header row). On failure returns false with the failure text in error.
bool ReadOldListText(const QByteArray& text, const QString& fileName, SendLogModel& log, QString& error);

// The enciphered file: the marker alone under the no-password key, then the check word and the text under the
// program password.
QByteArray EncryptLogText(const QByteArray& text, const QByteArray& password);
// True when the file begins with the enciphered marker. content is then the deciphered text when the check word
// matches, else the bytes as they are; without the marker content is the bytes as they are.
bool DecryptLogFile(const QByteArray& bytes, const QByteArray& password, QByteArray& content);

struct LogLoad {
    bool encrypted = false;  // the file was enciphered: "Encriptar log de envíos" comes back on
    bool saveAllowed = true; // LogSaveAllowed: false when the file exists but could not be read
    QString message;         // for the user when the file could not be read; empty otherwise
};

// Loads dataDir/log.log into log (a missing file leaves it empty). password deciphers an enciphered file.
LogLoad LoadLogFile(const QString& dataDir, const QByteArray& password, SendLogModel& log);

// The exit save: copies log.log to logbackup.log and writes the log, enciphered when encrypt is set. Nothing is
// written while saveAllowed is clear. True when the file now holds the log or was rightly left alone.
bool SaveLogFile(const QString& dataDir, const SendLogModel& log, bool saveAllowed, bool encrypt,
                 const QByteArray& password);
