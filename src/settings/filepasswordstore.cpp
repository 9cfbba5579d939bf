#include "filepasswordstore.h"

#include "profile.h"

QByteArray& FilePasswordStore::cell(const PasswordSlot& slot) {
    return slot.isProxy() ? m_profile.options.ProxyPass : m_profile.accounts.password(slot.row, slot.column);
}

void FilePasswordStore::read(const PasswordSlot& slot, Reply reply) {
    const QByteArray password = cell(slot);
    reply(password.isEmpty() ? Result::NotFound : Result::Ok, password);
}

void FilePasswordStore::write(const PasswordSlot& slot, const QByteArray& password, Reply reply) {
    cell(slot) = password;
    reply(Result::Ok, password);
}

void FilePasswordStore::remove(const PasswordSlot& slot, Reply reply) {
    cell(slot).clear();
    reply(Result::Ok, {});
}
