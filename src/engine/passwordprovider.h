#pragma once

#include <QString>
#include <functional>

// Asked by the engine before a service's first step: makes the password of the send's account of that service
// (account 1..10, or 0 for the selected one; and the proxy's, when the proxy is used) available in the profile,
// then calls done. ready = false: it could not, has
// told the person why, and the send does not start. This default finds them in the profile already, as the
// settings file put them there, and answers at once.
class PasswordProvider {
public:
    virtual ~PasswordProvider() = default;
    virtual void fetch(const QString& service, int account, std::function<void(bool ready)> done) { done(true); }
};
