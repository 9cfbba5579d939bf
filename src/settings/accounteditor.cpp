#include "accounteditor.h"

#include "engine/cp1252.h"

AccountEditor::AccountEditor(Accounts& accounts) : m_accounts(accounts) {
    comboServer = {QStringLiteral("MGM"), QStringLiteral("Samsung"), QStringLiteral("Marbella"),
                   QStringLiteral("Noxtrum")};
    for (int i = 0; i < 10; ++i)
        popupCaptions[i] = "Registro" + QByteArray::number(i + 1);
}

int AccountEditor::row() const {
    if (serverPos < 0 || serverPos >= comboServer.size())
        return -1;
    return Accounts::rowOf(comboServer.at(serverPos));
}

bool AccountEditor::offerService(const QString& name) {
    if (Accounts::rowOf(name) < 0 || comboServer.contains(name))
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
    m_accounts.password(r, cuentaPos + 1) = contrasena;
    m_accounts.password(r, 0) = QByteArray::number(cuentaPos + 1);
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
            refreshPopupCaptions(Accounts::rowOf(comboServer.at(p)));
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

QByteArray AccountEditor::infoText(int row) {
    static const char* const texts[Accounts::kRows] = {
        "Requiere móvil verdadero",
        "1 pto al día por hacer login.\r\n5 ptos al día por \"Avisar a un amigo\"\r\n300 ptos por tener móvil Samsung "
        "(necesario num. de serie)",
        "3 SMS diarios\r\nNo admite correos \"gratuitos\": hotmail, yahoo, gmail...",
        "El registro NO ES GRATIS (0,30€ + IVA). Una vez registrado, 20 SMS diarios GRATIS",
        "10 SMS por registrarte. Requiere mail verdadero",
        "5 SMS/día/móvil. Requiere móvil verdadero. Internacional",
        "1 SMS/día. Requiere mail verdadero",
        "500 SMS diarios a repartir entre todos los usuarios. Límite de 150 SMS al mes para cada usuario. Los "
        "primeros 250 SMS salen a las 12:00; los restantes a las 20:00",
        "\r\n5 SMS/mes. Requiere registro en Universia.",
        "\r\n5 SMS/mes. Requiere móvil verdadero",
        "1 punto de plata por cada SMS enviado. Requiere mail verdadero. Dan 5 puntos de oro al registrarse. 1 punto "
        "de oro = 10 puntos de plata. Límite de 10 SMS mensuales.",
    };
    return (row >= 0 && row < Accounts::kRows) ? W(texts[row]) : QByteArray();
}

QByteArray AccountEditor::registrationPath(int row) {
    static const char* const paths[Accounts::kRows] = {"/",
                                                       "/esp/member/register_01.jsp?MEMBERGBN=",
                                                       "/sms/signup.asp",
                                                       "",
                                                       "",
                                                       "",
                                                       "/",
                                                       "/registro/registro.cfm",
                                                       "/registro.asp",
                                                       "/nuevoRegistro/index.jsp",
                                                       "/general/member_join.jsp"};
    return (row >= 0 && row < Accounts::kRows) ? QByteArray(paths[row]) : QByteArray();
}

QString AccountEditor::registrationEndpoint(int row) {
    static const char* const sections[Accounts::kRows] = {"MGM",      "SamsungMiembros", "Marbella",     "Noxtrum",
                                                          "Danet",    "SMS.ac",          "SMSya",        "DanUP",
                                                          "Quefuede", "Universia",       "WOWLGMiembros"};
    return (row >= 0 && row < Accounts::kRows) ? QString::fromLatin1(sections[row]) : QString();
}
