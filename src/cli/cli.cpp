#include "cli.h"

#include "accountcommands.h"
#include "clirun.h"
#include "commands.h"

#include "addressbook/contactfiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

int RunCli(QCoreApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SmsEngine::VersionDate));
    if (const int status = RunAccountCommands(QCoreApplication::arguments()); status >= 0)
        return status;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Envía SMS con los servidores de Tarvelo.\n\n") + UsageText());
    // Qt's own help option describes itself in English and its catalogue has no Spanish for it.
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Muestra esta ayuda.")));
    parser.addVersionOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Carpeta de datos."),
                                       QStringLiteral("CARPETA"));
    const QCommandLineOption serviceOption(QStringLiteral("service"), QStringLiteral("Servidor (oculto o no)."),
                                           QStringLiteral("NOMBRE"));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("Número del destinatario."),
                                      QStringLiteral("NUMERO"));
    const QCommandLineOption messageOption(QStringLiteral("message"), QStringLiteral("Texto del mensaje."),
                                           QStringLiteral("TEXTO"));
    const QCommandLineOption accountOption(
        QStringLiteral("account"), QStringLiteral("Cuenta de 1 a 10, solo para esta vez."), QStringLiteral("N"));
    const QCommandLineOption senderOption(QStringLiteral("sender"), QStringLiteral("Remitente (Samsung)."),
                                          QStringLiteral("TEXTO"));
    const QCommandLineOption scheduleOption(QStringLiteral("schedule"),
                                            QStringLiteral("Envío programado (Samsung): DD/MM/AAAA HH:MM."),
                                            QStringLiteral("FECHA"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("Segundos sin recibir nada del servidor antes de darlo por perdido, solo para esta vez."),
        QStringLiteral("SEGUNDOS"));
    const QCommandLineOption yesOption(QStringLiteral("yes"), QStringLiteral("Responde «sí» a las preguntas."));
    const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("services: también los ocultos."));
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral("log: exporta a .html, .doc o .xls según la extensión; "
                                                         "contacts: escribe la agenda en un archivo .vcf o .csv."),
                                          QStringLiteral("ARCHIVO"));
    const QCommandLineOption importOption(QStringLiteral("import"),
                                          QStringLiteral("contacts: añade a la agenda los contactos de un archivo "
                                                         ".vcf o .csv."),
                                          QStringLiteral("ARCHIVO"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("update: comprueba si hay una versión más moderna."));
    const QCommandLineOption downloadOption(QStringLiteral("download"),
                                            QStringLiteral("update: descarga la nueva versión en FICHERO."),
                                            QStringLiteral("FICHERO"));
    const QCommandLineOption betaOption(QStringLiteral("beta"), QStringLiteral("update --download: la versión beta."));
    for (const QCommandLineOption* o : {&dirOption, &serviceOption, &toOption, &messageOption, &accountOption,
                                        &senderOption, &scheduleOption, &timeoutOption, &yesOption, &allOption,
                                        &exportOption, &importOption, &checkOption, &downloadOption, &betaOption})
        parser.addOption(*o);
    parser.addPositionalArgument(QStringLiteral("orden"),
                                 QStringLiteral("services, send, points, log, contacts, update, accounts o passwords"));

    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    CliArgs args;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Usage(QStringLiteral("Argumento desconocido: %1").arg(positional.at(1)));
    args.command = positional.value(0);
    args.dir = parser.value(dirOption);
    args.service = parser.value(serviceOption);
    args.to = parser.value(toOption);
    args.message = parser.value(messageOption);
    args.messageGiven = parser.isSet(messageOption);
    args.sender = parser.value(senderOption);
    args.schedule = parser.value(scheduleOption);
    args.yes = parser.isSet(yesOption);
    args.all = parser.isSet(allOption);
    args.exportFile = parser.value(exportOption);
    args.importFile = parser.value(importOption);
    args.check = parser.isSet(checkOption);
    args.download = parser.value(downloadOption);
    args.beta = parser.isSet(betaOption);
    if (parser.isSet(accountOption)) {
        bool ok = false;
        args.account = parser.value(accountOption).toInt(&ok);
        if (!ok || args.account < 1 || args.account > 10)
            return Usage(QStringLiteral("--account debe ser un número de 1 a 10"));
    }
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        args.timeout = parser.value(timeoutOption).toInt(&ok);
        if (!ok || args.timeout < 1)
            return Usage(QStringLiteral("--timeout debe ser un número de segundos mayor que 0"));
    }
    const bool contacts = args.command == QLatin1String("contacts");
    if (args.command != QLatin1String("services") && args.command != QLatin1String("send") &&
        args.command != QLatin1String("points") && args.command != QLatin1String("log") && !contacts &&
        args.command != QLatin1String("update"))
        return Usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));
    const bool logOnly = args.command == QLatin1String("log");
    if (parser.isSet(importOption) && !contacts)
        return Usage(QStringLiteral("--import es de la orden contacts"));
    if (parser.isSet(exportOption) && !contacts && !logOnly)
        return Usage(QStringLiteral("--export es de las órdenes log y contacts"));
    if (parser.isSet(exportOption) && parser.isSet(importOption))
        return Usage(QStringLiteral("contacts: --export o --import, no los dos"));
    if (logOnly && !args.exportFile.isEmpty()) {
        const QString suffix = QFileInfo(args.exportFile).suffix().toLower();
        if (suffix != QLatin1String("html") && suffix != QLatin1String("doc") && suffix != QLatin1String("xls"))
            return Usage(QStringLiteral("--export: el archivo debe acabar en .html, .doc o .xls"));
    }
    for (const QString& file : {args.exportFile, args.importFile}) {
        if (contacts && !file.isEmpty() && ContactFileKindOf(file) == ContactFileKind::Unknown)
            return Usage(QStringLiteral("El archivo de contactos debe terminar en .vcf o .csv: %1").arg(file));
    }
    const bool updateOptions = args.check || parser.isSet(downloadOption) || args.beta;
    if (args.command == QLatin1String("update")) {
        if (args.check == parser.isSet(downloadOption))
            return Usage(QStringLiteral("update necesita --check o --download FICHERO"));
        if (parser.isSet(downloadOption) && args.download.isEmpty())
            return Usage(QStringLiteral("--download necesita un fichero"));
        if (args.beta && !parser.isSet(downloadOption))
            return Usage(QStringLiteral("--beta solo vale con --download"));
    } else if (updateOptions) {
        return Usage(QStringLiteral("--check, --download y --beta son de la orden update"));
    }

    if (args.command == QLatin1String("services"))
        return RunServices(args);
    if (args.command == QLatin1String("update"))
        return RunUpdate(args);
    if (logOnly)
        return RunLog(args);
    if (contacts)
        return RunContacts(args);
    return RunSend(args);
}
