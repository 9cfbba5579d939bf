#pragma once

#include "settings/accounts.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

class IniFile;
struct Profile;
struct Protection;
struct StoredKeys;

// The "Encriptado" keys the start-up password check needs, and those the prompt reads ("Validacion" without a
// default).
StoredKeys ReadStoredKeys(const IniFile& ini);
StoredKeys ReadPromptKeys(const IniFile& ini);

// What reading the settings file left for the writers at exit.
struct SettingsReadResult {
    bool fileUnreadable = false; // config.ini existed but could not be read
    QByteArray baseline;         // the file SaveSettings would have written right after reading

    // With a file without "Version" nothing is deciphered; passwords found there in numeric form are kept as read
    // and, while unchanged, written back as they stand (so the next start deciphers them once). Empty = none.
    std::vector<std::array<QByteArray, Accounts::kColumns>> passwordsKeptAsRead;
    QByteArray proxyPasswordKeptAsRead;
};

// Reads config.ini from dataDir into the profile (everything but the "Encriptado" keys, which the start-up
// password check has read into p). screen and window give the centred position when none is stored. The caller
// fills in the baseline once the profile has been applied.
SettingsReadResult ReadSettings(const QString& dataDir, Profile& profile, const Protection& p, QSize screen,
                                QSize window);

// The two writers at exit, in their key order. read tells which passwords were kept as read.
void WriteConfigWindowKeys(IniFile& ini, const Profile& profile, const Protection& p,
                           const SettingsReadResult& read = SettingsReadResult());
void WriteMainWindowKeys(IniFile& ini, const Profile& profile, const Protection& p,
                         const SettingsReadResult& read = SettingsReadResult());

// The whole new settings file: the configuration window's keys, then the main window's.
QByteArray BuildSettingsFile(const Profile& profile, const Protection& p, const SettingsReadResult& read);

// Backs config.ini up as ConfigBackup.ini and rewrites it. Nothing happens without AccessGranted, and a file that
// could not be read at start is left alone while the settings are still the defaults it gave. True when the file
// now holds the settings (or was rightly left alone).
bool SaveSettings(const QString& dataDir, const Profile& profile, const Protection& p, const SettingsReadResult& read);

// The abbreviation list file: one line per pair, CR LF, LF or CR ending a line on reading, CR LF after every
// line (the last too) on writing.
QList<QByteArray> ReadAbbreviationLines(const QByteArray& fileBytes);
QByteArray WriteAbbreviationLines(const QList<QByteArray>& lines);
// A missing file gives an empty list and true; an unreadable one an empty list and false.
bool LoadAbbreviationFile(const QString& path, QList<QByteArray>& lines);
// Backs Abreviaturas.ini up as AbreviaturasBackup.ini and rewrites it. When the file could not be loaded at start
// and the list is unchanged, the file is left as it is. True on success.
bool SaveAbbreviationFile(const QString& dataDir, const QList<QByteArray>& lines, bool loadFailed,
                          const QList<QByteArray>& linesAtStart);
