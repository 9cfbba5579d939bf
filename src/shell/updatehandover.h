#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The self-update hand-over between processes: the old program ends and starts the downloaded copy with
// "/actualizar"; that copy replaces the program file with itself and starts it with "/x"; the restarted program
// deletes the downloaded copy at its first show. Every path is derived from the running executable's own path, never
// from the current directory.

// The downloaded copy: the executable's name with "2" before its extension ("/opt/x/tarvelo" -> "/opt/x/tarvelo2",
// "/opt/x/tarvelo.bin" -> "/opt/x/tarvelo2.bin"), in the same folder.
QString DownloadedExecutablePath(const QString& executablePath);

// The program file the running copy replaces: when the running file is the downloaded copy (its name ends with "2"
// before the extension) the same name without that "2"; otherwise the running file itself.
QString TargetExecutablePath(const QString& executablePath);

struct HandOverResult {
    bool copied = false;
    int tries = 0; // attempts made
};

// Copies `source` over `target`, at most `tries` times, stopping at the first success and waiting `pauseMs` after
// every failed attempt (also after the last one, so all failures take tries * pauseMs). An attempt writes a
// temporary copy in the target's folder with the source's permissions and renames it over the target in one step,
// so the target is always either the old or the complete new program. `copyOnce` replaces an attempt (it returns
// success; an exception counts as a failure) and `sleep` replaces the pause; both are for tests.
HandOverResult CopyOverTarget(const QString& source, const QString& target, int tries = 10, int pauseMs = 500,
                              const std::function<bool(const QString&, const QString&)>& copyOnce = {},
                              const std::function<void(int)>& sleep = {});

// One attempt of CopyOverTarget without retries.
bool CopyExecutableOnce(const QString& source, const QString& target);

// A program to start, detached, with its arguments.
struct HandOverPlan {
    QString program;
    QStringList arguments;
};

// After the copy (successful or not), the program file is started with "/x".
HandOverPlan RestartAfterCopy(const QString& target);

// At the end of a run that downloaded an update: the downloaded copy, started with "/actualizar".
HandOverPlan StartDownloaded(const QString& executablePath);

// Removes the downloaded copy beside the executable; errors (also a missing file) are ignored. True when a file was
// removed.
bool DeleteLeftOverDownload(const QString& executablePath);

enum class StartMode { Normal, HandOver, SkipInstanceQuestion };

// Reads the first argument after the program name: "/actualizar" hands over, "/x" skips the second-instance question.
StartMode ParseStartMode(const QStringList& arguments);

// The whole "/actualizar" start: copy this program over the target (the error is reported when every try
// failed) and start the target with "/x" in every case.
struct HandOverSteps {
    std::function<bool(const QString&, const QString&)> copyOnce; // empty: the real copy
    std::function<void(int)> sleep;                               // empty: a real pause
    std::function<void()> reportFailure;                          // "Error al actualizar el programa"
    std::function<bool(const QString&, const QStringList&)> start;
};
void RunHandOver(const QString& self, const HandOverSteps& steps);

// A normal start asks before running beside an open program; "/x" and "/actualizar" never ask.
bool AsksAboutSecondInstance(StartMode mode, bool folderInUse);
