#pragma once

#include "settings/passwordstore.h"

struct Profile;

// The passwords as the settings file keeps them: in the profile's account grids and proxy settings, written
// (enciphered as the settings say) when the settings file is written. Answers at once.
class FilePasswordStore : public PasswordStore {
public:
    explicit FilePasswordStore(Profile& profile) : m_profile(profile) {}

    void read(const PasswordSlot& slot, Reply reply) override;
    void write(const PasswordSlot& slot, const QByteArray& password, Reply reply) override;
    void remove(const PasswordSlot& slot, Reply reply) override;

    QByteArray& cell(const PasswordSlot& slot);

private:
    Profile& m_profile;
};
