#pragma once

#include "smsengine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

// One recipient of a send to several and how its send went.
struct BatchItem {
    enum class State { Pending, Sending, Sent, NotSent };
    QByteArray label;     // as the list shows it: "number (name)" for a contact
    QByteArray recipient; // what the single send takes
    State state = State::Pending;
    QByteArray text; // the outcome's text once sent or not
};

// A send to several, checked before anything goes: the recipients, or why nothing can be sent.
struct BatchPlan {
    QList<BatchItem> items; // each number once, in the order given
    QByteArray refusal;     // the box that says why nothing is sent; empty when the items may go
};

// One message to several people: a full send per recipient through the engine, one after another with the
// "Pausa entre envíos" between them. Each send counts, sounds and logs as a single send does; only its box is left
// out, the list tells the outcome instead. "Parar" ends the send under way and leaves the rest pending.
class BatchSend : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRecipients = 200;

    explicit BatchSend(SmsEngine& engine);

    // Expands the groups and contact names of a recipient text (or of parts given one by one) and checks every
    // recipient for the request's service as a single send would, without asking anything.
    BatchPlan plan(const SendRequest& request, const QByteArray& recipients) const;
    BatchPlan plan(const SendRequest& request, const QList<QByteArray>& parts) const;

    // Starts the sends of a plan without refusal; historyText goes to the recipient history once. False when one
    // runs already or there is nothing to send.
    bool start(const SendRequest& request, const BatchPlan& plan, const QByteArray& historyText = {});
    // "Parar": the send under way ends, the recipients not yet sent stay pending.
    void stop();
    // "Reintentar": the recipients not sent, and those left pending, again. False when there are none or one runs.
    bool retry();

    bool running() const { return m_running; }
    // The last run ended with a refusal before its first send (no account, an empty message...): nothing was sent.
    bool refused() const { return m_refused; }
    const QList<BatchItem>& items() const { return m_items; }
    int count(BatchItem::State state) const;
    // The share of recipients whose send ended, 0..100.
    int progress() const;

Q_SIGNALS:
    void itemChanged(int index);
    // The pause before the next send begins.
    void pausing(int seconds);
    // The run ended: every recipient done, stopped or refused.
    void finished();

private:
    void next();
    void onSendFinished(const SendOutcome& outcome);
    void end();

    SmsEngine& m_engine;
    SendRequest m_request;
    QList<BatchItem> m_items;
    QTimer m_pause;
    int m_current = -1; // the item whose send runs
    bool m_running = false;
    bool m_stopping = false;
    bool m_refused = false;
};
