#include "loglistmodel.h"

#include "base/cp1252.h"

#include <vector>

LogListModel::LogListModel(SendLogModel& log, QObject* parent) : QAbstractTableModel(parent), m_log(log) {}

int LogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_log.rows().size());
}

int LogListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SendLogModel::kColumns;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_log.rows().size())
        return {};
    QString text = Cp1252::toUnicode(m_log.rows().at(index.row()).cell(index.column()));
    // A message keeps its line breaks; the list shows it on one line.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= SendLogModel::kColumns)
        return {};
    return Cp1252::toUnicode(m_log.captions[size_t(section)]);
}

void LogListModel::reload() {
    beginResetModel();
    endResetModel();
}

void LogListModel::removeRowsAt(const QList<int>& rows) {
    QList<LogRow>& all = m_log.rows();
    std::vector<bool> gone(size_t(all.size()), false);
    for (const int row : rows) {
        if (row >= 0 && row < all.size())
            gone[size_t(row)] = true;
    }
    // One pass, whatever the number of selected rows.
    beginResetModel();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!gone[size_t(i)]) {
            if (kept != i)
                all[kept] = std::move(all[i]);
            ++kept;
        }
    }
    all.resize(kept);
    endResetModel();
}

void LogListModel::clearAll() {
    beginResetModel();
    m_log.rows().clear();
    endResetModel();
}
