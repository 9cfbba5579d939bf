#pragma once

#include <QStringList>

// "accounts" (list the services' accounts, or set one) and "passwords" (move them between config.ini and the
// desktop keyring). Runs the command and returns its exit status, or -1 when the arguments are not one of these
// commands, which the tool's own parser then takes.
int RunAccountCommands(const QStringList& arguments);
