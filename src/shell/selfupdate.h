#pragma once

#include "base/smsobject.h"
#include "engine/updatehooks.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class SmsEngine;

// The self-update: a small state machine with a request record of its own, on the engine's exchange. The first step
// reads the publisher's version page and offers a newer release; the second downloads it and, once its size and its
// Ed25519 signature are right, writes it beside the program and ends the run, which then hands over to it. The beta
// download fetches its signature from the same path with ".sig" appended. Everything it shows goes through the
// engine's status and boxes.
class SelfUpdate : public QObject, public UpdateHooks {
    Q_OBJECT
public:
    static constexpr int ReleaseBuild = 0;

    // target: where the new executable is written. It must be signed by the build's publisher key.
    SelfUpdate(SmsEngine& engine, const QString& target);
    ~SelfUpdate() override;

    // The ways in. None acts while a send or the update runs.
    void MenuActualizarClick(); // "Actualizar": the version check
    void checkAtStart();        // the configuration window's start-up timer, with "Autoactualizar" on
    void ForcedDownload();      // Ctrl+Shift+A: the download the last version check of this run announced
    void BetaDownload();        // Ctrl+Shift+B: the beta from the beta host, without size check

    void EnviaActualizar();
    void DesconectaActualizar() override;
    void TimerVelTimer();

    bool UpdateMode = false;
    int UpdateSizeKB = 0; // announced size of the new executable; 0 or less: no progress, no size check
    int DownloadSeconds = 0;
    QDate RemoteVersionDate;
    int RemoteBuild = 0;
    bool DownloadWritten = false; // a downloaded, verified executable was written in this run
    // The program file belongs to a package: a newer release is told of, never downloaded, since the package
    // manager replaces the program.
    bool installedByPackage = false;

    // The end of the run starts the downloaded copy only after a completed, verified download.
    bool handOverPending() const { return UpdateMode && DownloadWritten; }
    QString target() const { return m_target; }
    void setTarget(const QString& path) { m_target = path; }
    bool timerVelActive() const { return m_timerVel.isActive(); }
    enum Step { VersionPage = 1, Program = 2, BetaSignature = 3 };
    int step() const { return m_step; }
    const SmsObject& record() const { return m_record; }

    // How the last update ended; the command line reports it.
    enum class Result { None, UpToDate, Declined, Written, Failed };
    Result result() const { return m_result; }
    // The offer of a newer release as the question showed it (empty when none was made).
    QByteArray offerText() const { return m_offer; }

    // "End the application" once the new executable is written; nothing when unset.
    std::function<void()> terminate;

    // Dates of the version page: dd/MM/yy (20yy) or dd/MM/yyyy; invalid for anything else.
    static QDate ReadReleaseDate(const QByteArray& text);
    // The answer's status line says 200.
    static bool IsStatus200(const QByteArray& answer);
    // What follows the first empty line of an answer, byte for byte; empty without one.
    static QByteArray AnswerBody(const QByteArray& answer);

Q_SIGNALS:
    void finished(); // the update ended: up to date, declined, failed or written

private:
    struct Download {
        QByteArray path;
        QByteArray host;
        QByteArray signature; // Base64; the beta's comes from path + ".sig"
        bool checkSize = false;
        bool beta = false;
    };

    // UpdateHooks
    bool updateMode() const override { return UpdateMode; }
    void updateFailed(const QByteArray& host) override;
    bool downloading() const override;
    void answerTooLarge(qsizetype limit) override;
    void readingStarted() override;
    void answerGrew(qint64 answerSize) override;
    void readingEnded() override;
    void sendStarting() override;

    bool idle() const;
    void startDownload(const Download& d);
    void aimAt(const Download& d, const QByteArray& pathSuffix);
    void answerVersionPage();
    void answerDownload();
    void answerSignature();
    void finishDownload(const QByteArray& body, const QByteArray& signature);
    void takeLimits(const QByteArray& page);
    void end(Result result);
    void stopWith(const QByteArray& status, Result result);
    void refuse(const QByteArray& text);
    void stopped();

    SmsEngine& m_engine;
    SmsObject m_record;
    int m_step = VersionPage;
    bool m_checkSize = false; // the download is checked against the announced size
    QString m_target;
    QTimer m_timerVel;
    Download m_checked; // from the last successful version check of this run
    bool m_haveCheck = false;
    Download m_current; // what step 2 downloads
    QByteArray m_body;  // the beta's bytes while its signature is fetched
    QByteArray m_offer;
    Result m_result = Result::None;
};
