#pragma once

#include <QByteArray>
#include <functional>

// One password of the profile: an account (its row and its column 1 to 10 in the account grids) or, with row -1,
// the proxy's.
struct PasswordSlot {
    int row = -1;
    int column = 0;

    static PasswordSlot proxy() { return {}; }
    static PasswordSlot account(int row, int column) { return {row, column}; }
    bool isProxy() const { return row < 0; }
    bool operator==(const PasswordSlot& o) const { return row == o.row && column == o.column; }
};

// Where account and proxy passwords live: the settings file (the profile in memory, written at exit) or the
// desktop keyring. Every call answers through its reply, at once or later from the event loop; none waits.
class PasswordStore {
public:
    enum class Result {
        Ok,
        NotFound,    // no such password (for the keyring: no entry, or one deleted behind the program's back)
        Locked,      // the keyring is locked and was not unlocked (the person refused, or nothing can ask)
        Unavailable, // no keyring on the session bus
        Failed,      // anything else
    };
    using Reply = std::function<void(Result result, const QByteArray& password)>;

    virtual ~PasswordStore() = default;
    virtual void read(const PasswordSlot& slot, Reply reply) = 0;
    virtual void write(const PasswordSlot& slot, const QByteArray& password, Reply reply) = 0;
    virtual void remove(const PasswordSlot& slot, Reply reply) = 0;
};
