#include "session.h"

#include "smsengine.h"

#include "editor/abbreviations.h"
#include "settings/inifile.h"

#include <QDir>

namespace {

QString settingsPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("config.ini"));
}

} // namespace

Session::Session(const QString& dataDir, SmsEngine& engine) : m_dataDir(dataDir), m_engine(engine) {
    m_engine.DataDir = dataDir;
    m_engine.endpoints.loadOverrides(dataDir);
}

bool Session::begin() {
    IniFile ini;
    ini.load(settingsPath(m_dataDir));
    m_skin = ini.readString("Usuario", "Skin");
    return StartupCheck(ReadStoredKeys(ini), m_protection);
}

bool Session::tryPassword(const QByteArray& typed) {
    IniFile ini;
    ini.load(settingsPath(m_dataDir));
    return TryPassword(ReadValidacion(ini), typed, m_protection);
}

void Session::load(QSize screen, QSize window) {
    if (!m_protection.AccessGranted)
        return;
    Profile& profile = m_engine.profile;
    m_read = ReadSettings(m_dataDir, profile, m_protection, screen, window);
    m_abbreviationsLoadFailed =
        !LoadAbbreviationFile(QDir(m_dataDir).filePath(QStringLiteral("Abreviaturas.ini")), profile.abbreviationLines);
    // The list is kept in its one order from the start, whatever order the file has.
    SortAbbreviationLines(profile.abbreviationLines);
    m_abbreviationsAtStart = profile.abbreviationLines;
    m_engine.applyProfile();
    m_engine.collectProfile();
    m_read.baseline = BuildSettingsFile(profile, m_protection, m_read);
    m_loaded = true;
}

QStringList Session::save() {
    QStringList failed;
    if (!m_protection.AccessGranted || !m_loaded)
        return failed;
    m_engine.collectProfile();
    const Profile& profile = m_engine.profile;
    if (!SaveAbbreviationFile(m_dataDir, profile.abbreviationLines, m_abbreviationsLoadFailed, m_abbreviationsAtStart))
        failed << QStringLiteral("Abreviaturas.ini");
    if (!SaveSettings(m_dataDir, profile, m_protection, m_read))
        failed << QStringLiteral("config.ini");
    return failed;
}
