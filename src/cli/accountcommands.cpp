#include "accountcommands.h"

#include "terminalfrontend.h"

#include "base/cp1252.h"
#include "engine/passwordkeeper.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "shell/datafolder.h"
#include "shell/instancelock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSize>
#include <QThread>

#include <unistd.h>

namespace {

enum Exit { Done = 0, NotDone = 1, Refused = 2 };

// A password is one line of input, refused without being read whole when it is too long: 255 characters still fit a
// value of config.ini enciphered under the longest program password, so such a password can always move back there.
// The input is UTF-8, up to 4 bytes a character.
constexpr qsizetype kPasswordCharacters = 255;
constexpr qsizetype kLineBytes = 4 * kPasswordCharacters;

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] accounts [--service NOMBRE --account N --user USUARIO]\n"
                      "  tarvelo-cli [--dir CARPETA] passwords --to-keyring | --to-file";

int refuse(const QString& problem) {
    TerminalFrontend::err(problem);
    TerminalFrontend::err(QString::fromUtf8(kUsage));
    return Refused;
}

// A secret: without echo on a terminal (after the prompt), else the next line of standard input.
enum class Secret { Read, Ended, TooLong };
Secret readSecret(const QString& prompt, QString& text) {
    if (isatty(STDIN_FILENO))
        TerminalFrontend::err(prompt);
    if (!TerminalFrontend::readSecretLine(text, std::cin, kLineBytes))
        return Secret::Ended;
    const bool cut = text.toLocal8Bit().size() > kLineBytes;
    return cut || text.size() > kPasswordCharacters ? Secret::TooLong : Secret::Read;
}

// Waits on the event loop for the keeper's answer (which may come at once).
std::pair<PasswordKeeper::Outcome, QByteArray> waitFor(const std::function<void(PasswordKeeper::Finished)>& start) {
    std::pair<PasswordKeeper::Outcome, QByteArray> result{PasswordKeeper::Outcome::Failed, {}};
    bool finished = false;
    QEventLoop loop;
    start([&](PasswordKeeper::Outcome outcome, const QByteArray& message) {
        result = {outcome, message};
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return result;
}

QString listField(const QByteArray& text) {
    QString field = TerminalFrontend::toLocal(text);
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return field;
}

QString whereThePasswordsAre(const SmsEngine& engine) {
    return engine.profile().keyring.on() ? QStringLiteral("Las contraseñas están en el llavero del escritorio.")
                                       : QStringLiteral("Las contraseñas están en config.ini.");
}

// One line per account with a user name or a password: service, account number, user name, and "*" after the
// selected account of its service.
int listAccounts(const SmsEngine& engine) {
    const Accounts& accounts = engine.accounts();
    const KeyringState& keyring = engine.profile().keyring;
    for (int row = 0; row < accounts.rows(); ++row) {
        const QString service = accounts.services().at(row);
        for (int column = 1; column < Accounts::kColumns; ++column) {
            const QByteArray& user = accounts.user(row, column);
            if (user.isEmpty() && accounts.password(row, column).isEmpty() && !keyring.held(row, column))
                continue;
            QString line = service + QLatin1Char('\t') + QString::number(column) + QLatin1Char('\t') + listField(user);
            if (column == accounts.selected(row))
                line += QStringLiteral("\t*");
            TerminalFrontend::out(line);
        }
    }
    TerminalFrontend::err(whereThePasswordsAre(engine));
    return Done;
}

int setAccount(Session& session, SmsEngine& engine, const QString& serviceName, int account, const QString& user) {
    const Accounts& accounts = engine.accounts();
    int row = -1;
    for (int r = 0; r < accounts.rows() && row < 0; ++r) {
        if (accounts.services().at(r).compare(serviceName, Qt::CaseInsensitive) == 0)
            row = r;
    }
    if (row < 0)
        return refuse(QStringLiteral("Servidor sin cuentas o desconocido: %1 (servidores con cuentas: %2)")
                          .arg(serviceName, accounts.services().join(QStringLiteral(", "))));
    const QString service = accounts.services().at(row);
    QString password;
    switch (readSecret(QStringLiteral("Contraseña de %1, cuenta %2:").arg(service).arg(account), password)) {
    case Secret::Ended:
        TerminalFrontend::err(QStringLiteral("No se ha escrito ninguna contraseña."));
        return Refused;
    case Secret::TooLong:
        TerminalFrontend::err(
            QStringLiteral("La contraseña es demasiado larga (más de %1 caracteres).").arg(kPasswordCharacters));
        return Refused;
    case Secret::Read:
        break;
    }
    if (password.isEmpty()) {
        TerminalFrontend::err(QStringLiteral("La contraseña no puede estar vacía."));
        return Refused;
    }
    // The services get Windows-1252 text: anything else would be sent as "?".
    for (const QString& text : {user, password}) {
        if (const QStringList bad = Cp1252::unrepresentable(text); !bad.isEmpty()) {
            TerminalFrontend::err(
                QStringLiteral("El usuario o la contraseña tienen caracteres que no se pueden usar: %1")
                    .arg(bad.join(QStringLiteral(", "))));
            return Refused;
        }
    }

    const auto [outcome, message] = waitFor([&](PasswordKeeper::Finished done) {
        session.passwords().setAccount(row, account, Cp1252::fromUnicode(user), Cp1252::fromUnicode(password),
                                       std::move(done));
    });
    if (outcome != PasswordKeeper::Outcome::Done) {
        TerminalFrontend::err(TerminalFrontend::toLocal(message));
        return NotDone; // nothing was saved
    }
    const QStringList failed = session.save(Session::SaveWhen::Changed);
    if (!failed.isEmpty()) {
        for (const QString& file : failed)
            TerminalFrontend::err(
                QStringLiteral("No se pudo guardar %1 en %2").arg(file, QDir::toNativeSeparators(session.dataDir())));
        return NotDone;
    }
    TerminalFrontend::out(QStringLiteral("Cuenta %1 de %2 guardada (%3).")
                              .arg(account)
                              .arg(service, engine.profile().keyring.on()
                                                ? QStringLiteral("contraseña en el llavero del escritorio")
                                                : QStringLiteral("contraseña en config.ini")));
    return Done;
}

int movePasswords(Session& session, bool toKeyring) {
    PasswordKeeper& keeper = session.passwords();
    // Tests stretch the pause after each step, to stop the tool at a moment they know.
    const int pauseMs = qEnvironmentVariableIntValue("TARVELO_TEST_STEP_PAUSE_MS");
    keeper.onStep = [pauseMs](const QByteArray& step) {
        TerminalFrontend::err(TerminalFrontend::toLocal(step));
        if (pauseMs > 0)
            QThread::msleep(ulong(pauseMs));
    };
    const auto [outcome, message] = waitFor([&](PasswordKeeper::Finished done) {
        if (toKeyring)
            keeper.moveToKeyring(std::move(done));
        else
            keeper.moveToFile(std::move(done));
    });
    if (outcome == PasswordKeeper::Outcome::Done || outcome == PasswordKeeper::Outcome::AlreadyThere) {
        TerminalFrontend::out(TerminalFrontend::toLocal(message));
        return Done;
    }
    TerminalFrontend::err(TerminalFrontend::toLocal(message));
    return NotDone;
}

} // namespace

int RunAccountCommands(const QStringList& arguments) {
    // Help and version are the tool's.
    for (const QString& a : arguments.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?") ||
            a == QLatin1String("--help-all") || a == QLatin1String("--version") || a == QLatin1String("-v"))
            return -1;
    }
    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"), QString(), QStringLiteral("CARPETA"));
    const QCommandLineOption serviceOption(QStringLiteral("service"), QString(), QStringLiteral("NOMBRE"));
    const QCommandLineOption accountOption(QStringLiteral("account"), QString(), QStringLiteral("N"));
    const QCommandLineOption userOption(QStringLiteral("user"), QString(), QStringLiteral("USUARIO"));
    const QCommandLineOption toKeyringOption(QStringLiteral("to-keyring"));
    const QCommandLineOption toFileOption(QStringLiteral("to-file"));
    for (const QCommandLineOption* o :
         {&dirOption, &serviceOption, &accountOption, &userOption, &toKeyringOption, &toFileOption})
        parser.addOption(*o);
    if (!parser.parse(arguments))
        return -1; // another command's options, or a mistake the tool's parser reports
    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    const bool accounts = command == QLatin1String("accounts");
    if (!accounts && command != QLatin1String("passwords"))
        return -1;
    if (positional.size() > 1)
        return refuse(QStringLiteral("Argumento desconocido: %1").arg(positional.at(1)));

    const bool setting = parser.isSet(serviceOption) || parser.isSet(accountOption) || parser.isSet(userOption);
    const bool toKeyring = parser.isSet(toKeyringOption);
    int account = 0;
    if (accounts) {
        if (toKeyring || parser.isSet(toFileOption))
            return refuse(QStringLiteral("--to-keyring y --to-file son de la orden passwords"));
        if (setting) {
            if (!parser.isSet(serviceOption) || !parser.isSet(accountOption) || !parser.isSet(userOption))
                return refuse(QStringLiteral("accounts necesita --service, --account y --user juntos"));
            bool ok = false;
            account = parser.value(accountOption).toInt(&ok);
            if (!ok || account < 1 || account > 10)
                return refuse(QStringLiteral("--account debe ser un número de 1 a 10"));
            if (parser.value(userOption).isEmpty())
                return refuse(QStringLiteral("--user no puede estar vacío"));
        }
    } else {
        if (setting)
            return refuse(QStringLiteral("--service, --account y --user son de la orden accounts"));
        if (toKeyring == parser.isSet(toFileOption))
            return refuse(QStringLiteral("passwords necesita --to-keyring o --to-file"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (parser.isSet(dirOption))
        env.insert(QStringLiteral("TARVELO_DIR"), parser.value(dirOption));
    const QString dataDir = ResolveDataFolder(env, QCoreApplication::applicationDirPath());
    // Listing only reads, so it also works while the program is open; the rest writes to the data folder.
    const bool writes = !accounts || setting;
    if (writes) {
        if (const QString problem = DataFolderProblem(dataDir); !problem.isEmpty()) {
            TerminalFrontend::err(problem);
            return Refused;
        }
    }

    TerminalFrontend fe;
    SmsEngine engine(fe, AllGateways());
    Session session(dataDir, engine);
    for (const QString& problem : session.startupProblems())
        TerminalFrontend::err(problem);
    InstanceLock lock(dataDir);
    if (writes) {
        if (!lock.tryLock()) {
            TerminalFrontend::err(QStringLiteral("Tarvelo está abierto con la carpeta de datos %1; ciérrelo antes.")
                                      .arg(QDir::toNativeSeparators(dataDir)));
            return Refused;
        }
        RemoveLeftoverSaves(dataDir);
    }
    if (session.begin()) {
        QString typed;
        if (readSecret(QStringLiteral("Contraseña:"), typed) != Secret::Read ||
            !session.tryPassword(Cp1252::fromUnicode(typed))) {
            TerminalFrontend::err(QStringLiteral("La contraseña no es válida"));
            return Refused;
        }
    }
    session.load(QSize(1024, 768), QSize(415, 154));
    if (!session.protection().AccessGranted)
        return Refused;

    if (!accounts)
        return movePasswords(session, toKeyring);
    if (!setting)
        return listAccounts(engine);
    return setAccount(session, engine, parser.value(serviceOption), account, parser.value(userOption));
}
