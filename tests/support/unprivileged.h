#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Root reads and writes whatever the permission bits say, so a test of what they forbid proves nothing as root.
// When the tests run as root (as CI does), the current test function runs once more in a copy of this test binary
// as the ordinary user "nobody" through setpriv, and the outcome is that run's. Returns false when the caller
// already is an ordinary user and should run the test itself.
//     if (RanAsOrdinaryUser()) return;
inline bool RanAsOrdinaryUser() {
    if (::geteuid() != 0)
        return false;
    // A copy in a folder anyone may enter: the build folder may be private to root.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("test"));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!dir.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy) ||
        !QFile::setPermissions(copy, open) || !QFile::setPermissions(dir.path(), open)) {
        qWarning("could not copy the test binary for an ordinary user");
        return QTest::qVerify(false, "copy", "", __FILE__, __LINE__), true;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                        QStringLiteral("--clear-groups"), copy, function});
    const bool finished = p.waitForFinished(120000);
    const QByteArray output = p.readAll();
    const bool passed = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                        output.contains("PASS   : ") && !output.contains("SKIP   : ");
    if (!passed)
        qWarning("%s", output.constData());
    QTest::qVerify(passed, "the run as an ordinary user", "", __FILE__, __LINE__);
    return true;
}
