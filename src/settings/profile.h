#pragma once

#include "addressbook/agenda.h"
#include "addressbook/contact.h"
#include "addressbook/groups.h"
#include "sendlog/sendlogmodel.h"
#include "settings/accounts.h"
#include "settings/keyringstate.h"
#include "settings/options.h"
#include "settings/servicesettings.h"

#include <QByteArray>
#include <QList>

// Everything kept from one run to the next, as plain data: the settings file reads into it and writes from it,
// the abbreviation file fills its list. Whoever runs the engine applies it at start and collects it at exit.
struct Profile {
    explicit Profile(const QStringList& accountServices = {}, QList<ServiceSettings::Key> serviceKeys = {})
        : accounts(accountServices), serviceSettings(std::move(serviceKeys)) {}

    Options options;
    Accounts accounts;
    ServiceSettings serviceSettings; // what the services keep in sections of their own
    int sent = 0;                    // "Estadisticas"
    int notSent = 0;
    QList<QByteArray> recipientHistory;  // newest last
    QByteArray server = "MenuServidor1"; // component name of the chosen service entry; empty = none chosen
    QList<QByteArray> abbreviationLines; // "Abreviaturas.ini", in the list's sorted order
    AgendaRows agenda;                   // the address book, sorted by name
    bool encryptAgenda = false;          // "Encriptar agenda"; on again at start when the stored book is enciphered
    GroupList groups;                    // "Grupos.ini": names for lists of recipients, sorted by name
    ContactList contacts;                // the address book's names and numbers, as the recipient field uses them
    SendLogModel sendLog;                // the rows of the send log
    bool encryptLog = false;             // "Encriptar log de envíos": taken from log.log at start, read at exit
    bool LogSaveAllowed = true;          // clear when log.log could not be read: it is then left as it is
    KeyringState keyring;                // which passwords live in the desktop keyring (none unless chosen)
};
