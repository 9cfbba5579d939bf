#include "sendlog/logrows.h"

#include "editor/recipient.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

void appendTwoDigits(QByteArray& out, int value) {
    out.append(char('0' + value / 10 % 10));
    out.append(char('0' + value % 10));
}

// One or two digits up to the separator (or the end when sep is 0); p moves past the separator.
bool takeDigits(const char*& p, const char* end, int minDigits, int maxDigits, char sep, int& value) {
    value = 0;
    int n = 0;
    while (p < end && *p >= '0' && *p <= '9' && n < maxDigits) {
        value = value * 10 + (*p - '0');
        ++p;
        ++n;
    }
    if (n < minDigits)
        return false;
    if (sep == 0)
        return p == end;
    if (p >= end || *p != sep)
        return false;
    ++p;
    return true;
}

} // namespace

QByteArray LogDateText(const QDate& date) {
    QByteArray out;
    out.reserve(10);
    appendTwoDigits(out, date.day());
    out.append('/');
    appendTwoDigits(out, date.month());
    out.append('/');
    const int year = date.year();
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    return out;
}

QByteArray LogTimeText(const QTime& time) {
    QByteArray out = QByteArray::number(time.hour());
    out.append(':');
    appendTwoDigits(out, time.minute());
    out.append(':');
    appendTwoDigits(out, time.second());
    return out;
}

bool ParseLogDate(const QByteArray& text, QDate& date) {
    const char* p = text.constData();
    const char* end = p + text.size();
    int day = 0;
    int month = 0;
    int year = 0;
    if (!takeDigits(p, end, 1, 2, '/', day) || !takeDigits(p, end, 1, 2, '/', month) ||
        !takeDigits(p, end, 4, 4, 0, year))
        return false;
    if (!QDate::isValid(year, month, day))
        return false;
    date = QDate(year, month, day);
    return true;
}

void AnnotateForShow(QList<LogRow>& rows, const ContactList& contacts) {
    for (LogRow& row : rows) {
        if (!contacts.isEmpty()) {
            const QByteArray number = ExtraeNumero(row.Destinatario);
            const QByteArray name = ExtraeNombreDesdeNumeroAgenda(number, contacts);
            if (!name.isEmpty())
                row.Destinatario = number + " (" + name + ")";
        }
        if (row.Hora.size() == 7)
            row.Hora.prepend('0');
    }
}

void SortByColumn(QList<LogRow>& rows, int column, bool ascending) {
    if (column < 0 || column >= SendLogModel::kColumns)
        return;
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const LogRow& a, const LogRow& b) {
        // QByteArray compares byte by byte as unsigned characters, case-sensitively.
        return ascending ? a.cell(column) < b.cell(column) : b.cell(column) < a.cell(column);
    });
}

bool SortByDate(QList<LogRow>& rows, bool newestFirst, QByteArray* badText) {
    std::vector<qint64> days(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QDate date;
        if (!ParseLogDate(rows.at(i).Fecha, date)) {
            if (badText)
                *badText = rows.at(i).Fecha;
            return false;
        }
        days[size_t(i)] = date.toJulianDay();
    }
    std::vector<qsizetype> order(days.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&days, newestFirst](qsizetype a, qsizetype b) {
        return newestFirst ? days[size_t(a)] > days[size_t(b)] : days[size_t(a)] < days[size_t(b)];
    });
    QList<LogRow> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order) {
        sorted.append(std::move(rows[i]));
        // Ten characters that read as a date are already dd/MM/yyyy.
        if (sorted.last().Fecha.size() != 10)
            sorted.last().Fecha = LogDateText(QDate::fromJulianDay(days[size_t(i)]));
    }
    rows = std::move(sorted);
    return true;
}
