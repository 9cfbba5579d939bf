#include "sendlog/logfile.h"

#include "base/atomicfile.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <limits>

namespace {

const char kLogName[] = "log.log";
const char kBackupName[] = "logbackup.log";
const int kMarkerSize = 9;

// Lines as the list control reads them: CR LF, CR and LF each end a line; an ending after the last line adds no
// empty line.
class Lines {
public:
    explicit Lines(const QByteArray& text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    bool next(const char*& start, qsizetype& length) {
        if (m_p >= m_end)
            return false;
        const auto* lf = static_cast<const char*>(std::memchr(m_p, '\n', size_t(m_end - m_p)));
        if (!lf)
            lf = m_end;
        start = m_p;
        if (const auto* cr = static_cast<const char*>(std::memchr(m_p, '\r', size_t(lf - m_p)))) {
            length = cr - m_p;
            m_p = cr + 1;
            if (m_p < m_end && *m_p == '\n')
                ++m_p;
            return true;
        }
        length = lf - m_p;
        m_p = lf < m_end ? lf + 1 : m_end;
        return true;
    }

private:
    const char* m_p;
    const char* m_end;
};

// A decimal number without sign in [p, end); false when empty, not all digits or too large.
bool parseCount(const char* p, const char* end, int& value) {
    if (p == end)
        return false;
    qint64 v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    value = int(v);
    return true;
}

// The number in [p, end) up to the next ","; p moves past the ",". False when there is no "," or a bad number.
bool takeField(const char*& p, const char* end, int& value, bool allowSign = false) {
    const auto* comma = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
    if (!comma)
        return false;
    const char* digits = p;
    if (allowSign && digits < comma && (*digits == '-' || *digits == '+'))
        ++digits;
    if (!parseCount(digits, comma, value))
        return false;
    if (digits != p && *p == '-')
        value = -value;
    p = comma + 1;
    return true;
}

// The cell text of a line: TAB back to CR, backspace back to LF. The whole text is kept, line breaks included.
QByteArray cellText(const char* p, const char* end) {
    QByteArray text(p, end - p);
    if (std::memchr(p, '\t', size_t(end - p)))
        text.replace('\t', '\r');
    if (std::memchr(p, '\b', size_t(end - p)))
        text.replace('\b', '\n');
    return text;
}

// The counts line "columns,rows".
bool readCounts(const char* p, qsizetype length, int& columns, int& rows) {
    const char* end = p + length;
    return takeField(p, end, columns) && parseCount(p, end, rows);
}

// An empty list of rowCount rows whose first `columns` captions are blank.
void setUp(SendLogModel& log, int columns, int rowCount) {
    log.rows().clear();
    for (int c = 0; c < columns && c < SendLogModel::kColumns; ++c)
        log.captions[size_t(c)].clear();
    log.rows().resize(rowCount);
}

void appendNumber(QByteArray& out, int value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        out.append(digits[--n]);
}

void appendCell(QByteArray& out, int column, int row, const QByteArray& text) {
    if (text.isEmpty())
        return;
    appendNumber(out, column);
    out.append(',');
    appendNumber(out, row);
    out.append(',');
    const qsizetype at = out.size();
    out.append(text);
    // A cell never spans lines.
    if (text.contains('\r') || text.contains('\n')) {
        char* p = out.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (p[i] == '\r')
                p[i] = '\t';
            else if (p[i] == '\n')
                p[i] = '\b';
        }
    }
    out.append("\r\n", 2);
}

QString restoreHint() {
    return QStringLiteral(" Restaura tu log de envíos de logbackup.log");
}

} // namespace

QByteArray WriteLogText(const SendLogModel& log) {
    const QList<LogRow>& rows = log.rows();
    qsizetype estimate = 64;
    for (const LogRow& row : rows)
        estimate += row.Destinatario.size() + row.Fecha.size() + row.Hora.size() + row.Caracteres.size() +
                    row.Server.size() + row.Mensaje.size() + 6 * 16;
    QByteArray out;
    out.reserve(estimate);
    appendNumber(out, SendLogModel::kColumns);
    out.append(',');
    appendNumber(out, int(rows.size()) + 1);
    out.append("\r\n", 2);
    for (int c = 0; c < SendLogModel::kColumns; ++c)
        appendCell(out, c, 0, log.captions[size_t(c)]);
    for (int r = 0; r < rows.size(); ++r) {
        const LogRow& row = rows.at(r);
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            appendCell(out, c, r + 1, row.cell(c));
    }
    return out;
}

bool ReadLogText(const QByteArray& text, SendLogModel& log) {
    if (text.isEmpty())
        return true;
    Lines lines(text);
    const char* p = nullptr;
    qsizetype length = 0;
    lines.next(p, length);
    int columns = 0;
    int rowCount = 0;
    if (!readCounts(p, length, columns, rowCount))
        return false;
    if (columns == 0 || rowCount == 0)
        return true;
    // Every row of a log has a date, so each takes at least one line: a larger count is not this file's.
    if (rowCount - 1 > text.size())
        return false;
    setUp(log, columns, rowCount - 1);
    QList<LogRow>& rows = log.rows();
    while (lines.next(p, length)) {
        const char* end = p + length;
        int column = 0;
        int row = 0;
        if (!takeField(p, end, column) || !takeField(p, end, row) || row >= rowCount)
            return false;
        if (column >= SendLogModel::kColumns)
            continue;
        if (row == 0)
            log.captions[size_t(column)] = cellText(p, end);
        else
            rows[row - 1].cell(column) = cellText(p, end);
    }
    return true;
}

bool ReadOldListText(const QByteArray& text, const QString& fileName, SendLogModel& log, QString& error) {
    const QString corrupt = QStringLiteral("File contains no data or corrupt file ") + fileName;
    Lines lines(text);
    const char* p = nullptr;
    qsizetype length = 0;
    int columns = 0;
    int rowCount = 0;
    if (!lines.next(p, length) || !readCounts(p, length, columns, rowCount) || columns == 0 || rowCount == 0 ||
        rowCount > text.size()) {
        error = corrupt;
        return false;
    }
    setUp(log, columns, rowCount);
    QList<LogRow>& rows = log.rows();
    while (lines.next(p, length)) {
        const char* end = p + length;
        if (length >= 2 && p[0] == 'c' && p[1] == 'w') {
            // "cw", one character, the column index, ",", the width.
            const char* q = p + qMin<qsizetype>(3, length);
            int column = 0;
            int width = 0;
            if (!takeField(q, end, column) || !parseCount(q, end, width)) {
                error = corrupt;
                return false;
            }
            if (column < columns && column < SendLogModel::kColumns)
                log.widths[size_t(column)] = width;
            continue;
        }
        int column = 0;
        int row = 0;
        int image = 0;
        if (!takeField(p, end, column) || !takeField(p, end, row) || !takeField(p, end, image, true) ||
            row >= rowCount) {
            error = corrupt;
            return false;
        }
        if (column < SendLogModel::kColumns)
            rows[row].cell(column) = cellText(p, end);
    }
    return true;
}

QByteArray EncryptLogText(const QByteArray& text, const QByteArray& password) {
    return Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey()) +
           Criptografia::EncryptBytes(LegacyCheckWord() + text, password);
}

bool DecryptLogFile(const QByteArray& bytes, const QByteArray& password, QByteArray& content) {
    content = bytes;
    if (bytes.size() < kMarkerSize ||
        Criptografia::DecryptBytes(bytes.left(kMarkerSize), NoPasswordKey()) != LegacyMarker())
        return false;
    const QByteArray rest = Criptografia::DecryptBytes(bytes.mid(kMarkerSize), password);
    if (rest.startsWith(LegacyCheckWord()))
        content = rest.mid(LegacyCheckWord().size());
    return true;
}

LogLoad LoadLogFile(const QString& dataDir, const QByteArray& password, SendLogModel& log) {
    LogLoad result;
    const QString path = QDir(dataDir).filePath(QLatin1String(kLogName));
    const QString shownName = QDir::toNativeSeparators(path);
    QByteArray bytes;
    switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing:
        return result;
    case FileRead::Unreadable:
        // Writing at exit would replace the unread log with an empty one.
        result.saveAllowed = false;
        result.message = QStringLiteral("No se puede leer el archivo %1.").arg(shownName) + restoreHint();
        return result;
    case FileRead::Read:
        break;
    }
    QByteArray content;
    result.encrypted = DecryptLogFile(bytes, password, content);
    if (ReadLogText(content, log))
        return result;
    QString error;
    if (!ReadOldListText(bytes, shownName, log, error)) {
        result.saveAllowed = false;
        result.message = error + restoreHint();
    }
    log.captions = SendLogModel::StandardCaptions();
    return result;
}

bool SaveLogFile(const QString& dataDir, const SendLogModel& log, bool saveAllowed, bool encrypt,
                 const QByteArray& password) {
    if (!saveAllowed)
        return true;
    QByteArray bytes = WriteLogText(log);
    if (encrypt)
        bytes = EncryptLogText(bytes, password);
    const QDir dir(dataDir);
    const QString path = dir.filePath(QLatin1String(kLogName));
    if (QFileInfo::exists(path))
        CopyFileReplacing(path, dir.filePath(QLatin1String(kBackupName)), true);
    return WriteFileAtomically(path, bytes, true);
}
