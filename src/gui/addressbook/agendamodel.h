#pragma once

#include "addressbook/agenda.h"

#include <QAbstractTableModel>

// The address book's rows as the list shows them: name, number, information. The rows stay in the core; every
// change goes through here so the list follows it.
class AgendaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AgendaModel(AgendaRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Puts the row at its place in the name order; returns its index.
    int addSorted(AgendaRow row);
    void removeAt(int row);
    // rows: distinct, in increasing order.
    void removeAll(const QList<int>& rows);
    // The rows were replaced as a whole.
    void reload();

private:
    AgendaRows& m_rows;
};
