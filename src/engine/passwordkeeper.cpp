#include "passwordkeeper.h"

#include "smsengine.h"

#include "base/cp1252.h"

namespace {

std::pair<int, int> keyOf(const PasswordSlot& slot) {
    return {slot.row, slot.column};
}

} // namespace

PasswordKeeper::PasswordKeeper(SmsEngine& engine, const QString& dataDir, const Protection& protection,
                               PasswordMove::SettingsFile settings)
    : m_engine(engine), m_profile(engine.profile()), m_dataDir(dataDir), m_protection(protection),
      m_settings(std::move(settings)), m_file(engine.profile()), m_keyring(engine.profile()) {
    m_engine.setPasswordProvider(this);
    m_engine.accountEditor().passwordStored = [this](int row, int column) {
        passwordChanged(PasswordSlot::account(row, column));
    };
}

PasswordKeeper::~PasswordKeeper() {
    m_engine.setPasswordProvider(nullptr);
    m_engine.accountEditor().passwordStored = nullptr;
}

bool PasswordKeeper::keyringOn() const {
    return m_profile.keyring.on();
}

bool PasswordKeeper::held(const PasswordSlot& slot) const {
    const KeyringState& keyring = m_profile.keyring;
    return keyring.on() && (slot.isProxy() ? keyring.proxyHeld : keyring.held(slot.row, slot.column));
}

void PasswordKeeper::setHeld(const PasswordSlot& slot, bool inKeyring) {
    if (slot.isProxy())
        m_profile.keyring.proxyHeld = inKeyring;
    else
        m_profile.keyring.setHeld(slot.row, slot.column, inKeyring);
}

QByteArray PasswordKeeper::keyringProblem(PasswordStore::Result result, const PasswordSlot& slot, Use use) const {
    const QByteArray what = m_keyring.passwordOf(slot);
    QByteArray consequence;
    switch (use) {
    case Use::Reading:
        consequence = W(": no se puede leer ") + what + '.';
        break;
    case Use::Keeping:
        consequence = W(": ") + what + W(" se queda en config.ini.");
        break;
    case Use::Setting:
        consequence = W(": ") + what + W(" no se ha guardado.");
        break;
    }
    switch (result) {
    case PasswordStore::Result::NotFound:
        if (use == Use::Reading)
            return W("No se encontró ") + what + " en el llavero";
        break;
    case PasswordStore::Result::Locked:
        return W("El llavero del escritorio está bloqueado y no se ha desbloqueado") + consequence;
    case PasswordStore::Result::Unavailable:
        return W("El llavero del escritorio no está disponible (no hay ningún servicio de contraseñas en esta "
                 "sesión)") +
               consequence;
    case PasswordStore::Result::Ok:
    case PasswordStore::Result::Failed:
        break;
    }
    if (use == Use::Reading)
        return W("No se pudo leer ") + what + " del llavero.";
    return W("No se pudo guardar en el llavero ") + what + (use == Use::Keeping ? W(": se queda en config.ini.") : ".");
}

// ---- A send -----------------------------------------------------------------------------------------------------

void PasswordKeeper::fetch(const QString& service, int account, std::function<void(bool)> done) {
    std::vector<PasswordSlot> slots;
    if (keyringOn()) {
        const Accounts& accounts = m_profile.accounts;
        const int row = accounts.rowOf(service);
        const int column = account >= 1 && account <= 10 ? account : accounts.selected(row);
        if (row >= 0 && held(PasswordSlot::account(row, column)))
            slots.push_back(PasswordSlot::account(row, column));
        if (m_profile.options.UsarProxy && held(PasswordSlot::proxy()))
            slots.push_back(PasswordSlot::proxy());
    }
    fetchNext(std::move(slots), std::move(done));
}

void PasswordKeeper::fetchNext(std::vector<PasswordSlot> slots, std::function<void(bool)> done) {
    if (slots.empty()) {
        done(true);
        return;
    }
    const PasswordSlot slot = slots.front();
    slots.erase(slots.begin());
    const QByteArray& inProfile = m_file.cell(slot);
    const auto known = m_known.find(keyOf(slot));
    if (!inProfile.isEmpty() && (known == m_known.end() || known->second != inProfile)) {
        // Typed since the keyring was last read: that is the password now.
        passwordChanged(slot);
        fetchNext(std::move(slots), std::move(done));
        return;
    }
    // Read every time, so that an entry deleted behind the program's back is noticed before the service is asked.
    m_keyring.read(slot, [this, slot, slots, done](PasswordStore::Result result, const QByteArray& password) {
        if (result == PasswordStore::Result::Ok) {
            m_file.cell(slot) = password;
            m_known[keyOf(slot)] = password;
            fetchNext(slots, done);
            return;
        }
        Frontend& fe = m_engine.frontend();
        fe.messageBox(keyringProblem(result, slot, Use::Reading), "Tarvelo", Frontend::Icon::Error);
        done(false);
        if (result == PasswordStore::Result::NotFound)
            fe.openConfiguration(slot.isProxy() ? 4 : 2); // where it can be typed again
    });
}

// ---- Changes ----------------------------------------------------------------------------------------------------

void PasswordKeeper::storeInKeyring(const PasswordSlot& slot, const QByteArray& value, Use use, Finished done) {
    m_keyring.write(slot, value, [this, slot, value, use, done](PasswordStore::Result result, const QByteArray&) {
        if (result != PasswordStore::Result::Ok) {
            done(result == PasswordStore::Result::Failed ? Outcome::Failed : Outcome::Unavailable,
                 keyringProblem(result, slot, use));
            return;
        }
        m_keyring.read(slot, [this, slot, value, use, done](PasswordStore::Result back, const QByteArray& password) {
            if (back != PasswordStore::Result::Ok || password != value) {
                done(Outcome::Failed,
                     keyringProblem(back == PasswordStore::Result::Ok ? PasswordStore::Result::Failed : back, slot,
                                    use));
                return;
            }
            m_known[keyOf(slot)] = value;
            // Unless it changed again meanwhile, the keyring holds it now and the settings file need not.
            if (m_file.cell(slot) == value && keyringOn())
                setHeld(slot, true);
            m_toldUnavailable = false;
            done(Outcome::Done, {});
        });
    });
}

void PasswordKeeper::passwordChanged(const PasswordSlot& slot) {
    if (!keyringOn())
        return; // the settings file holds it, written at exit
    const QByteArray value = m_file.cell(slot);
    if (value.isEmpty())
        return;
    const auto known = m_known.find(keyOf(slot));
    if (known != m_known.end() && known->second == value && held(slot))
        return;
    const auto writing = m_writing.find(keyOf(slot));
    if (writing != m_writing.end() && writing->second == value)
        return;           // on its way already
    setHeld(slot, false); // until it is in the keyring, the settings file keeps it
    m_writing[keyOf(slot)] = value;
    storeInKeyring(slot, value, Use::Keeping, [this, slot, value](Outcome outcome, const QByteArray& message) {
        const auto sent = m_writing.find(keyOf(slot));
        if (sent != m_writing.end() && sent->second == value)
            m_writing.erase(sent);
        if (outcome == Outcome::Done)
            return;
        // One word about a keyring that is not there is enough; the passwords stay in the settings file.
        if (outcome == Outcome::Unavailable) {
            if (m_toldUnavailable)
                return;
            m_toldUnavailable = true;
        }
        m_engine.frontend().messageBox(message, "Tarvelo", Frontend::Icon::Warning);
    });
}

void PasswordKeeper::setAccount(int row, int column, const QByteArray& user, const QByteArray& password,
                                Finished done) {
    const PasswordSlot slot = PasswordSlot::account(row, column);
    m_profile.accounts.user(row, column) = user;
    m_file.cell(slot) = password;
    if (!keyringOn()) {
        done(Outcome::Done, {});
        return;
    }
    setHeld(slot, false);
    storeInKeyring(slot, password, Use::Setting, std::move(done));
}

void PasswordKeeper::reconcile() {
    if (!keyringOn())
        return;
    const Accounts& accounts = m_profile.accounts;
    std::vector<PasswordSlot> slots{PasswordSlot::proxy()};
    for (int row = 0; row < accounts.rows(); ++row) {
        for (int column = 1; column < Accounts::kColumns; ++column)
            slots.push_back(PasswordSlot::account(row, column));
    }
    for (const PasswordSlot& slot : slots) {
        const QByteArray& inProfile = m_file.cell(slot);
        if (!held(slot) || inProfile.isEmpty())
            continue;
        const auto known = m_known.find(keyOf(slot));
        if (known == m_known.end() || known->second != inProfile)
            setHeld(slot, false);
    }
}

// ---- Moves ------------------------------------------------------------------------------------------------------

void PasswordKeeper::moveToKeyring(Finished done) {
    startMove(PasswordMove::Direction::ToKeyring, std::move(done));
}

void PasswordKeeper::moveToFile(Finished done) {
    startMove(PasswordMove::Direction::ToFile, std::move(done));
}

void PasswordKeeper::startMove(PasswordMove::Direction direction, Finished done) {
    if (m_move) {
        done(Outcome::Failed, W("Ya se están moviendo las contraseñas."));
        return;
    }
    // What is written must not lose a password that changed without reaching the keyring.
    PasswordMove::SettingsFile settings{[this] {
                                            reconcile();
                                            return m_settings.bytesNow();
                                        },
                                        m_settings.writable};
    m_move = new PasswordMove(direction, m_profile, m_dataDir, m_protection, std::move(settings), m_known, this);
    m_move->start(
        [this, done](Outcome outcome, const QByteArray& message) {
            m_move->deleteLater(); // it is the caller
            m_move = nullptr;
            if (outcome == Outcome::Done)
                m_toldUnavailable = false;
            done(outcome, message);
        },
        [this](const QByteArray& step) {
            if (onStep)
                onStep(step);
        });
}
