#include "session.h"

#include "passwordkeeper.h"
#include "smsengine.h"

#include "addressbook/agendafile.h"
#include "base/cp1252.h"
#include "editor/abbreviations.h"
#include "sendlog/logfile.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString settingsPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("config.ini"));
}

QString groupsProblem(AgendaRead read, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QString text;
    switch (read) {
    case AgendaRead::Format:
        text = QStringLiteral("No se puede leer el archivo %1: está dañado o no es un archivo de grupos.").arg(shown);
        break;
    case AgendaRead::Password:
        text = QStringLiteral("No se puede leer el archivo %1: está encriptado con otra contraseña.").arg(shown);
        break;
    case AgendaRead::Unreadable:
        text = QStringLiteral("No se puede leer el archivo %1.").arg(shown);
        break;
    case AgendaRead::Ok:
    case AgendaRead::Missing:
        return {};
    }
    return text + QStringLiteral(" Se deja como está y los grupos no se pueden cambiar hasta que se pueda leer.");
}

} // namespace

Session::Session(const QString& dataDir, SmsEngine& engine) : m_dataDir(dataDir), m_engine(engine) {
    m_engine.setDataDir(dataDir);
    m_problems = m_engine.endpoints().loadOverrides(dataDir);
    // The passwords may move while the program runs: config.ini is then written as the exit save would write it,
    // but under the program password the other files are under until then.
    m_passwords = std::make_unique<PasswordKeeper>(
        engine, dataDir, m_protectionOnDisk,
        PasswordMove::SettingsFile{
            [this] {
                m_engine.collectProfile();
                return BuildSettingsFile(m_engine.profile(), m_protectionOnDisk, m_read);
            },
            [this] { return m_loaded && m_protection.AccessGranted && !m_read.fileUnreadable; }});
}

Session::~Session() = default;

bool Session::begin() {
    IniFile ini;
    ini.load(settingsPath(m_dataDir));
    m_skin = ini.readString("Usuario", "Skin");
    return StartupCheck(ReadStoredKeys(ini), m_protection);
}

bool Session::tryPassword(const QByteArray& typed) {
    IniFile ini;
    ini.load(settingsPath(m_dataDir));
    return TryPassword(ReadPromptKeys(ini), typed, m_protection);
}

void Session::load(QSize screen, QSize window) {
    if (!m_protection.AccessGranted)
        return;
    Profile& profile = m_engine.profile();
    AgendaAtStart book = LoadAgendaAtStart(agendaPath(), m_protection.ProgramPassword);
    Agenda::SortByName(book.rows);
    profile.agenda = std::move(book.rows);
    profile.encryptAgenda = profile.encryptAgenda || book.encrypted;
    profile.contacts = Agenda::ContactsOf(profile.agenda);
    m_agendaKept = book.keep;
    const AgendaRead groups = LeerGrupos(groupsPath(), m_protection.ProgramPassword, profile.groups);
    Groups::SortByName(profile.groups);
    m_groupsKept = groups != AgendaRead::Ok && groups != AgendaRead::Missing;
    m_groupsMessage = groupsProblem(groups, groupsPath());
    m_groupsAtStart = profile.groups;
    m_read = ReadSettings(m_dataDir, profile, m_protection, screen, window);
    m_abbreviationsLoadFailed =
        !LoadAbbreviationFile(QDir(m_dataDir).filePath(QStringLiteral("Abreviaturas.ini")), profile.abbreviationLines);
    // The list is kept in its one order from the start, whatever order the file has.
    SortAbbreviationLines(profile.abbreviationLines);
    m_abbreviationsAtStart = profile.abbreviationLines;
    const LogLoad log = LoadLogFile(m_dataDir, m_protection.ProgramPassword, profile.sendLog);
    profile.encryptLog = log.encrypted;
    profile.LogSaveAllowed = log.saveAllowed;
    m_logMessage = log.message;
    m_agendaAtStart = profile.agenda;
    m_encryptAgendaAtStart = profile.encryptAgenda;
    m_logAtStart = profile.sendLog.rows();
    m_encryptLogAtStart = profile.encryptLog;
    m_engine.applyProfile();
    m_engine.collectProfile();
    UpdateVerifier(m_protection);
    m_protectionOnDisk = m_protection;
    m_read.baseline = BuildSettingsFile(profile, m_protection, m_read);
    m_loaded = true;
}

QStringList Session::save(SaveWhen when) {
    QStringList failed;
    if (!m_protection.AccessGranted || !m_loaded)
        return failed;
    m_engine.collectProfile();
    UpdateVerifier(m_protection); // the password may have changed in the administration window
    m_passwords->reconcile();
    const Profile& profile = m_engine.profile();
    const bool all = when == SaveWhen::Always;
    if ((all || profile.abbreviationLines != m_abbreviationsAtStart) &&
        !SaveAbbreviationFile(m_dataDir, profile.abbreviationLines, m_abbreviationsLoadFailed, m_abbreviationsAtStart))
        failed << QStringLiteral("Abreviaturas.ini");
    if ((all || BuildSettingsFile(profile, m_protection, m_read) != m_read.baseline) &&
        !SaveSettings(m_dataDir, profile, m_protection, m_read))
        failed << QStringLiteral("config.ini");
    else
        m_protectionOnDisk = m_protection;
    const bool agendaChanged = profile.agenda != m_agendaAtStart || profile.encryptAgenda != m_encryptAgendaAtStart;
    if (!m_agendaKept && (all || agendaChanged) && !saveAgenda())
        failed << QStringLiteral("Agenda.ini");
    // A run without groups and without their file leaves the folder without one.
    const bool groupsChanged = profile.groups != m_groupsAtStart || profile.encryptAgenda != m_encryptAgendaAtStart;
    const bool groupsExist = !profile.groups.isEmpty() || QFileInfo::exists(groupsPath());
    if (!m_groupsKept && groupsExist && (all || groupsChanged) && !saveGroups())
        failed << QStringLiteral("Grupos.ini");
    const bool logChanged = profile.sendLog.rows() != m_logAtStart || profile.encryptLog != m_encryptLogAtStart;
    if ((all || logChanged) && !SaveLogFile(m_dataDir, profile.sendLog, profile.LogSaveAllowed, profile.encryptLog,
                                            m_protection.ProgramPassword))
        failed << QStringLiteral("log.log");
    return failed;
}

QString Session::agendaPath() const {
    return QDir(m_dataDir).filePath(QStringLiteral("Agenda.ini"));
}

bool Session::saveAgenda() {
    if (m_agendaKept)
        return false;
    const Profile& profile = m_engine.profile();
    return ::GuardarAgenda(agendaPath(), profile.agenda, profile.encryptAgenda, m_protection.ProgramPassword);
}

QString Session::groupsPath() const {
    return QDir(m_dataDir).filePath(QStringLiteral("Grupos.ini"));
}

bool Session::saveGroups() {
    if (m_groupsKept)
        return false;
    const Profile& profile = m_engine.profile();
    return GuardarGrupos(groupsPath(), profile.groups, profile.encryptAgenda, m_protection.ProgramPassword);
}

bool Session::LeerAgenda(const QString& path, bool interactive) {
    Frontend& fe = m_engine.frontend();
    AskAgendaKey askKey;
    if (interactive) {
        askKey = [&fe] {
            // The typed key serves this file only; the program password stays.
            QByteArray key;
            if (!fe.passwordBox(W("Contraseña requerida"),
                                W("Esta agenda se guardó usando encriptación con contraseña. Escribe la contraseña."),
                                key))
                key.clear();
            return key;
        };
    }
    AgendaRows rows;
    const AgendaRead read = ::LeerAgenda(path, m_protection.ProgramPassword, askKey, rows);
    if (read == AgendaRead::Ok) {
        Agenda::SortByName(rows);
        m_engine.profile().agenda = std::move(rows);
        // The book kept at start has been opened after all: the exit save may replace it again.
        if (m_agendaKept && QFileInfo(path) == QFileInfo(agendaPath()))
            m_agendaKept = false;
        return true;
    }
    if (!interactive)
        return false;
    switch (read) {
    case AgendaRead::Format:
        fe.messageBox("Formato de fichero de agenda no reconocido", "Tarvelo", Frontend::Icon::None);
        break;
    case AgendaRead::Password:
        fe.messageBox(W("La contraseña no es válida"), "Error", Frontend::Icon::Error);
        break;
    case AgendaRead::Unreadable:
        fe.messageBox("No se puede abrir el archivo \"" + Cp1252::fromUnicode(QDir::toNativeSeparators(path)) + '"',
                      "Tarvelo", Frontend::Icon::Error);
        break;
    case AgendaRead::Missing:
    case AgendaRead::Ok:
        break;
    }
    return false;
}

bool Session::GuardarAgenda(const QString& path) {
    const Profile& profile = m_engine.profile();
    if (::GuardarAgenda(path, profile.agenda, profile.encryptAgenda, m_protection.ProgramPassword))
        return true;
    m_engine.frontend().messageBox("No se puede crear el archivo \"" +
                                       Cp1252::fromUnicode(QDir::toNativeSeparators(path)) + '"',
                                   "Tarvelo", Frontend::Icon::Error);
    return false;
}
