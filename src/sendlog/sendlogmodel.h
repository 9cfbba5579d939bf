#pragma once

#include <QByteArray>
#include <QList>

// One row of the send log: recipient, date, time, character count, service and message (Windows-1252).
struct LogRow {
    QByteArray Destinatario;
    QByteArray Fecha;
    QByteArray Hora;
    QByteArray Caracteres;
    QByteArray Server;
    QByteArray Mensaje;
};

class SendLogModel {
public:
    void append(const LogRow& row) { m_rows.append(row); }
    const QList<LogRow>& rows() const { return m_rows; }
    QList<LogRow>& rows() { return m_rows; }

private:
    QList<LogRow> m_rows;
};
