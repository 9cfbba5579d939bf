#include "updatecontrols.h"

#include "engine/smsengine.h"
#include "shell/installation.h"
#include "shell/updatehandover.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

UpdateControls::UpdateControls(SmsEngine& engine, QWidget* window, QAction* menuActualizar,
                               std::function<void()> endRun)
    : QObject(window), m_engine(engine),
      m_update(engine, DownloadedExecutablePath(QCoreApplication::applicationFilePath())) {
    m_update.terminate = std::move(endRun);
    m_update.installedByPackage = InstalledByPackage(QCoreApplication::applicationDirPath());
    connect(menuActualizar, &QAction::triggered, this, [this] { m_update.MenuActualizarClick(); });
    // It fires only once the event loop runs, after the settings have been read into the options.
    m_timer = new QTimer(window);
    m_timer->setObjectName(QStringLiteral("TimerActualizar"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &UpdateControls::TimerActualizarTimer);
}

void UpdateControls::firstShown() {
    m_timer->start();
}

void UpdateControls::TimerActualizarTimer() {
    if (m_engine.options().Autoactualizar)
        m_update.checkAtStart();
}

void UpdateControls::handOver(const std::function<bool(const QString&, const QStringList&)>& startProgram) {
    // A completed, verified download ends the run with UpdateMode still set: hand over to the new program.
    if (!m_update.handOverPending())
        return;
    const HandOverPlan plan = StartDownloaded(QCoreApplication::applicationFilePath());
    startProgram(plan.program, plan.arguments);
}
