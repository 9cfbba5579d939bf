#pragma once

#include "cliargs.h"

// The tool's commands, one unit each; each returns the exit status.
int RunServices(const CliArgs& args);
int RunSend(const CliArgs& args); // send and points
int RunLog(const CliArgs& args);
int RunContacts(const CliArgs& args);
int RunGroups(const CliArgs& args); // list the groups, or make, replace or remove one
int RunUpdate(const CliArgs& args);
int RunAccounts(const CliArgs& args);  // list the accounts, or set one
int RunPasswords(const CliArgs& args); // move the passwords to the keyring or back
