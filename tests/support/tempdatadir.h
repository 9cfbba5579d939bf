#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh data folder for one test.
class TempDataDir {
public:
    TempDataDir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
