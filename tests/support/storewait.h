#pragma once

// Waits on the event loop for a password store's asynchronous answer.

#include "settings/passwordstore.h"

#include <QTest>

#include <functional>
#include <memory>

struct StoreAnswer {
    bool answered = false;
    PasswordStore::Result result = PasswordStore::Result::Failed;
    QByteArray password;
};

// A guard against a keyring that never answers, not a timing requirement.
inline StoreAnswer waitForStore(const std::function<void(PasswordStore::Reply)>& start, int timeoutMs = 60000) {
    auto answer = std::make_shared<StoreAnswer>();
    start([answer](PasswordStore::Result result, const QByteArray& password) {
        answer->answered = true;
        answer->result = result;
        answer->password = password;
    });
    (void)QTest::qWaitFor([answer] { return answer->answered; }, timeoutMs);
    return *answer;
}

inline const char* resultName(PasswordStore::Result r) {
    switch (r) {
    case PasswordStore::Result::Ok:
        return "Ok";
    case PasswordStore::Result::NotFound:
        return "NotFound";
    case PasswordStore::Result::Locked:
        return "Locked";
    case PasswordStore::Result::Unavailable:
        return "Unavailable";
    case PasswordStore::Result::Failed:
        break;
    }
    return "Failed";
}
