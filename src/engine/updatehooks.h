#pragma once

#include <QByteArray>

// The self-update runs its steps on the engine's one exchange, like a service, but outside any send. The engine
// knows it only through these hooks: while UpdateMode is set every answer goes to the update's answer function and
// a failed exchange is the update's to report; the download's progress and speed follow the reading.
class UpdateHooks {
public:
    virtual ~UpdateHooks() = default;

    virtual bool updateMode() const = 0;
    // The answer function while UpdateMode is set.
    virtual void DesconectaActualizar() = 0;
    // The connection, or the handling of its answer, failed while the update ran and was not stopped.
    virtual void updateFailed(const QByteArray& host) = 0;
    // The exchange under way fetches the new program, not a page: no overall time limit while data keeps coming,
    // and the download's own size limit.
    virtual bool downloading() const = 0;
    // The answer went past its limit (bytes) while the update ran and was not stopped.
    virtual void answerTooLarge(qsizetype limit) = 0;

    // The request was written (UpdateMode set): the speed display may start.
    virtual void readingStarted() = 0;
    // A chunk was added to the answer (UpdateMode set).
    virtual void answerGrew(qint64 answerSize) = 0;
    // Reading ended, the exchange was stopped or a send starts: the speed display stops.
    virtual void readingEnded() = 0;
    // A send starts: it clears UpdateMode.
    virtual void sendStarting() = 0;
};
