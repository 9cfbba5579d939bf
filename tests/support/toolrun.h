#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// One run of a command-line program as the tests drive it: its exit, standard output and standard error. The one
// process runner of the tool tests.
struct ToolRun {
    bool finished = false; // ended by itself, not killed by the hang guard
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString Describe(const ToolRun& r) {
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.exitCode).arg(r.out, r.err);
}

struct ToolOptions {
    QByteArray input;                   // written to standard input, which is then closed (unless onOutLine answers)
    QStringList wrapper;                // a program (and its arguments) that runs the tool in its place
    QStringList unset;                  // variables taken out of the environment (TARVELO_DIR always is)
    QList<QPair<QString, QString>> set; // variables put into it
    int killAfterErrLines = 0;          // the tool is killed once it printed that many lines on standard error
    // Called for each line of standard output (without its line end); standard input then stays open for it.
    std::function<void(QProcess& process, const QByteArray& line)> onOutLine;
    int hangGuardMs = 60000; // a guard against a tool that hangs, not a timing requirement
};

inline ToolRun RunTool(const QString& program, const QStringList& args, const ToolOptions& o = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVELO_DIR"));
    for (const QString& name : o.unset)
        env.remove(name);
    for (const auto& [name, value] : o.set)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    ToolRun r;
    QByteArray pending;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&p, &QProcess::readyReadStandardError, &loop, [&] {
        r.err += QString::fromUtf8(p.readAllStandardError());
        if (o.killAfterErrLines > 0 && r.err.count(QLatin1Char('\n')) >= o.killAfterErrLines &&
            p.state() == QProcess::Running)
            p.kill();
    });
    if (o.onOutLine) {
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&] {
            pending += p.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                r.out += QString::fromUtf8(line) + QLatin1Char('\n');
                o.onOutLine(p, line);
            }
        });
    }
    QTimer::singleShot(o.hangGuardMs, &loop, &QEventLoop::quit);
    if (o.wrapper.isEmpty())
        p.start(program, args);
    else
        p.start(o.wrapper.first(), o.wrapper.mid(1) + QStringList{program} + args);
    if (!p.waitForStarted())
        return r;
    if (!o.onOutLine) {
        p.write(o.input);
        p.closeWriteChannel();
    }
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out += QString::fromUtf8(pending + p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}
