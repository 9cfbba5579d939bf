#include "instancelock.h"

#include <QDir>

InstanceLock::InstanceLock(const QString& dataDir) : m_lock(std::make_unique<QLockFile>(lockPath(dataDir))) {
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
}

bool InstanceLock::tryLock() {
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    // A lock left by a process that crashed does not keep the folder busy.
    if (m_lock->error() == QLockFile::LockFailedError && m_lock->removeStaleLockFile())
        return m_lock->tryLock(0);
    return false;
}

bool InstanceLock::isLocked() const {
    return m_lock->isLocked();
}

void InstanceLock::unlock() {
    m_lock->unlock();
}

QString InstanceLock::lockPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("tarvelo.lock"));
}
