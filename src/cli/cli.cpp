#include "cli.h"

#include "clirun.h"
#include "commands.h"

#include "addressbook/contactfiles.h"
#include "engine/smsengine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct CliOptions {
    QCommandLineOption dir{QStringLiteral("dir"), QStringLiteral("Carpeta de datos."), QStringLiteral("CARPETA")};
    QCommandLineOption service{QStringLiteral("service"), QStringLiteral("Servidor (oculto o no)."),
                               QStringLiteral("NOMBRE")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("Destinatario: número, contacto o grupo; se repite, o varios separados por "
                                         "«;» o «,»."),
                          QStringLiteral("NUMERO")};
    QCommandLineOption group{QStringLiteral("group"), QStringLiteral("send: a los miembros de un grupo."),
                             QStringLiteral("GRUPO")};
    // send --to-file names a list; passwords --to-file takes nothing. The command says which one the line has.
    QCommandLineOption toListFile{QStringLiteral("to-file"),
                                  QStringLiteral("send: los destinatarios de un archivo, uno por línea; passwords: "
                                                 "devuelve las contraseñas a config.ini."),
                                  QStringLiteral("ARCHIVO")};
    QCommandLineOption message{QStringLiteral("message"), QStringLiteral("Texto del mensaje."),
                               QStringLiteral("TEXTO")};
    QCommandLineOption account{QStringLiteral("account"),
                               QStringLiteral("Cuenta de 1 a 10, solo para esta vez (accounts: la que se guarda)."),
                               QStringLiteral("N")};
    QCommandLineOption sender{QStringLiteral("sender"), QStringLiteral("Remitente (Samsung)."),
                              QStringLiteral("TEXTO")};
    QCommandLineOption schedule{QStringLiteral("schedule"),
                                QStringLiteral("Envío programado (Samsung): DD/MM/AAAA HH:MM."),
                                QStringLiteral("FECHA")};
    QCommandLineOption timeout{
        QStringLiteral("timeout"),
        QStringLiteral("Segundos sin recibir nada del servidor antes de darlo por perdido, solo para esta vez."),
        QStringLiteral("SEGUNDOS")};
    QCommandLineOption yes{QStringLiteral("yes"), QStringLiteral("Responde «sí» a las preguntas.")};
    QCommandLineOption all{QStringLiteral("all"), QStringLiteral("services: también los ocultos.")};
    QCommandLineOption exportFile{QStringLiteral("export"),
                                  QStringLiteral("log: exporta a .html, .doc o .xls según la extensión; "
                                                 "contacts: escribe la agenda en un archivo .vcf o .csv."),
                                  QStringLiteral("ARCHIVO")};
    QCommandLineOption importFile{
        QStringLiteral("import"),
        QStringLiteral("contacts: añade a la agenda los contactos de un archivo .vcf o .csv."),
        QStringLiteral("ARCHIVO")};
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("update: comprueba si hay una versión más moderna.")};
    QCommandLineOption download{QStringLiteral("download"),
                                QStringLiteral("update: descarga la nueva versión en FICHERO."),
                                QStringLiteral("FICHERO")};
    QCommandLineOption beta{QStringLiteral("beta"), QStringLiteral("update --download: la versión beta.")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("accounts: el usuario de la cuenta."),
                            QStringLiteral("USUARIO")};
    QCommandLineOption toKeyring{QStringLiteral("to-keyring"),
                                 QStringLiteral("passwords: lleva las contraseñas al llavero del escritorio.")};
    QCommandLineOption toConfigFile{QStringLiteral("to-file"), toListFile.description()};
    QCommandLineOption setGroup{QStringLiteral("set"),
                                QStringLiteral("groups: crea o reemplaza el grupo NOMBRE con los miembros que siguen."),
                                QStringLiteral("NOMBRE")};
    QCommandLineOption deleteGroup{QStringLiteral("delete"), QStringLiteral("groups: borra el grupo NOMBRE."),
                                   QStringLiteral("NOMBRE")};

    QList<const QCommandLineOption*> list(bool sendCommand) const {
        return {&dir,
                &service,
                &to,
                &group,
                &message,
                &account,
                &sender,
                &schedule,
                &timeout,
                &yes,
                &all,
                &exportFile,
                &importFile,
                &check,
                &download,
                &beta,
                &user,
                &toKeyring,
                sendCommand ? &toListFile : &toConfigFile};
    }
    // The command of a command line: the first word that is neither an option nor an option's value.
    QString commandOf(const QStringList& arguments) const {
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString& a = arguments.at(i);
            if (!a.startsWith(QLatin1Char('-')))
                return a;
            if (a == QLatin1String("--"))
                return arguments.value(i + 1);
            const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
            if (a.contains(QLatin1Char('=')))
                continue;
            for (const QCommandLineOption* option : list(false) + groupOptions()) {
                if (option->names().contains(name) && !option->valueName().isEmpty())
                    ++i; // its value
            }
        }
        return {};
    }
    QList<const QCommandLineOption*> groupOptions() const { return {&setGroup, &deleteGroup}; }
};

const QStringList kCommands = {QStringLiteral("services"), QStringLiteral("send"),      QStringLiteral("points"),
                               QStringLiteral("log"),      QStringLiteral("contacts"),  QStringLiteral("update"),
                               QStringLiteral("accounts"), QStringLiteral("passwords"), QStringLiteral("groups")};

// The options that belong to another command than the one given; ExitSent when they all fit.
int checkOptions(const QCommandLineParser& p, const CliOptions& o, const CliArgs& args) {
    const QString& command = args.command;
    const bool contacts = command == QLatin1String("contacts");
    const bool logOnly = command == QLatin1String("log");
    const bool accounts = command == QLatin1String("accounts");
    const bool passwords = command == QLatin1String("passwords");
    if (p.isSet(o.importFile) && !contacts)
        return Usage(QStringLiteral("--import es de la orden contacts"));
    if (p.isSet(o.exportFile) && !contacts && !logOnly)
        return Usage(QStringLiteral("--export es de las órdenes log y contacts"));
    if (p.isSet(o.exportFile) && p.isSet(o.importFile))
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
    const bool updateOptions = args.check || p.isSet(o.download) || args.beta;
    if (command == QLatin1String("update")) {
        if (args.check == p.isSet(o.download))
            return Usage(QStringLiteral("update necesita --check o --download FICHERO"));
        if (p.isSet(o.download) && args.download.isEmpty())
            return Usage(QStringLiteral("--download necesita un fichero"));
        if (args.beta && !p.isSet(o.download))
            return Usage(QStringLiteral("--beta solo vale con --download"));
    } else if (updateOptions) {
        return Usage(QStringLiteral("--check, --download y --beta son de la orden update"));
    }
    if (p.isSet(o.group) && command != QLatin1String("send"))
        return Usage(QStringLiteral("--group es de la orden send"));
    if ((args.toKeyring || args.toConfigFile) && !passwords)
        return Usage(QStringLiteral("--to-keyring y --to-file son de la orden passwords"));
    if (passwords) {
        if (p.isSet(o.service) || p.isSet(o.account) || p.isSet(o.user))
            return Usage(QStringLiteral("--service, --account y --user son de la orden accounts"));
        if (args.toKeyring == args.toConfigFile)
            return Usage(QStringLiteral("passwords necesita --to-keyring o --to-file"));
    }
    const bool groups = command == QLatin1String("groups");
    if ((args.setGroupGiven || args.deleteGroupGiven) && !groups)
        return Usage(QStringLiteral("--set y --delete son de la orden groups"));
    if (args.setGroupGiven && args.deleteGroupGiven)
        return Usage(QStringLiteral("groups: --set o --delete, no los dos"));
    if (p.isSet(o.user) && !accounts)
        return Usage(QStringLiteral("--user es de la orden accounts"));
    if (accounts && (p.isSet(o.service) || p.isSet(o.account) || p.isSet(o.user))) {
        if (!p.isSet(o.service) || !p.isSet(o.account) || !p.isSet(o.user))
            return Usage(QStringLiteral("accounts necesita --service, --account y --user juntos"));
        if (args.user.isEmpty())
            return Usage(QStringLiteral("--user no puede estar vacío"));
    }
    return ExitSent;
}

int run(const CliArgs& args) {
    const QString& command = args.command;
    if (command == QLatin1String("services"))
        return RunServices(args);
    if (command == QLatin1String("update"))
        return RunUpdate(args);
    if (command == QLatin1String("log"))
        return RunLog(args);
    if (command == QLatin1String("contacts"))
        return RunContacts(args);
    if (command == QLatin1String("accounts"))
        return RunAccounts(args);
    if (command == QLatin1String("passwords"))
        return RunPasswords(args);
    if (command == QLatin1String("groups"))
        return RunGroups(args);
    return RunSend(args);
}

} // namespace

int RunCli(QCoreApplication&) {
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SmsEngine::VersionDate));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Envía SMS con los servidores de Tarvelo.\n\n") + UsageText());
    // Qt's own help option describes itself in English and its catalogue has no Spanish for it.
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Muestra esta ayuda.")));
    parser.addVersionOption();
    const CliOptions o;
    const bool sendCommand = o.commandOf(QCoreApplication::arguments()) == QLatin1String("send");
    for (const QCommandLineOption* option : o.list(sendCommand))
        parser.addOption(*option);
    for (const QCommandLineOption* option : o.groupOptions())
        parser.addOption(*option);
    parser.addPositionalArgument(
        QStringLiteral("orden"),
        QStringLiteral("services, send, points, log, contacts, groups, update, accounts o passwords"));

    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    CliArgs args;
    const QStringList positional = parser.positionalArguments();
    args.command = positional.value(0);
    // "groups --set NAME" takes the members after it.
    const bool membersFollow = args.command == QLatin1String("groups") && parser.isSet(o.setGroup);
    if (positional.size() > 1 && !membersFollow)
        return Usage(QStringLiteral("Argumento desconocido: %1").arg(positional.at(1)));
    if (membersFollow)
        args.groupMembers = positional.mid(1);
    if (!kCommands.contains(args.command))
        return Usage(args.command.isEmpty() ? QString() : QStringLiteral("Orden desconocida: %1").arg(args.command));
    args.dir = parser.value(o.dir);
    args.service = parser.value(o.service);
    args.to = parser.values(o.to);
    args.group = parser.value(o.group);
    if (sendCommand)
        args.toFile = parser.value(o.toListFile);
    args.message = parser.value(o.message);
    args.messageGiven = parser.isSet(o.message);
    args.sender = parser.value(o.sender);
    args.schedule = parser.value(o.schedule);
    args.yes = parser.isSet(o.yes);
    args.all = parser.isSet(o.all);
    args.exportFile = parser.value(o.exportFile);
    args.importFile = parser.value(o.importFile);
    args.check = parser.isSet(o.check);
    args.download = parser.value(o.download);
    args.beta = parser.isSet(o.beta);
    args.user = parser.value(o.user);
    args.toKeyring = parser.isSet(o.toKeyring);
    args.toConfigFile = !sendCommand && parser.isSet(o.toConfigFile);
    args.setGroup = parser.value(o.setGroup);
    args.setGroupGiven = parser.isSet(o.setGroup);
    args.deleteGroup = parser.value(o.deleteGroup);
    args.deleteGroupGiven = parser.isSet(o.deleteGroup);
    if (parser.isSet(o.account)) {
        bool ok = false;
        args.account = parser.value(o.account).toInt(&ok);
        if (!ok || args.account < 1 || args.account > 10)
            return Usage(QStringLiteral("--account debe ser un número de 1 a 10"));
    }
    if (parser.isSet(o.timeout)) {
        bool ok = false;
        args.timeout = parser.value(o.timeout).toInt(&ok);
        if (!ok || args.timeout < 1)
            return Usage(QStringLiteral("--timeout debe ser un número de segundos mayor que 0"));
    }
    if (const int refused = checkOptions(parser, o, args); refused != ExitSent)
        return refused;
    return run(args);
}
