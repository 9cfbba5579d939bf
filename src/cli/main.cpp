// tarvelo-cli: the send cycle of the main window, driven from a terminal or a script.
#include "cli.h"

#include "shell/translations.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    InstallQtTranslations(app);
    return RunCli(app);
}
