#pragma once

class QCoreApplication;

// The command-line tool: parses the application's arguments, runs the command and returns the exit status
// (0 sent or shown, 1 not sent, 2 refused before sending; update: 3 a newer release exists).
int RunCli(QCoreApplication& app);
