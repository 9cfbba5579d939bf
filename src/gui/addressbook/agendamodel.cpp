#include "agendamodel.h"

#include "base/cp1252.h"

AgendaModel::AgendaModel(AgendaRows& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}

int AgendaModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AgendaModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant AgendaModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const AgendaRow& r = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return Cp1252::toUnicode(r.Name);
    case 1:
        return Cp1252::toUnicode(r.number());
    case 2:
        return Cp1252::toUnicode(r.info());
    default:
        return {};
    }
}

QVariant AgendaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Nombre");
    case 1:
        return QStringLiteral("Teléfono");
    case 2:
        return QStringLiteral("Inf. Adicional");
    default:
        return {};
    }
}

int AgendaModel::addSorted(AgendaRow row) {
    const int at = Agenda::SortedPosition(m_rows, row.Name);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, std::move(row));
    endInsertRows();
    return at;
}

void AgendaModel::removeAt(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void AgendaModel::removeAll(const QList<int>& rows) {
    // From the end, one block of neighbouring rows at a time: a whole book selected goes in one step.
    qsizetype i = rows.size() - 1;
    while (i >= 0) {
        const int last = rows.at(i);
        int first = last;
        while (i > 0 && rows.at(i - 1) == first - 1)
            first = rows.at(--i);
        --i;
        if (first < 0 || last >= m_rows.size())
            continue;
        beginRemoveRows(QModelIndex(), first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    }
}

void AgendaModel::reload() {
    beginResetModel();
    endResetModel();
}
