#pragma once

#include <QString>
#include <QStringList>

// Exit statuses of the tool. 3 belongs to "update --check" (a newer release); a save that failed is 4.
enum CliExit { ExitSent = 0, ExitNotSent = 1, ExitRefused = 2, ExitNewerRelease = 3, ExitNotSaved = 4 };

// The command line as parsed and checked for the command's own options.
struct CliArgs {
    QString dir;
    QString command;
    QString service;
    QStringList to; // send --to, each as given (one may hold several)
    QString toFile; // send --to-file: one recipient per line
    QString group;  // send --group
    QString message;
    bool messageGiven = false;
    int account = 0; // 0: the selected one
    QString sender;
    QString schedule;
    int timeout = 0; // 0: the settings file's
    bool yes = false;
    bool all = false;
    QString exportFile;
    QString importFile;
    bool check = false;
    QString download;
    bool beta = false;
    QString user;              // accounts --user
    bool toKeyring = false;    // passwords --to-keyring
    bool toConfigFile = false; // passwords --to-file
    // groups --set NAME MEMBER... and groups --delete NAME
    QString setGroup;
    bool setGroupGiven = false;
    QString deleteGroup;
    bool deleteGroupGiven = false;
    QStringList groupMembers;
};

// The commands and their options, as the help and a usage error show them.
QString UsageText();
// The usage text after a problem line; returns ExitRefused.
int Usage(const QString& problem = {});
