#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One running program per data folder: a lock file in the folder stands for "the program is open".
class InstanceLock {
public:
    explicit InstanceLock(const QString& dataDir);
    // False when another live process holds the folder.
    bool tryLock();
    bool isLocked() const;
    void unlock();
    static QString lockPath(const QString& dataDir);

private:
    std::unique_ptr<QLockFile> m_lock;
};
