// "accounts" (lists the services' accounts, or sets one) and "passwords" (moves them between config.ini and the
// desktop keyring), on the tool's shared runner.
#include "clirun.h"
#include "commands.h"

#include "base/cp1252.h"
#include "engine/passwordkeeper.h"
#include "shell/datafolder.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>

#include <unistd.h>

namespace {

// A password is one line of input, refused without being read whole when it is too long: 255 characters still fit a
// value of config.ini enciphered under the longest program password, so such a password can always move back there.
// The input is UTF-8, up to 4 bytes a character.
constexpr qsizetype kPasswordCharacters = 255;
constexpr qsizetype kLineBytes = 4 * kPasswordCharacters;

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
    return ExitSent;
}

int setAccount(Session& session, SmsEngine& engine, const QString& serviceName, int account, const QString& user) {
    const Accounts& accounts = engine.accounts();
    int row = -1;
    for (int r = 0; r < accounts.rows() && row < 0; ++r) {
        if (accounts.services().at(r).compare(serviceName, Qt::CaseInsensitive) == 0)
            row = r;
    }
    if (row < 0)
        return Usage(QStringLiteral("Servidor sin cuentas o desconocido: %1 (servidores con cuentas: %2)")
                         .arg(serviceName, accounts.services().join(QStringLiteral(", "))));
    const QString service = accounts.services().at(row);
    QString password;
    switch (readSecret(QStringLiteral("Contraseña de %1, cuenta %2:").arg(service).arg(account), password)) {
    case Secret::Ended:
        TerminalFrontend::err(QStringLiteral("No se ha escrito ninguna contraseña."));
        return ExitRefused;
    case Secret::TooLong:
        TerminalFrontend::err(
            QStringLiteral("La contraseña es demasiado larga (más de %1 caracteres).").arg(kPasswordCharacters));
        return ExitRefused;
    case Secret::Read:
        break;
    }
    if (password.isEmpty()) {
        TerminalFrontend::err(QStringLiteral("La contraseña no puede estar vacía."));
        return ExitRefused;
    }
    // The services get Windows-1252 text: anything else would be sent as "?".
    for (const QString& text : {user, password}) {
        if (const QStringList bad = Cp1252::unrepresentable(text); !bad.isEmpty()) {
            TerminalFrontend::err(
                QStringLiteral("El usuario o la contraseña tienen caracteres que no se pueden usar: %1")
                    .arg(bad.join(QStringLiteral(", "))));
            return ExitRefused;
        }
    }

    const auto [outcome, message] = waitFor([&](PasswordKeeper::Finished done) {
        session.passwords().setAccount(row, account, Cp1252::fromUnicode(user), Cp1252::fromUnicode(password),
                                       std::move(done));
    });
    if (outcome != PasswordKeeper::Outcome::Done) {
        TerminalFrontend::err(TerminalFrontend::toLocal(message));
        return ExitNotSent; // nothing was saved
    }
    const QStringList failed = session.save(Session::SaveWhen::Changed);
    if (!failed.isEmpty()) {
        for (const QString& file : failed)
            TerminalFrontend::err(
                QStringLiteral("No se pudo guardar %1 en %2").arg(file, QDir::toNativeSeparators(session.dataDir())));
        return ExitNotSent;
    }
    TerminalFrontend::out(QStringLiteral("Cuenta %1 de %2 guardada (%3).")
                              .arg(account)
                              .arg(service, engine.profile().keyring.on()
                                                ? QStringLiteral("contraseña en el llavero del escritorio")
                                                : QStringLiteral("contraseña en config.ini")));
    return ExitSent;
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
        return ExitSent;
    }
    TerminalFrontend::err(TerminalFrontend::toLocal(message));
    return ExitNotSent;
}

// Listing only reads, so it also works while the program is open; the rest writes to the data folder.
bool openFor(CliRun& run, bool writes) {
    if (writes) {
        if (const QString problem = DataFolderProblem(run.dataDir()); !problem.isEmpty()) {
            TerminalFrontend::err(problem);
            return false;
        }
        if (!run.lock())
            return false;
        RemoveLeftoverSaves(run.dataDir());
    }
    return run.open();
}

} // namespace

int RunAccounts(const CliArgs& args) {
    TerminalFrontend fe;
    CliRun run(CliDataFolder(args), fe, false);
    const bool setting = !args.user.isEmpty();
    if (!openFor(run, setting))
        return ExitRefused;
    if (!setting)
        return listAccounts(run.engine());
    return setAccount(run.session(), run.engine(), args.service, args.account, args.user);
}

int RunPasswords(const CliArgs& args) {
    TerminalFrontend fe;
    CliRun run(CliDataFolder(args), fe, false);
    if (!openFor(run, true))
        return ExitRefused;
    return movePasswords(run.session(), args.toKeyring);
}
