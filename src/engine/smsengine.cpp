#include "smsengine.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "base/requestbuilder.h"
#include "editor/recipient.h"
#include "sendlog/logrows.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <exception>

namespace {

const QByteArray kTitle = "Tarvelo";
// The standard outcome texts, converted once.
const QByteArray& sentText() {
    static const QByteArray text = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
    return text;
}
const QByteArray& notSentText() {
    static const QByteArray text = W("¡¡Mensaje NO enviado al servidor SMS!!");
    return text;
}

} // namespace

SmsEngine::SmsEngine(Frontend& frontend, GatewayList services, ConnectionFactory factory)
    : m_gateways(std::move(services)), m_profile(m_gateways.accountServices(), m_gateways.storedKeys()),
      m_frontend(frontend), m_factory(std::move(factory)) {
    m_gateways.registerEndpoints(m_endpoints);
    m_view.status = idleText();
    m_timer1.setInterval(10000);
    connect(&m_timer1, &QTimer::timeout, this, &SmsEngine::showIdleStatus);
    m_idleTimer.setSingleShot(true);
    m_overallTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        // Data kept coming: wait for what is left of the time since the last chunk.
        const qint64 quiet = m_lastArrival.elapsed();
        if (quiet < m_idleMs)
            m_idleTimer.start(int(m_idleMs - quiet));
        else
            onTimedOut();
    });
    connect(&m_overallTimer, &QTimer::timeout, this, &SmsEngine::onTimedOut);
}

SmsEngine::~SmsEngine() {
    endExchange();
}

void SmsEngine::applyProfile() {
    m_view.sent = m_profile.sent;
    m_view.notSent = m_profile.notSent;
    selectServiceAtStart(m_profile.server);
    editorShown();
    chooseAccount(m_accountEditor.cuentaPos, false);
}

void SmsEngine::collectProfile() {
    m_profile.sent = m_view.sent;
    m_profile.notSent = m_view.notSent;
    m_profile.server = m_catalogue.checkedName();
}

QByteArray SmsEngine::accountUser() const {
    const Accounts& a = m_profile.accounts;
    const QString service = Cp1252::toUnicode(m_serviceName);
    const int row = a.rowOf(service);
    if (row >= 0 && m_request.account >= 1 && m_request.account <= 10)
        return a.user(row, m_request.account);
    return a.selectedUser(service);
}

QByteArray SmsEngine::accountPassword() const {
    const Accounts& a = m_profile.accounts;
    const QString service = Cp1252::toUnicode(m_serviceName);
    const int row = a.rowOf(service);
    if (row >= 0 && m_request.account >= 1 && m_request.account <= 10)
        return a.password(row, m_request.account);
    return a.selectedPassword(service);
}

const SmsObject* SmsEngine::recordOf(const QByteArray& serviceName) const {
    const Gateway* g = m_gateways.find(serviceName);
    return g ? &g->record() : nullptr;
}

void SmsEngine::setStatus(const QByteArray& text) {
    m_view.status = text;
    changed();
}

void SmsEngine::setProgress(int percent) {
    m_view.progress = qBound(0, percent, 100);
    changed();
}

// ---- Send cycle -------------------------------------------------------------------------------------------------

int SmsEngine::entryOf(const QByteArray& service) const {
    if (service.isEmpty())
        return m_catalogue.ServidorElegido();
    for (int i = 0; i < m_catalogue.size(); ++i) {
        const CatalogueEntry& e = m_catalogue.at(i);
        if (e.kind == CatalogueEntry::Kind::Service && e.service && service == e.service->name)
            return i;
    }
    return -1;
}

bool SmsEngine::send(const SendRequest& request) {
    if (!m_view.enviarEnabled)
        return false;
    m_request = request;
    m_step = 1;
    if (m_update)
        m_update->sendStarting();
    m_timer1.stop();

    const int index = entryOf(request.service);
    const CatalogueEntry* entry = index >= 0 ? &m_catalogue.at(index) : nullptr;
    if (request.pointsOnly && entry && !entry->puntos) {
        refuse("Este servidor no permite consultar los puntos.");
        return false;
    }
    if (!request.pointsOnly) {
        const QByteArray& message = request.message;
        if (message.isEmpty()) {
            refuse(W("No se puede mandar un SMS vacío"));
            return false;
        }
        const int limit = entry ? entry->limit() : 0;
        if (limit > 0 && message.size() > limit) {
            refuse("No puedes enviar tantos caracteres");
            return false;
        }
        RecipientCheck checked = checkRecipient(index, request.recipient);
        if (checked.number == NumberCheck::Abandoned) {
            if (m_frontend.askYesNo(W("Este servidor no envía a móviles españoles. ¿Deseas realizar el envío de "
                                      "todas formas?"),
                                    kTitle, Frontend::Icon::Warning)) {
                checked.number = NumberCheck::Valid;
            } else {
                reset();
                endSend(SendOutcome::Kind::Stopped, m_view.status);
                return false;
            }
        }
        m_recipient = checked.recipient;
        if (checked.number == NumberCheck::Invalid) {
            m_frontend.messageBox(W("El número de teléfono no es válido"), kTitle, Frontend::Icon::Error);
            reset();
            endSend(SendOutcome::Kind::Refused, W("El número de teléfono no es válido"));
            return false;
        }
        if (!checked.otherOperator.isEmpty()) {
            const QByteArray question = W("Según el prefijo, el móvil al que intentas enviar es ") +
                                        checked.otherOperator +
                                        W(" .Este Servidor no soporta SMS a dicha compañía\r\n¿Deseas realizar el "
                                          "envío de todas formas?");
            if (!m_frontend.askYesNo(question, kTitle, Frontend::Icon::Error)) {
                endSend(SendOutcome::Kind::Stopped, m_view.status);
                return false;
            }
        }
        if (!request.oneOfMany)
            AddToHistory(m_profile.recipientHistory, request.recipient);
    }

    m_sending = true;
    m_pointsOnly = request.pointsOnly;
    m_browserService.clear();
    m_view.enviarEnabled = false;
    m_view.pararEnabled = true;
    m_view.status = "Conectando...";
    m_view.progress = 5;
    m_view.trayAnimated = true;
    m_frontend.setTrayAnimation(true);
    m_serviceName = entry ? entry->serviceName() : QByteArray();
    if (!request.pointsOnly) {
        m_view.mensajeEnabled = false;
        m_view.telefEnabled = false;
    }
    changed();
    startService();
    return m_sending;
}

SmsEngine::RecipientCheck SmsEngine::checkRecipient(int entry, const QByteArray& fieldText) const {
    const CatalogueEntry* e = entry >= 0 && entry < m_catalogue.size() ? &m_catalogue.at(entry) : nullptr;
    RecipientCheck c;
    RTelefono parts;
    // Without a question a Spanish mobile through a service for other countries comes back Abandoned.
    c.number = TelefValido(fieldText, e ? e->tag : 0, entry, parts, c.recipient, nullptr);
    if (c.number == NumberCheck::Invalid)
        return c;
    const QByteArray op = OperatorOf(fieldText);
    if (!op.isEmpty() && e && e->service && !e->caption.contains(op) && !e->service->mail)
        c.otherOperator = op;
    return c;
}

const CatalogueEntry* SmsEngine::serviceEntry(const QByteArray& service) const {
    const int index = entryOf(service);
    return index >= 0 ? &m_catalogue.at(index) : nullptr;
}

SmsEngine::RecipientCheck SmsEngine::checkRecipient(const QByteArray& service, const QByteArray& fieldText) const {
    return checkRecipient(entryOf(service), fieldText);
}

QByteArray SmsEngine::RecipientCheck::problem() const {
    if (number == NumberCheck::Invalid)
        return W("El número de teléfono no es válido");
    if (number == NumberCheck::Abandoned)
        return W("Este servidor no envía a móviles españoles");
    if (!otherOperator.isEmpty())
        return "Este servidor no soporta SMS a " + otherOperator;
    return {};
}

void SmsEngine::refuse(const QByteArray& text, Frontend::Icon icon) {
    m_frontend.messageBox(text, kTitle, icon);
    endSend(SendOutcome::Kind::Refused, text);
}

void SmsEngine::endSend(SendOutcome::Kind kind, const QByteArray& text, const QByteArray& credit) {
    m_sending = false;
    Q_EMIT sendFinished({kind, text, credit});
}

void SmsEngine::startService() {
    // The passwords may have to be fetched first (from the desktop keyring, without waiting for it); a send
    // stopped or replaced meanwhile does not go on.
    const quint64 id = m_exchangeId;
    m_passwords->fetch(Cp1252::toUnicode(m_serviceName), m_request.account, [this, id](bool ready) {
        if (id != m_exchangeId || !m_view.pararEnabled)
            return;
        if (ready)
            startGateway();
        else
            stop();
    });
}

void SmsEngine::startGateway() {
    m_gateway = m_gateways.find(m_serviceName);
    if (!m_gateway)
        return; // a name in no row starts nothing; Parar ends the send
    if (m_gateway->descriptor().accountRow >= 0 && !checkAccount())
        return;
    m_guardHost = m_gateway->record().HostHeader;
    try {
        m_gateway->Envia(*this);
    } catch (const std::exception&) {
        // A first step that fails before it connects still ends the send with a report.
        if (m_view.pararEnabled)
            guardFailure();
    }
}

bool SmsEngine::checkAccount() {
    if (!accountUser().isEmpty() && !accountPassword().isEmpty())
        return true;
    const QByteArray text = W("¡Falta el usuario y la contraseña para este servidor!");
    m_frontend.messageBox(text, W("Falta Identificación"), Frontend::Icon::Error);
    reset();
    endSend(SendOutcome::Kind::Refused, text);
    m_frontend.openConfiguration(2);
    return false;
}

void SmsEngine::reset() {
    m_step = 1;
    m_pointsOnly = false;
    m_answerHandled = true;
    if (m_update)
        m_update->readingEnded();
    m_view.mensajeEnabled = true;
    m_view.telefEnabled = true;
    endExchange();
    m_view.status = idleText();
    m_view.pararEnabled = false;
    m_view.enviarEnabled = true;
    m_view.progress = 0;
    m_view.trayAnimated = false;
    m_frontend.setTrayAnimation(false);
    changed();
}

void SmsEngine::stop() {
    const bool running = m_sending || updateMode() || m_view.pararEnabled;
    reset();
    if (running)
        endSend(SendOutcome::Kind::Stopped, m_view.status);
}

void SmsEngine::resetCounters() {
    m_view.sent = 0;
    m_view.notSent = 0;
    changed();
}

void SmsEngine::finish(const Report& report) {
    endExchange();
    m_view.progress = 100;
    m_view.pararEnabled = false;
    m_view.enviarEnabled = true;
    m_step = 1;
    m_pointsOnly = false;
    m_view.trayAnimated = false;
    m_frontend.setTrayAnimation(false);
    m_view.mensajeEnabled = true;
    m_view.telefEnabled = true;
    changed();

    // A send to several is told by its list, and comes to the front once at its end.
    const bool box = !m_request.oneOfMany;
    if (options().BringToFront && box)
        m_frontend.bringToFront();

    const QByteArray& detail = report.detail;
    SendOutcome::Kind kind = SendOutcome::Kind::Information;
    QByteArray text;
    switch (report.kind) {
    case Report::Kind::Information:
        text = detail;
        setStatus(text);
        if (box)
            m_frontend.messageBox(text, kTitle, Frontend::Icon::Information);
        break;
    case Report::Kind::Sent:
        kind = SendOutcome::Kind::Sent;
        ++m_view.sent;
        playSound(true);
        setStatus("Mensaje Enviado :)" + detail);
        if (options().SaveLog)
            addLogRow();
        text = m_view.status;
        if (!report.ownText) {
            text = sentText() + detail;
            if (box)
                m_frontend.messageBox(text, kTitle, Frontend::Icon::Information);
        }
        break;
    case Report::Kind::NotSent:
        kind = SendOutcome::Kind::NotSent;
        ++m_view.notSent;
        playSound(false);
        setStatus(report.ownText && !detail.isEmpty() ? detail : "Mensaje No Enviado :(" + detail);
        text = m_view.status;
        if (!report.ownText) {
            text = notSentText() + detail;
            if (box)
                m_frontend.messageBox(text, kTitle, Frontend::Icon::Error);
        } else if (!detail.isEmpty() && box) {
            m_frontend.messageBox(detail, kTitle, Frontend::Icon::Error);
        }
        break;
    }
    m_timer1.start();
    endSend(kind, text, report.credit);
}

void SmsEngine::reportBrowserSent() {
    // The send was stopped when the window opened: only the counters, the sound and the log change. The window's
    // steps start again, as a finished send's do: the next title change leads back to the service's form.
    m_serviceName = m_browserService;
    m_browserStep = 1;
    finish(Report{Report::Kind::Sent, {}, true, {}});
}

void SmsEngine::openBrowser() {
    m_browserService = m_serviceName;
    m_browserStep = 1;
    stop();
    m_frontend.showBrowser(m_browserService);
}

const BrowserScript* SmsEngine::browserScript() const {
    const Gateway* g = m_gateways.find(m_browserService);
    return g ? g->browser() : nullptr;
}

QByteArray SmsEngine::browserLoginBody() const {
    const BrowserScript* script = browserScript();
    if (!script)
        return {};
    // Each service logs in with its own account, whatever other accounts exist.
    const QString row = Cp1252::toUnicode(m_browserService);
    return script->loginBody(m_profile.accounts.selectedUser(row), m_profile.accounts.selectedPassword(row));
}

void SmsEngine::playSound(bool sent) {
    const bool on = sent ? options().Sonido1 : options().Sonido2;
    const QByteArray path = sent ? options().SonidoRuta1 : options().SonidoRuta2;
    if (on && !path.isEmpty())
        m_frontend.playSound(Cp1252::toUnicode(path));
}

void SmsEngine::addLogRow() {
    if (m_recipient.size() == 11 && m_recipient.startsWith("34"))
        m_recipient = m_recipient.mid(2);
    const QByteArray& message = m_request.message;
    LogRow row;
    row.Destinatario = m_recipient;
    const QDateTime now = QDateTime::currentDateTime();
    row.Fecha = LogDateText(now.date());
    row.Hora = LogTimeText(now.time());
    row.Caracteres = QByteArray::number(message.size()).rightJustified(3, '0');
    row.Server = m_serviceName;
    row.Mensaje = message;
    m_profile.sendLog.append(row);
}

void SmsEngine::showIdleStatus() {
    if (updateMode())
        return;
    m_view.status = idleText();
    m_view.progress = 0;
    m_timer1.stop();
    changed();
}

// ---- The self-update's exchanges --------------------------------------------------------------------------------

void SmsEngine::beginUpdate() {
    m_view.enviarEnabled = false;
    m_view.pararEnabled = true;
    changed();
}

bool SmsEngine::updateExchange(SmsObject& rec, const QByteArray& status) {
    return exchange(rec, 0, status);
}

void SmsEngine::endUpdate(const QByteArray& status) {
    reset();
    if (status.isEmpty())
        return;
    setStatus(status);
    m_timer1.start();
}

void SmsEngine::refuseUpdate(const QByteArray& text) {
    finish(Report::information(text));
}

// ---- Exchange driver --------------------------------------------------------------------------------------------

bool SmsEngine::exchange(SmsObject& rec, int readLimit, const QByteArray& status) {
    ProxySettings proxy;
    proxy.enabled = options().UsarProxy;
    proxy.host = options().ProxyHost;
    proxy.port = options().ProxyPort;
    proxy.login = options().ProxyUser;
    proxy.password = options().ProxyPass;
    TcpTarget target;
    if (BuildRequest(rec, proxy, target) != BuildStatus::Ok) {
        m_frontend.messageBox("No has configurado el proxy", kTitle, Frontend::Icon::Error);
        stop();
        m_frontend.openConfiguration(4);
        return false;
    }
    m_tcpHost = target.host;
    m_tcpPort = target.port;
    m_pendingRequest = rec.BuiltText;
    m_readLimit = readLimit;
    setStatus(status);
    connectGuarded(rec.HostHeader);
    return true;
}

void SmsEngine::connectGuarded(const QByteArray& host) {
    endExchange();
    m_guardHost = host;
    openConnection();
}

void SmsEngine::dialogue(const LineDialogue& d) {
    endExchange();
    const quint64 id = m_exchangeId;
    m_guardHost = d.host;
    m_tcpHost = d.connectHost;
    m_tcpPort = d.port;
    m_answer.clear();
    // Whatever the HTTP exchanges did before, each reply line gets the same time.
    const int seconds = options().MailTimeoutSeconds > 0 ? qMin(options().MailTimeoutSeconds, 24 * 3600) : 30;
    m_dialogue = std::make_unique<DialogueRunner>(d.steps, seconds * 1000);
    DialogueRunner* run = m_dialogue.get();
    connect(run, &DialogueRunner::writeRequested, this, [this, id](const QByteArray& bytes) {
        if (id == m_exchangeId && m_connection)
            m_connection->write(bytes);
    });
    m_dialogueReplies = QList<QByteArray>(d.steps.size());
    connect(run, &DialogueRunner::replyRead, this, [this, id](const QByteArray& line) {
        if (id == m_exchangeId)
            m_answer += line + "\r\n";
    });
    connect(run, &DialogueRunner::replyDone, this, [this, id](int step, const QByteArray& reply) {
        if (id == m_exchangeId && step < m_dialogueReplies.size())
            m_dialogueReplies[step] = reply;
    });
    connect(run, &DialogueRunner::stepDone, this, [this, id](int progress, const QByteArray& status) {
        if (id != m_exchangeId)
            return;
        if (progress >= 0)
            setProgress(progress);
        if (!status.isEmpty())
            setStatus(status);
    });
    connect(run, &DialogueRunner::finished, this, [this, id] {
        if (id != m_exchangeId)
            return;
        endExchange(); // closed after the last reply
        m_answerHandled = false;
        m_pendingRequest.clear();
        Desconectar();
    });
    connect(run, &DialogueRunner::failed, this, [this, id] { onFailed(id); });
    openConnection();
}

void SmsEngine::openConnection() {
    const quint64 id = m_exchangeId;
    m_connection = m_factory();
    Connection* c = m_connection.get();
    connect(c, &Connection::connected, this, [this, id] { onConnected(id); });
    connect(c, &Connection::received, this, [this, id](const QByteArray& chunk) { onReceived(id, chunk); });
    connect(c, &Connection::closed, this, [this, id] { onClosed(id); });
    connect(c, &Connection::failed, this, [this, id](const QString&) { onFailed(id); });
    if (m_tcpPort < 1 || m_tcpPort > 65535) {
        onFailed(id);
        return;
    }
    // A server that never answers, drips or never closes must not hold the send (and the data folder) for ever.
    constexpr int kDay = 24 * 60 * 60;
    const int idleSeconds =
        !updateMode() && m_request.timeoutSeconds > 0 ? m_request.timeoutSeconds : options().TimeoutSeconds;
    m_idleMs = qBound(1, idleSeconds, kDay) * 1000;
    m_lastArrival.start();
    m_idleTimer.start(m_idleMs);
    // A slow download that keeps receiving may take longer than any page.
    if (!(updateMode() && m_update->downloading()))
        m_overallTimer.start(qBound(1, m_limits.overallSeconds, kDay) * 1000);
    c->open(m_tcpHost, quint16(m_tcpPort));
}

void SmsEngine::endExchange() {
    ++m_exchangeId; // whatever the old connection still says is dropped
    if (m_dialogue) {
        m_dialogue->stop();
        m_dialogue.release()->deleteLater(); // it may be the caller
    }
    m_idleTimer.stop();
    m_overallTimer.stop();
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->abort();
        m_connection.release()->deleteLater();
    }
}

void SmsEngine::onConnected(quint64 id) {
    if (id != m_exchangeId || !m_connection)
        return;
    if (m_dialogue) {
        m_dialogue->start(); // the line dialogue writes its own commands
        return;
    }
    m_answerHandled = false;
    m_connection->write(m_pendingRequest);
    m_answer.clear();
    if (updateMode())
        m_update->readingStarted();
}

void SmsEngine::onReceived(quint64 id, const QByteArray& chunk) {
    if (id != m_exchangeId)
        return;
    m_lastArrival.start();
    if (m_dialogue) {
        m_dialogue->feed(chunk);
        return;
    }
    // An endless answer would take all memory; what a page needs is far below the limit, and a program download
    // has a limit of its own.
    const qsizetype limit = updateMode() && m_update->downloading() ? m_limits.downloadBytes : m_limits.answerBytes;
    if (m_answer.size() + chunk.size() > limit) {
        endExchange();
        if (!m_view.pararEnabled) {
            // stopped by the person: nothing to report
        } else if (updateMode()) {
            m_update->answerTooLarge(limit);
        } else {
            finish(Report::notSent(" La respuesta de " + m_guardHost + W(" es demasiado grande (más de ") +
                                   QByteArray::number(m_limits.answerBytes / (1024 * 1024)) + " MB)"));
        }
        return;
    }
    m_answer += chunk;
    if (updateMode())
        m_update->answerGrew(m_answer.size());
    if (m_readLimit > 0 && m_answer.size() > m_readLimit)
        onClosed(id);
}

void SmsEngine::onClosed(quint64 id) {
    if (id != m_exchangeId)
        return;
    if (m_dialogue) {
        m_dialogue->peerClosed();
        return;
    }
    if (m_update)
        m_update->readingEnded();
    endExchange();
    Desconectar();
}

void SmsEngine::onFailed(quint64 id) {
    if (id != m_exchangeId)
        return;
    endExchange();
    guardFailure();
}

void SmsEngine::onTimedOut() {
    if (!m_connection)
        return;
    endExchange();
    guardFailure();
}

void SmsEngine::guardFailure() {
    if (!m_view.pararEnabled)
        return; // stopped by the person: nothing to report
    if (updateMode()) {
        m_update->updateFailed(m_guardHost);
        return;
    }
    finish(Report::notSent(" Error al conectar con " + m_guardHost));
}

void SmsEngine::Desconectar() {
    if (m_answerHandled)
        return;
    m_answerHandled = true;
    if (m_update)
        m_update->readingEnded();
    if (m_debugTrace) {
        const quint64 id = m_exchangeId;
        m_frontend.showDebug(maskSecrets(m_pendingRequest) + "\r\n" + m_answer);
        if (id != m_exchangeId || !m_view.pararEnabled)
            return; // stopped while the trace was shown
    }
    try {
        if (updateMode())
            m_update->DesconectaActualizar();
        else if (m_gateway)
            m_gateway->Desconecta(*this);
    } catch (const std::exception&) {
        guardFailure();
    }
}

QByteArray SmsEngine::maskSecrets(QByteArray request) const {
    // The trace shows a request as sent, but never the secrets in it: the credentials of the Basic headers and the
    // account password where it stands as a form value (in the body or the query). Nothing else is touched, so a
    // short password cannot blot out unrelated text.
    for (const QByteArray& header :
         {QByteArray("\r\nProxy-Authorization: Basic "), QByteArray("\r\nAuthorization: Basic ")}) {
        const qsizetype at = request.indexOf(header);
        if (at < 0)
            continue;
        const qsizetype start = at + header.size();
        const qsizetype end = request.indexOf("\r\n", start);
        request.replace(start, (end < 0 ? request.size() : end) - start, "****");
    }
    const QByteArray password = accountPassword();
    if (password.isEmpty())
        return request;
    for (const QByteArray& form :
         {FormValue(password), CadenaEscape(password, false), CadenaEscape(password, true), password}) {
        qsizetype from = 0;
        while ((from = request.indexOf("=" + form, from)) >= 0) {
            const qsizetype end = from + 1 + form.size();
            const char next = end < request.size() ? request.at(end) : '&';
            if (next == '&' || next == ' ' || next == '\r')
                request.replace(from + 1, form.size(), "****");
            from += 1;
        }
    }
    return request;
}

// ---- Service selection ------------------------------------------------------------------------------------------

void SmsEngine::menuSelect(int position) {
    if (position < 0 || position >= m_catalogue.size())
        return;
    m_catalogue.check(position);
    const CatalogueEntry& e = m_catalogue.at(position);
    m_view.panServer = e.serviceName();
    m_view.maxLength = e.limit();
    m_catalogue.setOptionsVisible(nullptr);
    editorShown();
    if (m_accountEditor.ComboCuentaChange(m_view.panServer))
        chooseAccount(m_accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::selectService(int position) {
    if (position < 0 || position >= m_catalogue.size())
        return;
    menuSelect(position);
    const CatalogueEntry& e = m_catalogue.at(position);
    m_view.puntosEnabled = e.puntos;
    if (e.service && !e.service->settings.isEmpty())
        m_catalogue.setOptionsVisible(e.service);
    changed();
}

bool SmsEngine::selectServiceNamed(const QByteArray& name) {
    const int position = entryOf(name);
    if (position < 0 || name.isEmpty())
        return false;
    if (!m_catalogue.at(position).visible) {
        m_catalogue.setVisible(position);
        m_accountEditor.offerService(Cp1252::toUnicode(name));
    }
    selectService(position);
    return true;
}

void SmsEngine::selectServiceAtStart(const QByteArray& storedName) {
    int position = m_catalogue.visiblePositionOf(storedName);
    if (position < 0)
        position = m_catalogue.defaultPosition();
    selectService(position);
}

void SmsEngine::revealServices(bool all) {
    for (const QByteArray& name : m_catalogue.reveal(all))
        m_accountEditor.offerService(Cp1252::toUnicode(name));
    changed();
}

namespace {

// The service, section and key behind an option's component name.
const StoredSetting* optionOf(const Catalogue& catalogue, const QByteArray& menuName, const ServiceDescriptor** owner) {
    for (const CatalogueEntry& e : catalogue.entries()) {
        if (e.kind != CatalogueEntry::Kind::Service || !e.service)
            continue;
        for (const StoredSetting& s : e.service->settings) {
            if (s.menuName && menuName == s.menuName) {
                *owner = e.service;
                return &s;
            }
        }
    }
    return nullptr;
}

} // namespace

bool SmsEngine::serviceOption(const QByteArray& menuName) const {
    const ServiceDescriptor* owner = nullptr;
    const StoredSetting* s = optionOf(m_catalogue, menuName, &owner);
    return s && m_profile.serviceSettings.flag(owner->settingsSection, s->key);
}

void SmsEngine::setServiceOption(const QByteArray& menuName, bool on) {
    const ServiceDescriptor* owner = nullptr;
    if (const StoredSetting* s = optionOf(m_catalogue, menuName, &owner)) {
        m_profile.serviceSettings.setFlag(owner->settingsSection, s->key, on);
        changed();
    }
}

void SmsEngine::setVersionPageLimit(const QByteArray& field, int limit) {
    for (int i = 0; i < m_catalogue.size(); ++i) {
        const CatalogueEntry& e = m_catalogue.at(i);
        if (e.kind != CatalogueEntry::Kind::Service || !e.service || !e.service->versionPageLimit ||
            field != e.service->versionPageLimit)
            continue;
        m_catalogue.setCaption(i, W(e.service->versionPageCaption).replace("%1", QByteArray::number(limit)));
        // The new limit takes effect for the service in use.
        if (m_catalogue.at(i).checked)
            selectService(i);
    }
}

QByteArray SmsEngine::serviceUrl() const {
    const Gateway* g = m_gateways.find(m_view.panServer);
    if (!g)
        return {};
    const QString name = Cp1252::toUnicode(m_view.panServer);
    return g->homePage(m_endpoints, m_profile.accounts.selectedUser(name), m_profile.accounts.selectedPassword(name));
}

// ---- Accounts ---------------------------------------------------------------------------------------------------

void SmsEngine::chooseAccount(int index, bool announce) {
    if (!m_accountEditor.configDropDown || index < 0 || index > 9)
        return;
    m_accountEditor.popupChecked = index;
    if (announce) {
        editorShown();
        m_accountEditor.cuentaPos = index;
        if (m_accountEditor.ComboCuentaChange(m_view.panServer))
            chooseAccount(index, false);
        m_view.status = "Cuenta (" + QByteArray::number(index + 1) + ") (" + m_accountEditor.popupCaptions[index] +
                        ") activada para el servidor " + m_view.panServer;
    }
    m_timer1.start();
    m_accountEditor.storeBoth();
    changed();
    Q_EMIT accountChosen();
}

void SmsEngine::editorServiceChosen(int position) {
    m_accountEditor.storeBoth();
    m_accountEditor.serverPos = position;
    m_accountEditor.ComboServerChange();
    if (m_accountEditor.ComboCuentaChange(m_view.panServer))
        chooseAccount(m_accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::editorAccountChosen(int position) {
    m_accountEditor.storeBoth();
    m_accountEditor.cuentaPos = qBound(0, position, 9);
    if (m_accountEditor.ComboCuentaChange(m_view.panServer))
        chooseAccount(m_accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::editorShown() {
    m_accountEditor.positionOn(m_view.panServer, false);
}

void SmsEngine::editorClosed() {
    m_accountEditor.storeBoth();
    if (m_accountEditor.ComboCuentaChange(m_view.panServer))
        chooseAccount(m_accountEditor.cuentaPos, false);
    m_accountEditor.positionOn(m_view.panServer, true);
    changed();
}

QByteArray SmsEngine::registrationUrl() const {
    const Gateway* g = m_accountEditor.serviceOfRow(m_accountEditor.row());
    if (!g)
        return {};
    const ServiceDescriptor& d = g->descriptor();
    if (d.registrationOverTls && d.registration.section)
        return "https://" + m_endpoints.get(QString::fromLatin1(d.registration.section)).host + d.registration.path;
    return PageUrl(m_endpoints, d.registration);
}
