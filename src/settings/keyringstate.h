#pragma once

#include "settings/accounts.h"

#include <QByteArray>
#include <array>
#include <vector>

// Which passwords of the profile live in the desktop keyring. With the option "Guardar las contraseñas en el
// llavero del escritorio" off nothing does, and the settings file holds them all as it always did. With it on, a
// password is in the keyring once it was written there and read back; one the keyring could not take stays in the
// settings file, so that no password is ever only in memory.
struct KeyringState {
    // The option, and the name under which this data folder's entries are kept; empty while the option is off.
    QByteArray folderId;
    bool proxyHeld = false;

    bool on() const { return !folderId.isEmpty(); }
    bool held(int row, int column) const {
        return row >= 0 && size_t(row) < m_held.size() && column > 0 && column < Accounts::kColumns &&
               m_held[size_t(row)][size_t(column)];
    }
    void setHeld(int row, int column, bool inKeyring) {
        if (row < 0 || column <= 0 || column >= Accounts::kColumns)
            return;
        if (size_t(row) >= m_held.size())
            m_held.resize(size_t(row) + 1);
        m_held[size_t(row)][size_t(column)] = inKeyring;
    }
    // The option off: every password is the settings file's again.
    void clear() {
        folderId.clear();
        proxyHeld = false;
        m_held.clear();
    }

    // A folder id as the settings file may hold it: letters, digits and "-", 1 to 64 of them.
    static bool validFolderId(const QByteArray& id) {
        if (id.isEmpty() || id.size() > 64)
            return false;
        for (const char c : id) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
                return false;
        }
        return true;
    }

private:
    std::vector<std::array<bool, Accounts::kColumns>> m_held;
};
