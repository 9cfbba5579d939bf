#pragma once

#include "shell/selfupdate.h"

#include <QObject>
#include <functional>

class QAction;
class QTimer;
class QWidget;
class SmsEngine;

// The self-update as the main window offers it: "Actualizar", the version check a moment after the first show
// when "Autoactualizar" is on, Ctrl+Shift+A and Ctrl+Shift+B in the message field, the end of the run after a
// written download, and the hand-over to the new program at the end of the run.
class UpdateControls : public QObject {
    Q_OBJECT
public:
    // endRun: ends the run once a new program is written.
    UpdateControls(SmsEngine& engine, QWidget* window, QAction* menuActualizar, std::function<void()> endRun);

    SelfUpdate& update() { return m_update; }
    // The window was shown for the first time: the start-up check follows shortly when autoUpdate is on.
    void firstShown();
    void forcedDownload() { m_update.ForcedDownload(); }
    void betaDownload() { m_update.BetaDownload(); }
    // "Salir", or a close that is not the end a written download asked for: nothing is handed over.
    void drop() { m_update.UpdateMode = false; }
    // Starts the downloaded program when a verified download waits; startProgram starts a program detached.
    void handOver(const std::function<bool(const QString&, const QStringList&)>& startProgram);

private:
    void TimerActualizarTimer();

    SmsEngine& m_engine;
    SelfUpdate m_update;
    QTimer* m_timer = nullptr; // TimerActualizar
};
