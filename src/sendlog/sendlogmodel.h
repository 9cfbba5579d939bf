#pragma once

#include <QByteArray>
#include <QList>
#include <array>

// One row of the send log: recipient, date, time, character count, service and message (Windows-1252).
struct LogRow {
    QByteArray Destinatario;
    QByteArray Fecha;
    QByteArray Hora;
    QByteArray Caracteres;
    QByteArray Server;
    QByteArray Mensaje;

    // Column 0 is the caption (the recipient), columns 1 to 5 the other fields in order.
    QByteArray& cell(int column) {
        switch (column) {
        case 0:
            return Destinatario;
        case 1:
            return Fecha;
        case 2:
            return Hora;
        case 3:
            return Caracteres;
        case 4:
            return Server;
        default:
            return Mensaje;
        }
    }
    const QByteArray& cell(int column) const { return const_cast<LogRow*>(this)->cell(column); }
};

// The send log as the window lists it: the rows, the column captions and the widths an older file asked for.
inline bool operator==(const LogRow& a, const LogRow& b) {
    return a.Destinatario == b.Destinatario && a.Fecha == b.Fecha && a.Hora == b.Hora && a.Caracteres == b.Caracteres &&
           a.Server == b.Server && a.Mensaje == b.Mensaje;
}

class SendLogModel {
public:
    static constexpr int kColumns = 6;
    static const std::array<QByteArray, kColumns>& StandardCaptions() {
        static const std::array<QByteArray, kColumns> captions{"Destinatario", "Fecha",  "Hora",
                                                               "Caracteres",   "Server", "Mensaje"};
        return captions;
    }

    void append(const LogRow& row) { m_rows.append(row); }
    const QList<LogRow>& rows() const { return m_rows; }
    QList<LogRow>& rows() { return m_rows; }

    std::array<QByteArray, kColumns> captions = StandardCaptions();
    std::array<int, kColumns> widths{}; // from an older file's "cw" lines; 0 = the window's own width

private:
    QList<LogRow> m_rows;
};
