#include "batchsend.h"

#include "base/cp1252.h"
#include "editor/recipientlist.h"

namespace {

// A long list of faults is cut in the box; the rest are counted.
constexpr int MaxListedProblems = 25;

} // namespace

BatchSend::BatchSend(SmsEngine& engine) : m_engine(engine) {
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &BatchSend::next);
    connect(&m_engine, &SmsEngine::sendFinished, this, &BatchSend::onSendFinished);
}

BatchPlan BatchSend::plan(const SendRequest& request, const QByteArray& recipients) const {
    return plan(request, SplitRecipients(recipients));
}

BatchPlan BatchSend::plan(const SendRequest& request, const QList<QByteArray>& parts) const {
    BatchPlan plan;
    const CatalogueEntry* entry = m_engine.serviceEntry(request.service);
    if (entry && entry->service && entry->service->browser) {
        plan.refusal = entry->serviceName() +
                       W(" envía desde su propia página, a un destinatario cada vez. Escribe un solo destinatario.");
        return plan;
    }
    const Profile& profile = m_engine.profile();
    const QList<ListedRecipient> listed = ExpandRecipients(parts, profile.contacts, profile.groups);
    if (listed.isEmpty()) {
        plan.refusal = "No hay destinatarios";
        return plan;
    }

    QList<QByteArray> problems;
    QList<QByteArray> seen;
    for (const ListedRecipient& r : listed) {
        QByteArray problem = r.problem;
        SmsEngine::RecipientCheck check;
        if (problem.isEmpty()) {
            check = m_engine.checkRecipient(request.service, r.number);
            problem = check.problem();
        }
        if (!problem.isEmpty()) {
            problems << r.label + ": " + problem;
            continue;
        }
        // The same number twice, however written, is sent once.
        if (seen.contains(check.recipient))
            continue;
        seen << check.recipient;
        plan.items << BatchItem{r.label, r.number, BatchItem::State::Pending, {}};
    }

    if (!problems.isEmpty()) {
        QByteArray text = "No se puede enviar a estos destinatarios:\r\n";
        for (int i = 0; i < problems.size() && i < MaxListedProblems; ++i)
            text += "\r\n" + problems.at(i);
        if (problems.size() > MaxListedProblems)
            text += "\r\n... y " + QByteArray::number(problems.size() - MaxListedProblems) + W(" más");
        text += W("\r\n\r\nCorrígelos o quítalos de la lista; no se ha enviado nada.");
        plan.refusal = text;
    } else if (plan.items.size() > MaxRecipients) {
        plan.refusal = W("No se puede enviar a más de ") + QByteArray::number(MaxRecipients) +
                       W(" destinatarios de una vez (la lista tiene ") + QByteArray::number(plan.items.size()) + ").";
    }
    if (!plan.refusal.isEmpty())
        plan.items.clear();
    return plan;
}

bool BatchSend::start(const SendRequest& request, const BatchPlan& plan, const QByteArray& historyText) {
    if (m_running || !plan.refusal.isEmpty() || plan.items.isEmpty())
        return false;
    m_request = request;
    m_request.oneOfMany = true;
    m_request.pointsOnly = false;
    m_items = plan.items;
    if (!historyText.isEmpty())
        AddToHistory(m_engine.profile().recipientHistory, historyText);
    m_running = true;
    m_stopping = false;
    m_refused = false;
    next();
    return true;
}

bool BatchSend::retry() {
    if (m_running)
        return false;
    bool any = false;
    for (BatchItem& item : m_items) {
        if (item.state == BatchItem::State::NotSent || item.state == BatchItem::State::Pending) {
            item.state = BatchItem::State::Pending;
            item.text.clear();
            any = true;
        }
    }
    if (!any)
        return false;
    for (int i = 0; i < m_items.size(); ++i)
        Q_EMIT itemChanged(i);
    m_running = true;
    m_stopping = false;
    m_refused = false;
    next();
    return true;
}

void BatchSend::stop() {
    if (!m_running)
        return;
    m_stopping = true;
    m_pause.stop();
    if (m_current >= 0)
        m_engine.stop(); // its Stopped outcome ends the run
    else
        end();
}

void BatchSend::next() {
    if (!m_running)
        return;
    int index = -1;
    for (int i = 0; i < m_items.size() && index < 0; ++i) {
        if (m_items.at(i).state == BatchItem::State::Pending)
            index = i;
    }
    if (index < 0) {
        end();
        return;
    }
    // The self-update may hold the engine for a moment between two sends.
    if (!m_engine.idle()) {
        m_pause.start(500);
        return;
    }
    m_current = index;
    m_items[index].state = BatchItem::State::Sending;
    Q_EMIT itemChanged(index);
    SendRequest request = m_request;
    request.recipient = m_items.at(index).recipient;
    m_engine.send(request); // its outcome may come before send returns
}

void BatchSend::onSendFinished(const SendOutcome& outcome) {
    if (m_current < 0)
        return; // not one of ours: the update, or the browser window
    const int index = m_current;
    m_current = -1;
    BatchItem& item = m_items[index];
    item.text = outcome.text;
    bool goOn = true;
    switch (outcome.kind) {
    case SendOutcome::Kind::Sent:
        item.state = BatchItem::State::Sent;
        break;
    case SendOutcome::Kind::NotSent:
    case SendOutcome::Kind::Information:
        item.state = BatchItem::State::NotSent;
        break;
    case SendOutcome::Kind::Stopped:
        if (m_stopping) {
            item.state = BatchItem::State::Pending;
            item.text.clear();
            goOn = false;
        } else {
            // A question answered no or a picture code cancelled on the way: this recipient is skipped.
            item.state = BatchItem::State::NotSent;
            item.text = "Cancelado";
        }
        break;
    case SendOutcome::Kind::Refused:
        // What refuses one send refuses them all (no account, an empty message): the box has said why.
        item.state = BatchItem::State::Pending;
        item.text.clear();
        m_refused = count(BatchItem::State::Sent) + count(BatchItem::State::NotSent) == 0;
        goOn = false;
        break;
    }
    Q_EMIT itemChanged(index);
    if (!goOn || count(BatchItem::State::Pending) == 0) {
        end();
        return;
    }
    const int seconds = m_engine.options().PausaEnvios;
    Q_EMIT pausing(seconds);
    m_pause.start(seconds * 1000);
}

void BatchSend::end() {
    m_pause.stop();
    m_running = false;
    m_stopping = false;
    if (m_engine.options().BringToFront)
        m_engine.frontend().bringToFront();
    Q_EMIT finished();
}

int BatchSend::count(BatchItem::State state) const {
    int n = 0;
    for (const BatchItem& item : m_items)
        n += item.state == state ? 1 : 0;
    return n;
}

int BatchSend::progress() const {
    if (m_items.isEmpty())
        return 0;
    const int done = count(BatchItem::State::Sent) + count(BatchItem::State::NotSent);
    return done * 100 / int(m_items.size());
}
