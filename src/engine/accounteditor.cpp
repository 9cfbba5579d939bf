#include "accounteditor.h"

#include "gateway.h"

#include "base/cp1252.h"

AccountEditor::AccountEditor(Accounts& accounts, const GatewayList& services)
    : m_accounts(accounts), m_services(services) {
    for (int r = 0; r < m_accounts.rows(); ++r) {
        const Gateway* g = serviceOfRow(r);
        if (g && g->descriptor().visibleAtStart)
            comboServer << m_accounts.services().at(r);
    }
    for (int i = 0; i < 10; ++i)
        popupCaptions[i] = "Registro" + QByteArray::number(i + 1);
}

int AccountEditor::row() const {
    if (serverPos < 0 || serverPos >= comboServer.size())
        return -1;
    return m_accounts.rowOf(comboServer.at(serverPos));
}

bool AccountEditor::offerService(const QString& name) {
    if (m_accounts.rowOf(name) < 0 || comboServer.contains(name))
        return false;
    comboServer << name;
    return true;
}

void AccountEditor::ComboServerChange() {
    const int r = row();
    if (r < 0)
        return;
    serverInfo = infoText(r);
    bool ok = false;
    const int k = m_accounts.user(r, 0).trimmed().toInt(&ok);
    cuentaPos = (ok && k >= 1 && k <= 10) ? k - 1 : 0;
    usuario = m_accounts.user(r, cuentaPos + 1);
    contrasena = m_accounts.password(r, cuentaPos + 1);
}

bool AccountEditor::ComboCuentaChange(const QByteArray& currentService) {
    const int r = row();
    if (r < 0)
        return false;
    usuario = m_accounts.user(r, cuentaPos + 1);
    contrasena = m_accounts.password(r, cuentaPos + 1);
    return comboServer.at(serverPos).toLower() == Cp1252::toUnicode(currentService).toLower();
}

void AccountEditor::storeUser() {
    const int r = row();
    if (r < 0)
        return;
    m_accounts.user(r, cuentaPos + 1) = usuario;
    m_accounts.user(r, 0) = QByteArray::number(cuentaPos + 1);
}

void AccountEditor::storePassword() {
    const int r = row();
    if (r < 0)
        return;
    QByteArray& cell = m_accounts.password(r, cuentaPos + 1);
    const bool changed = cell != contrasena;
    cell = contrasena;
    m_accounts.password(r, 0) = QByteArray::number(cuentaPos + 1);
    if (changed && passwordStored)
        passwordStored(r, cuentaPos + 1);
}

void AccountEditor::storeBoth() {
    storeUser();
    storePassword();
}

void AccountEditor::positionOn(const QByteArray& currentService, bool closing) {
    const QString current = Cp1252::toUnicode(currentService).toLower();
    int p = -1;
    for (int i = 0; i < comboServer.size(); ++i) {
        if (comboServer.at(i).toLower() == current) {
            p = i;
            break;
        }
    }
    if (closing) {
        if (p >= 0)
            refreshPopupCaptions(m_accounts.rowOf(comboServer.at(p)));
        return;
    }
    configDropDown = p >= 0;
    if (p < 0)
        p = 0;
    serverPos = p;
    ComboServerChange();
    refreshPopupCaptions(row());
}

void AccountEditor::refreshPopupCaptions(int r) {
    if (r < 0)
        return;
    for (int i = 0; i < 10; ++i) {
        const QByteArray& user = m_accounts.user(r, i + 1);
        popupCaptions[i] = user.isEmpty() ? QByteArray("Sin configurar") : user;
    }
}

Gateway* AccountEditor::serviceOfRow(int row) const {
    for (int i = 0; i < m_services.size(); ++i) {
        if (m_services.at(i).descriptor().accountRow == row)
            return &m_services.at(i);
    }
    return nullptr;
}

QByteArray AccountEditor::infoText(int row) const {
    const Gateway* g = serviceOfRow(row);
    return g ? W(g->descriptor().accountInfo) : QByteArray();
}
