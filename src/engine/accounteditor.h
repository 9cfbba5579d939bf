#pragma once

#include "settings/accounts.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>

class GatewayList;
class Gateway;

// The account editor of the configuration window and the account menu of the main window, as plain state over
// the account grids. Windows show this state and forward their events here.
class AccountEditor {
public:
    // Offers at start the services with accounts whose entries are shown at start.
    AccountEditor(Accounts& accounts, const GatewayList& services);

    // ComboServer: the account services the person can reach, in the order they were offered.
    QStringList comboServer;
    int serverPos = 0;     // ComboServer
    int cuentaPos = 0;     // ComboCuenta, 0..9 = account 1..10
    QByteArray usuario;    // TxtUsuario
    QByteArray contrasena; // TxtContrasena
    QByteArray serverInfo; // ServerInfo

    // The account menu: ten captions, one checked entry; the configure button is a drop-down only when the
    // current service has accounts.
    std::array<QByteArray, 10> popupCaptions;
    int popupChecked = 0;
    bool configDropDown = true;

    // The row of the service shown in ComboServer, or -1.
    int row() const;
    // Offers a revealed service; true when it was added.
    bool offerService(const QString& name);

    void ComboServerChange();
    // Shows the cells of the chosen account. Returns true when the shown service is the current one, in which
    // case the caller selects the account for sending too.
    bool ComboCuentaChange(const QByteArray& currentService);
    // Told when storing changed a password (its row and column), so that it goes where the passwords live.
    std::function<void(int row, int column)> passwordStored;
    // Storing the fields, as when the focus leaves them.
    void storeUser();
    void storePassword();
    void storeBoth();
    // Positions ComboServer and the account menu on the current service; closing = the window's close handler,
    // which only refreshes the menu captions.
    void positionOn(const QByteArray& currentService, bool closing);

    // The service of an account row, and its information text.
    Gateway* serviceOfRow(int row) const;
    QByteArray infoText(int row) const;

private:
    void refreshPopupCaptions(int row);

    Accounts& m_accounts;
    const GatewayList& m_services;
};
