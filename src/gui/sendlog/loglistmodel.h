#pragma once

#include "sendlog/sendlogmodel.h"

#include <QAbstractTableModel>

// The send log's rows as the list shows them: six columns with the log's captions, one line per cell.
class LogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogListModel(SendLogModel& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    SendLogModel& log() { return m_log; }
    // The rows changed underneath (sorted, annotated, added by a send): the list reads them again.
    void reload();
    void removeRowsAt(const QList<int>& rows);
    void clearAll();

private:
    SendLogModel& m_log;
};
