#pragma once

#include "cliargs.h"

// The tool's commands, one unit each; each returns the exit status.
int RunServices(const CliArgs& args);
int RunSend(const CliArgs& args); // send and points
int RunLog(const CliArgs& args);
int RunContacts(const CliArgs& args);
int RunUpdate(const CliArgs& args);
