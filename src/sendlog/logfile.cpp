#include "sendlog/logfile.h"

#include "base/atomicfile.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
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

// Dates, character counts and service names repeat from row to row. Rows that share one implicitly shared copy
// save an allocation per cell, which is most of the cost of loading a long log.
class SharedCells {
public:
    QByteArray take(int column, const char* p, const char* end) {
        const qsizetype n = end - p;
        if (column == 3 && n >= 1 && n <= 3) {
            int index = 0;
            for (const char* q = p; q < end; ++q) {
                if (*q < '0' || *q > '9')
                    return cellText(p, end);
                index = index * 10 + (*q - '0');
            }
            QByteArray& shared = m_counts[size_t((n - 1) * 1000 + index)];
            if (shared.isNull())
                shared = QByteArray(p, n);
            return shared;
        }
        if ((column == 1 || column == 4) && n <= 32) {
            std::array<QByteArray, kRecent>& recent = m_recent[column == 1 ? 0 : 1];
            int& next = m_next[column == 1 ? 0 : 1];
            // The newest first: a day's rows follow one another.
            for (int i = 1; i <= kRecent; ++i) {
                const QByteArray& known = recent[size_t((next - i + kRecent) % kRecent)];
                if (known.size() == n && std::memcmp(known.constData(), p, size_t(n)) == 0)
                    return known;
            }
            QByteArray text = cellText(p, end);
            recent[size_t(next)] = text;
            next = (next + 1) % kRecent;
            return text;
        }
        return cellText(p, end);
    }

private:
    static constexpr int kRecent = 16;
    std::array<QByteArray, 3000> m_counts;
    std::array<std::array<QByteArray, kRecent>, 2> m_recent;
    int m_next[2] = {0, 0};
};

// The counts line "columns,rows".
bool readCounts(const char* p, qsizetype length, int& columns, int& rows) {
    const char* end = p + length;
    return takeField(p, end, columns) && parseCount(p, end, rows);
}

// An empty list whose first `columns` captions are blank. The rows come as their lines do: a damaged count must
// not take memory for rows that are not there.
void setUp(SendLogModel& log, int columns) {
    log.rows().clear();
    for (int c = 0; c < columns && c < SendLogModel::kColumns; ++c)
        log.captions[size_t(c)].clear();
}

// The rows a count claims are there one by one: a line may name a row at most one past the lines read before it
// (rows without any cell are rare gaps, not a way to claim many rows with one line), and by the end the last row
// claimed must have come. False when the line names a row too far ahead.
class RowGrowth {
public:
    explicit RowGrowth(int rowCount) : m_rowCount(rowCount) {}

    LogRow* row(QList<LogRow>& rows, int index) {
        if (index < 0 || index >= m_rowCount || index > m_lines)
            return nullptr;
        ++m_lines;
        if (index >= rows.size())
            rows.resize(index + 1);
        return &rows[index];
    }
    void countLine() { ++m_lines; }
    bool complete(const QList<LogRow>& rows) const { return rows.size() == m_rowCount; }

private:
    int m_rowCount;
    qint64 m_lines = 0;
};

int digitCount(int value) {
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// The size of a cell's line, 0 for an empty cell (which is not written).
qsizetype cellLineSize(int column, int row, const QByteArray& text) {
    return text.isEmpty() ? 0 : digitCount(column) + digitCount(row) + text.size() + 4;
}

// Fills a buffer sized beforehand, so that a long log is written in one pass without growing it.
class TextWriter {
public:
    explicit TextWriter(qsizetype size) : m_out(size, Qt::Uninitialized), m_p(m_out.data()) {}

    void number(int value) {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0)
            *m_p++ = digits[--n];
    }
    void put(char c) { *m_p++ = c; }
    void lineEnd() {
        *m_p++ = '\r';
        *m_p++ = '\n';
    }
    void cell(int column, int row, const QByteArray& text) {
        if (text.isEmpty())
            return;
        number(column);
        put(',');
        number(row);
        put(',');
        const qsizetype n = text.size();
        std::memcpy(m_p, text.constData(), size_t(n));
        // A cell never spans lines.
        if (std::memchr(m_p, '\r', size_t(n)) || std::memchr(m_p, '\n', size_t(n))) {
            for (char* q = m_p; q < m_p + n; ++q) {
                if (*q == '\r')
                    *q = '\t';
                else if (*q == '\n')
                    *q = '\b';
            }
        }
        m_p += n;
        lineEnd();
    }
    QByteArray finish() {
        m_out.truncate(m_p - m_out.constData());
        return m_out;
    }

private:
    QByteArray m_out;
    char* m_p;
};

// The log format fed line by line, from a whole text or from the file as it is read.
class LogTextParser {
public:
    // sourceSize: the size of the whole text, against which the row count is checked.
    LogTextParser(SendLogModel& log, qsizetype sourceSize) : m_log(log), m_sourceSize(sourceSize) {}

    // False on a bad line; the model then holds what was read up to there.
    bool line(const char* p, qsizetype length) {
        if (m_state == State::Counts)
            return counts(p, length);
        if (m_state == State::Done)
            return true;
        const char* end = p + length;
        int column = 0;
        int row = 0;
        if (!takeField(p, end, column) || !takeField(p, end, row) || row >= m_rowCount)
            return false;
        if (row == 0) {
            m_rows.countLine();
            if (column < SendLogModel::kColumns)
                m_log.captions[size_t(column)] = cellText(p, end);
            return true;
        }
        LogRow* target = m_rows.row(m_log.rows(), row - 1);
        if (!target)
            return false;
        if (column < SendLogModel::kColumns)
            target->cell(column) = m_shared.take(column, p, end);
        return true;
    }

    // After the last line: false when rows the count claims never came.
    bool finish() const { return m_state != State::Cells || m_rows.complete(m_log.rows()); }

private:
    bool counts(const char* p, qsizetype length) {
        int columns = 0;
        if (!readCounts(p, length, columns, m_rowCount))
            return false;
        if (columns == 0 || m_rowCount == 0) {
            m_state = State::Done; // nothing more happens
            return true;
        }
        // Every row of a log has a date, so each takes at least one line: a larger count is not this file's.
        if (m_rowCount - 1 > m_sourceSize)
            return false;
        setUp(m_log, columns);
        m_rows = RowGrowth(m_rowCount - 1);
        m_state = State::Cells;
        return true;
    }

    enum class State { Counts, Cells, Done };
    SendLogModel& m_log;
    qsizetype m_sourceSize;
    State m_state = State::Counts;
    int m_rowCount = 0;
    RowGrowth m_rows{0};
    SharedCells m_shared;
};

// The lines of an open file, read in blocks: a long log is parsed without holding the whole file in memory.
class FileLines {
public:
    explicit FileLines(QFile& file) : m_file(file), m_buffer(64 * 1024, Qt::Uninitialized) {}

    // The next line (valid until the next call); false at the end or on a read error.
    bool next(const char*& line, qsizetype& length) {
        for (;;) {
            if (m_skipLineFeed && m_start < m_end) {
                // The CR that ended the last line came at the end of a block; its LF belongs to it.
                if (m_buffer.at(m_start) == '\n')
                    ++m_start;
                m_skipLineFeed = false;
            }
            const char* base = m_buffer.constData();
            const char* from = base + m_start;
            const size_t available = size_t(m_end - m_start);
            const auto* lf = static_cast<const char*>(std::memchr(from, '\n', available));
            const char* stop = lf ? lf : base + m_end;
            const auto* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(stop - from)));
            if (cr || lf) {
                line = from;
                length = (cr ? cr : lf) - from;
                m_start = (cr ? cr : lf) - base + 1;
                if (cr) {
                    if (m_start < m_end) {
                        if (m_buffer.at(m_start) == '\n')
                            ++m_start;
                    } else {
                        m_skipLineFeed = true;
                    }
                }
                return true;
            }
            if (m_atEnd) {
                if (m_start >= m_end)
                    return false;
                line = from;
                length = m_end - m_start;
                m_start = m_end;
                return true;
            }
            if (!fill())
                return false;
        }
    }
    bool failed() const { return m_failed; }

private:
    // Keeps the unfinished line at the front and reads after it; a line longer than the buffer grows it.
    bool fill() {
        if (m_start > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
            m_end -= m_start;
            m_start = 0;
        }
        if (m_end == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        const qint64 got = m_file.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        if (got == 0)
            m_atEnd = true;
        m_end += got;
        return true;
    }

    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_skipLineFeed = false;
};

// The file begins with the marker enciphered alone under the no-password key.
bool hasMarker(const QByteArray& bytes) {
    return bytes.size() >= kMarkerSize &&
           Criptografia::DecryptBytes(bytes.left(kMarkerSize), NoPasswordKey()) == LegacyMarker();
}

QString restoreHint() {
    return QStringLiteral(" Restaura tu log de envíos de logbackup.log");
}

} // namespace

QByteArray WriteLogText(const SendLogModel& log) {
    const QList<LogRow>& rows = log.rows();
    const int rowCount = int(rows.size()) + 1;
    qsizetype size = digitCount(SendLogModel::kColumns) + digitCount(rowCount) + 3;
    for (int c = 0; c < SendLogModel::kColumns; ++c)
        size += cellLineSize(c, 0, log.captions[size_t(c)]);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            size += cellLineSize(c, r + 1, rows.at(r).cell(c));
    }
    TextWriter out(size);
    out.number(SendLogModel::kColumns);
    out.put(',');
    out.number(rowCount);
    out.lineEnd();
    for (int c = 0; c < SendLogModel::kColumns; ++c)
        out.cell(c, 0, log.captions[size_t(c)]);
    for (int r = 0; r < rows.size(); ++r) {
        const LogRow& row = rows.at(r);
        for (int c = 0; c < SendLogModel::kColumns; ++c)
            out.cell(c, r + 1, row.cell(c));
    }
    return out.finish();
}

bool ReadLogText(const QByteArray& text, SendLogModel& log) {
    LogTextParser parser(log, text.size());
    Lines lines(text);
    const char* p = nullptr;
    qsizetype length = 0;
    while (lines.next(p, length)) {
        if (!parser.line(p, length))
            return false;
    }
    return parser.finish();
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
    setUp(log, columns);
    QList<LogRow>& rows = log.rows();
    RowGrowth growth(rowCount);
    SharedCells shared;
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
        LogRow* target = nullptr;
        if (!takeField(p, end, column) || !takeField(p, end, row) || !takeField(p, end, image, true) ||
            !(target = growth.row(rows, row))) {
            error = corrupt;
            return false;
        }
        if (column < SendLogModel::kColumns)
            target->cell(column) = shared.take(column, p, end);
    }
    if (!growth.complete(rows)) {
        error = corrupt;
        return false;
    }
    return true;
}

QByteArray EncryptLogText(const QByteArray& text, const QByteArray& password) {
    return Criptografia::EncryptBytes(LegacyMarker(), NoPasswordKey()) +
           Criptografia::EncryptBytes(LegacyCheckWord() + text, password);
}

bool DecryptLogFile(const QByteArray& bytes, const QByteArray& password, QByteArray& content) {
    content = bytes;
    if (!hasMarker(bytes))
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
    const auto unreadable = [&] {
        // Writing at exit would replace the unread log with an empty one.
        log = SendLogModel();
        result.saveAllowed = false;
        result.message = QStringLiteral("No se puede leer el archivo %1.").arg(shownName) + restoreHint();
        return result;
    };
    if (!QFileInfo::exists(path))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable();

    // An enciphered file is deciphered as one text; a plain one is read line by line.
    bool parsed = false;
    const QByteArray head = file.read(kMarkerSize);
    if (hasMarker(head)) {
        const QByteArray rest = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return unreadable();
        QByteArray content;
        result.encrypted = DecryptLogFile(head + rest, password, content);
        parsed = ReadLogText(content, log);
    } else {
        if (!file.seek(0))
            return unreadable();
        LogTextParser parser(log, file.size());
        FileLines lines(file);
        const char* p = nullptr;
        qsizetype length = 0;
        parsed = true;
        while (parsed && lines.next(p, length))
            parsed = parser.line(p, length);
        if (lines.failed())
            return unreadable();
        parsed = parsed && parser.finish();
    }
    if (parsed)
        return result;

    // Not the log format: the file itself once more, in the list's older format.
    QByteArray bytes;
    QString error;
    const bool read = ReadWholeFile(path, bytes) == FileRead::Read;
    if (!read)
        error = QStringLiteral("File ") + shownName + QStringLiteral(" not found");
    if (!read || !ReadOldListText(bytes, shownName, log, error)) {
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
