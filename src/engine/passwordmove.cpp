#include "passwordmove.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "settings/profile.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

const QString kSettingsName = QStringLiteral("config.ini");
const QString kBackupName = QStringLiteral("ConfigBackup.ini");

std::pair<int, int> keyOf(const PasswordSlot& slot) {
    return {slot.row, slot.column};
}

} // namespace

PasswordMove::PasswordMove(Direction direction, Profile& profile, const QString& dataDir, const Protection& protection,
                           SettingsFile settings, Known& known, QObject* parent)
    : QObject(parent), m_direction(direction), m_profile(profile), m_dataDir(dataDir), m_protection(protection),
      m_settings(std::move(settings)), m_known(known), m_keyring(profile) {}

QByteArray& PasswordMove::cell(const PasswordSlot& slot) {
    return slot.isProxy() ? m_profile.options.ProxyPass : m_profile.accounts.password(slot.row, slot.column);
}

void PasswordMove::report(const QByteArray& step) {
    if (m_step)
        m_step(step);
}

void PasswordMove::finish(Outcome outcome, const QByteArray& message) {
    m_running = false;
    const Finished done = std::move(m_done);
    if (done)
        done(outcome, message);
}

QByteArray PasswordMove::unavailableText(PasswordStore::Result result) const {
    const QByteArray where = m_direction == Direction::ToKeyring ? W(" Las contraseñas siguen en config.ini.")
                                                                 : W(" Las contraseñas siguen en el llavero.");
    if (result == PasswordStore::Result::Locked)
        return W("El llavero del escritorio está bloqueado y no se ha desbloqueado.") + where;
    return W("El llavero del escritorio no está disponible: no hay ningún servicio de contraseñas en esta sesión.") +
           where;
}

void PasswordMove::start(Finished done, std::function<void(const QByteArray&)> step) {
    m_done = std::move(done);
    m_step = std::move(step);
    m_running = true;
    const KeyringState& keyring = m_profile.keyring;
    if (m_settings.writable && !m_settings.writable()) {
        finish(Outcome::Failed, W("config.ini no se pudo leer al empezar y no se reescribe: las contraseñas se "
                                  "quedan donde están."));
        return;
    }
    if (m_direction == Direction::ToKeyring) {
        m_keyring.setFolderId(keyring.on() ? keyring.folderId : QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        collect();
        if (keyring.on() && m_slots.empty()) {
            finish(Outcome::AlreadyThere, W("Las contraseñas ya están en el llavero del escritorio."));
            return;
        }
        writeNext();
        return;
    }
    if (!keyring.on()) {
        finish(Outcome::AlreadyThere, W("Las contraseñas ya están en config.ini."));
        return;
    }
    m_keyring.setFolderId(keyring.folderId);
    collect();
    readNext();
}

void PasswordMove::collect() {
    // Into the keyring go the passwords the settings file holds; out of it come those the keyring holds.
    const bool in = m_direction == Direction::ToKeyring;
    const KeyringState& keyring = m_profile.keyring;
    const Accounts& accounts = m_profile.accounts;
    for (int row = 0; row < accounts.rows(); ++row) {
        for (int column = 1; column < Accounts::kColumns; ++column) {
            const bool held = keyring.on() && keyring.held(row, column);
            if (in ? !held && !accounts.password(row, column).isEmpty() : held)
                m_slots.push_back(PasswordSlot::account(row, column));
        }
    }
    const bool proxyHeld = keyring.on() && keyring.proxyHeld;
    if (in ? !proxyHeld && !m_profile.options.ProxyPass.isEmpty() : proxyHeld)
        m_slots.push_back(PasswordSlot::proxy());
    for (const PasswordSlot& slot : m_slots)
        m_values.push_back(in ? cell(slot) : QByteArray());
}

// ---- Into the keyring -------------------------------------------------------------------------------------------

void PasswordMove::writeNext() {
    if (m_index == m_slots.size()) {
        commitIn();
        return;
    }
    const PasswordSlot slot = m_slots[m_index];
    const QByteArray value = m_values[m_index];
    m_keyring.write(slot, value, [this, slot, value](PasswordStore::Result result, const QByteArray&) {
        if (result != PasswordStore::Result::Ok) {
            failIn(result == PasswordStore::Result::Failed ? Outcome::Failed : Outcome::Unavailable,
                   result == PasswordStore::Result::Failed
                       ? W("No se pudo guardar ") + m_keyring.passwordOf(slot) +
                             W(" en el llavero. Las contraseñas siguen en config.ini.")
                       : unavailableText(result));
            return;
        }
        m_written = m_index + 1;
        m_keyring.read(slot, [this, slot, value](PasswordStore::Result back, const QByteArray& password) {
            if (back == PasswordStore::Result::Locked || back == PasswordStore::Result::Unavailable) {
                failIn(Outcome::Unavailable, unavailableText(back));
                return;
            }
            if (back != PasswordStore::Result::Ok || password != value) {
                failIn(Outcome::Failed, W("No se leyó igual del llavero ") + m_keyring.passwordOf(slot) +
                                            W(" después de guardarla. Las contraseñas siguen en config.ini."));
                return;
            }
            report(W("Guardada en el llavero y comprobada: ") + m_keyring.describe(slot));
            ++m_index;
            writeNext();
        });
    });
}

void PasswordMove::failIn(Outcome outcome, const QByteArray& message) {
    // The settings file still holds every password; what was written to the keyring so far goes again.
    if (m_written == 0) {
        finish(outcome, message);
        return;
    }
    const PasswordSlot slot = m_slots[--m_written];
    m_keyring.remove(slot,
                     [this, outcome, message](PasswordStore::Result, const QByteArray&) { failIn(outcome, message); });
}

void PasswordMove::commitIn() {
    KeyringState& keyring = m_profile.keyring;
    const KeyringState before = keyring;
    keyring.folderId = m_keyring.folderId();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const PasswordSlot& slot = m_slots[i];
        // A password typed while the move ran is newer than the one in the keyring: the settings file keeps it.
        if (cell(slot) != m_values[i])
            continue;
        if (slot.isProxy())
            keyring.proxyHeld = true;
        else
            keyring.setHeld(slot.row, slot.column, true);
        m_known[keyOf(slot)] = m_values[i];
    }
    if (!writeSettings(m_settings.bytesNow())) {
        // The backup may already name the keyring's entries: they stay.
        keyring = before;
        finish(Outcome::Failed,
               W("No se pudo escribir config.ini en la carpeta de datos. Las contraseñas siguen en config.ini."));
        return;
    }
    report(W("config.ini guardado sin contraseñas"));
    finish(Outcome::Done, W("Las contraseñas están ahora en el llavero del escritorio."));
}

// ---- Out of the keyring -----------------------------------------------------------------------------------------

void PasswordMove::readNext() {
    if (m_index == m_slots.size()) {
        commitOut();
        return;
    }
    const PasswordSlot slot = m_slots[m_index];
    m_keyring.read(slot, [this, slot](PasswordStore::Result result, const QByteArray& password) {
        if (result == PasswordStore::Result::NotFound) {
            finish(Outcome::Failed, W("No se encontró ") + m_keyring.passwordOf(slot) +
                                        W(" en el llavero. Escríbala de nuevo en la configuración de las cuentas y "
                                          "vuelva a intentarlo; las contraseñas siguen en el llavero."));
            return;
        }
        if (result != PasswordStore::Result::Ok) {
            finish(Outcome::Unavailable, unavailableText(result));
            return;
        }
        m_values[m_index] = password;
        m_known[keyOf(slot)] = password;
        report(W("Leída del llavero: ") + m_keyring.describe(slot));
        ++m_index;
        readNext();
    });
}

void PasswordMove::commitOut() {
    KeyringState& keyring = m_profile.keyring;
    const KeyringState before = keyring;
    std::vector<QByteArray> written;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        QByteArray& c = cell(m_slots[i]);
        // A password typed while the move ran is newer than the keyring's.
        if (c.isEmpty())
            c = m_values[i];
        written.push_back(c);
    }
    keyring.clear();
    if (!writeSettings(m_settings.bytesNow()) || !settingsHold(written)) {
        // Every entry is still in the keyring: the settings file goes back to naming them.
        keyring = before;
        writeSettings(m_settings.bytesNow());
        finish(Outcome::Failed, W("No se pudo escribir config.ini con las contraseñas (o no se leyó igual después). "
                                  "Las contraseñas siguen en el llavero."));
        return;
    }
    report(W("config.ini guardado con las contraseñas y comprobado"));
    m_index = 0;
    removeNext();
}

void PasswordMove::removeNext() {
    if (m_index == m_slots.size()) {
        QByteArray message = W("Las contraseñas están ahora en config.ini.");
        if (!m_leftOver.isEmpty())
            message += W(" No se pudieron borrar del llavero: ") + m_leftOver.join("; ") + '.';
        finish(Outcome::Done, message);
        return;
    }
    const PasswordSlot slot = m_slots[m_index];
    m_keyring.remove(slot, [this, slot](PasswordStore::Result result, const QByteArray&) {
        if (result == PasswordStore::Result::Ok)
            report(W("Borrada del llavero: ") + m_keyring.describe(slot));
        else
            m_leftOver << m_keyring.describe(slot);
        m_known.erase(keyOf(slot));
        ++m_index;
        removeNext();
    });
}

// ---- The settings file ------------------------------------------------------------------------------------------

bool PasswordMove::writeSettings(const QByteArray& bytes) {
    // The backup first: once config.ini is replaced no older copy of it holds a password that moved. Until then
    // config.ini itself is the store the passwords are in.
    const QDir dir(m_dataDir);
    const QString backup = dir.filePath(kBackupName);
    if (!WriteFileAtomically(backup, bytes, true))
        QFile::remove(backup);
    else
        report(W("ConfigBackup.ini reescrito"));
    return WriteFileAtomically(dir.filePath(kSettingsName), bytes, true);
}

bool PasswordMove::settingsHold(const std::vector<QByteArray>& values) {
    Profile read(m_profile.accounts.services());
    Protection p = m_protection;
    p.CipherVersion = 2; // the form the writer uses
    ReadSettings(m_dataDir, read, p, QSize(), QSize());
    if (read.keyring.on())
        return false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const PasswordSlot& slot = m_slots[i];
        const QByteArray& got = slot.isProxy() ? read.options.ProxyPass : read.accounts.password(slot.row, slot.column);
        if (got != values[i])
            return false;
    }
    return true;
}
