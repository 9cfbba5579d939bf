#include "clirun.h"

#include "base/cp1252.h"
#include "gateways/allgateways.h"
#include "shell/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QSize>

#include <unistd.h>

namespace {

const char kUsage[] = "Uso:\n"
                      "  tarvelo-cli [--dir CARPETA] services [--all]\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --to NUMERO --message TEXTO [--account N]\n"
                      "                                 [--sender TEXTO] [--schedule \"DD/MM/AAAA HH:MM\"] [--yes]\n"
                      "                                 [--timeout SEGUNDOS]\n"
                      "  tarvelo-cli [--dir CARPETA] send --service NOMBRE --message TEXTO [--to DESTINO]...\n"
                      "                                 [--to-file ARCHIVO] [--group GRUPO] [otras opciones de send]\n"
                      "      Varios destinatarios (números, contactos o grupos; «A;B» en un --to): una línea por\n"
                      "      destinatario en la salida (número, «enviado» o «no enviado», texto del servidor).\n"
                      "  tarvelo-cli [--dir CARPETA] points --service NOMBRE [--account N] [--timeout SEGUNDOS]\n"
                      "  tarvelo-cli [--dir CARPETA] log [--export ARCHIVO.html|.doc|.xls]\n"
                      "  tarvelo-cli [--dir CARPETA] contacts [--export ARCHIVO | --import ARCHIVO]\n"
                      "  tarvelo-cli [--dir CARPETA] groups [--set NOMBRE MIEMBRO... | --delete NOMBRE]\n"
                      "  tarvelo-cli [--dir CARPETA] update --check\n"
                      "  tarvelo-cli [--dir CARPETA] update --download FICHERO [--beta]\n"
                      "  tarvelo-cli [--dir CARPETA] accounts [--service NOMBRE --account N --user USUARIO]\n"
                      "  tarvelo-cli [--dir CARPETA] passwords --to-keyring | --to-file";

// The program password: without echo on a terminal, else the first line of standard input.
bool readPassword(QString& password) {
    if (isatty(STDIN_FILENO))
        TerminalFrontend::err(QStringLiteral("Contraseña:"));
    return TerminalFrontend::readSecretLine(password);
}

} // namespace

QString UsageText() {
    return QString::fromUtf8(kUsage);
}

int Usage(const QString& problem) {
    if (!problem.isEmpty())
        TerminalFrontend::err(problem);
    TerminalFrontend::err(UsageText());
    return ExitRefused;
}

QString CliDataFolder(const CliArgs& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!args.dir.isEmpty())
        env.insert(QStringLiteral("TARVELO_DIR"), args.dir);
    return ResolveDataFolder(env, QCoreApplication::applicationDirPath());
}

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Unsendable(const QString& text) {
    QStringList shown;
    for (const QString& c : Cp1252::unrepresentable(text))
        shown << QStringLiteral("%1 (U+%2)")
                     .arg(c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return shown.join(QStringLiteral(", "));
}

CliRun::CliRun(const QString& dataDir, TerminalFrontend& frontend, bool followStatus)
    : m_dataDir(dataDir), m_frontend(frontend), m_engine(frontend, AllGateways()), m_session(dataDir, m_engine),
      m_lock(dataDir) {
    if (followStatus) {
        QObject::connect(&m_engine, &SmsEngine::viewChanged, &m_engine,
                         [this] { m_frontend.showStatus(m_engine.view().status); });
    }
    for (const QString& problem : m_session.startupProblems())
        TerminalFrontend::err(problem);
}

bool CliRun::lock() {
    if (m_lock.tryLock())
        return true;
    TerminalFrontend::err(
        QStringLiteral("Tarvelo está abierto con la carpeta de datos %1; ciérrelo antes.").arg(NativePath(m_dataDir)));
    return false;
}

bool CliRun::open() {
    if (m_session.begin()) {
        QString typed;
        if (!readPassword(typed) || !m_session.tryPassword(Cp1252::fromUnicode(typed))) {
            TerminalFrontend::err(QStringLiteral("La contraseña no es válida"));
            return false;
        }
        if (OlderCheckOnly(m_session.protection()))
            TerminalFrontend::err(Cp1252::toUnicode(OlderCheckAdvice()));
    }
    // No screen here: a window position that was never stored stays unstored.
    m_session.load(QSize(1024, 768), QSize(415, 154));
    return m_session.protection().AccessGranted;
}

int CliRun::saveChanged(int status) {
    const QStringList failed = m_session.save(Session::SaveWhen::Changed);
    for (const QString& file : failed)
        TerminalFrontend::err(QStringLiteral("No se pudo guardar %1 en %2").arg(file, NativePath(m_dataDir)));
    return failed.isEmpty() ? status : ExitNotSaved;
}
