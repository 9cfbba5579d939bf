#include "smsengine.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "base/requestbuilder.h"
#include "sendlog/logrows.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <exception>

namespace {

const QByteArray kTitle = "Tarvelo";

} // namespace

SmsEngine::SmsEngine(Frontend& frontend, GatewayList services, ConnectionFactory factory)
    : m_gateways(std::move(services)), profile(m_gateways.accountServices()), m_frontend(frontend),
      m_factory(std::move(factory)) {
    m_gateways.registerEndpoints(endpoints);
    m_timer1.setInterval(10000);
    connect(&m_timer1, &QTimer::timeout, this, &SmsEngine::Timer1Timer);
    m_idleTimer.setSingleShot(true);
    m_overallTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &SmsEngine::onTimedOut);
    connect(&m_overallTimer, &QTimer::timeout, this, &SmsEngine::onTimedOut);
}

SmsEngine::~SmsEngine() {
    endExchange();
}

void SmsEngine::applyProfile() {
    view.sent = profile.sent;
    view.notSent = profile.notSent;
    selectServiceAtStart(profile.server);
    positionAccountEditor();
    PinchaMenuCuentas(accountEditor.cuentaPos, false);
}

void SmsEngine::collectProfile() {
    profile.sent = view.sent;
    profile.notSent = view.notSent;
    profile.server = catalogue.checkedName();
}

QByteArray SmsEngine::accountUser() const {
    return accounts.selectedUser(Cp1252::toUnicode(ServiceName));
}

QByteArray SmsEngine::accountPassword() const {
    return accounts.selectedPassword(Cp1252::toUnicode(ServiceName));
}

SmsObject* SmsEngine::recordOf(const QByteArray& serviceName) {
    Gateway* g = m_gateways.find(serviceName);
    return g ? &g->record(*this) : nullptr;
}

void SmsEngine::setStatus(const QByteArray& text) {
    view.status = text;
    changed();
}

void SmsEngine::setProgress(int percent) {
    view.progress = qBound(0, percent, 100);
    changed();
}

// ---- Send cycle -------------------------------------------------------------------------------------------------

void SmsEngine::BotonEnviarClick() {
    if (!view.enviarEnabled)
        return;
    Step = 1;
    if (m_update)
        m_update->sendStarting();
    m_timer1.stop();

    if (!PointsOnly) {
        const QByteArray message = m_frontend.messageText();
        if (message.isEmpty()) {
            m_frontend.messageBox(W("No se puede mandar un SMS vacío"), kTitle, Frontend::Icon::Error);
            return;
        }
        if (view.maxLength > 0 && message.size() > view.maxLength) {
            m_frontend.messageBox("No puedes enviar tantos caracteres", kTitle, Frontend::Icon::Error);
            return;
        }
        const int index = catalogue.ServidorElegido();
        const int numberClass = index >= 0 ? catalogue.at(index).tag : 0;
        const NumberCheck check =
            TelefValido(m_frontend.recipientText(), numberClass, index, Telefono, Recipient, [this] {
                return m_frontend.askYesNo(
                    W("Este servidor no envía a móviles españoles. ¿Deseas realizar el envío de todas formas?"), kTitle,
                    Frontend::Icon::Warning);
            });
        if (check == NumberCheck::Abandoned) {
            BotonPararClick();
            return;
        }
        if (check == NumberCheck::Invalid) {
            m_frontend.messageBox(W("El número de teléfono no es válido"), kTitle, Frontend::Icon::Error);
            BotonPararClick();
            return;
        }
        const QByteArray op = TextBetween("-", "-", m_frontend.windowCaption());
        if (!op.isEmpty() && index >= 0 && !catalogue.at(index).caption.contains(op) &&
            !catalogue.at(index).service->mail) {
            const QByteArray question = W("Según el prefijo, el móvil al que intentas enviar es ") + op +
                                        W(" .Este Servidor no soporta SMS a dicha compañía\r\n¿Deseas realizar el "
                                          "envío de todas formas?");
            if (!m_frontend.askYesNo(question, kTitle, Frontend::Icon::Error))
                return;
        }
        AddToHistory(RecipientHistory, m_frontend.recipientText());
    }

    view.enviarEnabled = false;
    view.pararEnabled = true;
    view.status = "Conectando...";
    view.progress = 5;
    view.trayAnimated = true;
    m_frontend.setTrayAnimation(true);
    ServiceName = view.panServer;
    if (!PointsOnly) {
        view.mensajeEnabled = false;
        view.telefEnabled = false;
    }
    changed();
    startService();
}

void SmsEngine::startService() {
    // The passwords may have to be fetched first (from the desktop keyring, without waiting for it); a send
    // stopped or replaced meanwhile does not go on.
    const quint64 id = m_exchangeId;
    m_passwords->fetch(Cp1252::toUnicode(ServiceName), [this, id](bool ready) {
        if (id != m_exchangeId || !view.pararEnabled)
            return;
        if (ready)
            startGateway();
        else
            BotonPararClick();
    });
}

void SmsEngine::startGateway() {
    Gateway* gateway = m_gateways.find(ServiceName);
    if (!gateway)
        return; // a name in no row starts nothing; Parar ends the send
    if (gateway->descriptor().accountRow >= 0 && !checkAccount(Cp1252::toUnicode(ServiceName)))
        return;
    m_guardHost = gateway->record(*this).HostHeader;
    try {
        gateway->Envia(*this);
    } catch (const std::exception&) {
        // A first step that fails before it connects still ends the send with a report.
        if (view.pararEnabled)
            guardFailure();
    }
}

bool SmsEngine::checkAccount(const QString& service) {
    if (!accounts.selectedUser(service).isEmpty() && !accounts.selectedPassword(service).isEmpty())
        return true;
    m_frontend.messageBox(W("¡Falta el usuario y la contraseña para este servidor!"), W("Falta Identificación"),
                          Frontend::Icon::Error);
    BotonPararClick();
    m_frontend.openConfiguration(2);
    return false;
}

void SmsEngine::BtnPuntosClick() {
    if (!view.enviarEnabled || !view.puntosEnabled)
        return;
    PointsOnly = true;
    BotonEnviarClick();
}

void SmsEngine::MenuEnvioClick() {
    if (view.enviarEnabled)
        BotonEnviarClick();
}

void SmsEngine::MenuParoClick() {
    if (view.pararEnabled)
        BotonPararClick();
}

void SmsEngine::BotonPararClick() {
    Step = 1;
    PointsOnly = false;
    AnswerHandled = true;
    if (m_update)
        m_update->readingEnded();
    view.mensajeEnabled = true;
    view.telefEnabled = true;
    endExchange();
    view.status = idleText();
    view.pararEnabled = false;
    view.enviarEnabled = true;
    view.progress = 0;
    view.trayAnimated = false;
    m_frontend.setTrayAnimation(false);
    changed();
    Q_EMIT sendFinished();
}

void SmsEngine::Enviado(bool ok, bool ownText, const QByteArray& detail) {
    endExchange();
    view.progress = 100;
    view.pararEnabled = false;
    view.enviarEnabled = true;
    Step = 1;
    PointsOnly = false;
    view.trayAnimated = false;
    m_frontend.setTrayAnimation(false);
    view.mensajeEnabled = true;
    view.telefEnabled = true;
    changed();

    if (options.BringToFront)
        m_frontend.bringToFront();

    if (detail.startsWith("SOLOMENSAJE|")) {
        const QByteArray text = detail.mid(12);
        setStatus(text);
        m_frontend.messageBox(text, kTitle, Frontend::Icon::Information);
    } else if (ok) {
        ++view.sent;
        playSound(true);
        setStatus("Mensaje Enviado :)" + detail);
        if (options.SaveLog)
            addLogRow();
        if (!ownText)
            m_frontend.messageBox(W("¡¡Mensaje enviado con éxito al servidor SMS!!") + detail, kTitle,
                                  Frontend::Icon::Information);
    } else {
        ++view.notSent;
        playSound(false);
        setStatus(ownText && !detail.isEmpty() ? detail : "Mensaje No Enviado :(" + detail);
        if (!ownText)
            m_frontend.messageBox(W("¡¡Mensaje NO enviado al servidor SMS!!") + detail, kTitle, Frontend::Icon::Error);
        else if (!detail.isEmpty())
            m_frontend.messageBox(detail, kTitle, Frontend::Icon::Error);
    }
    m_timer1.start();
    Q_EMIT sendFinished();
}

void SmsEngine::playSound(bool sent) {
    const bool on = sent ? options.Sonido1 : options.Sonido2;
    const QByteArray path = sent ? options.SonidoRuta1 : options.SonidoRuta2;
    if (on && !path.isEmpty())
        m_frontend.playSound(Cp1252::toUnicode(path));
}

void SmsEngine::addLogRow() {
    if (Recipient.size() == 11 && Recipient.startsWith("34"))
        Recipient = Recipient.mid(2);
    const QByteArray message = m_frontend.messageText();
    LogRow row;
    row.Destinatario = Recipient;
    const QDateTime now = QDateTime::currentDateTime();
    row.Fecha = LogDateText(now.date());
    row.Hora = LogTimeText(now.time());
    row.Caracteres = QByteArray::number(message.size()).rightJustified(3, '0');
    row.Server = view.panServer;
    row.Mensaje = message;
    sendLog.append(row);
}

void SmsEngine::Timer1Timer() {
    if (updateMode())
        return;
    view.status = idleText();
    view.progress = 0;
    m_timer1.stop();
    changed();
}

// ---- Exchange driver --------------------------------------------------------------------------------------------

bool SmsEngine::exchange(SmsObject& rec, int readLimit, const QByteArray& status) {
    ProxySettings proxy;
    proxy.enabled = options.UsarProxy;
    proxy.host = options.ProxyHost;
    proxy.port = options.ProxyPort;
    proxy.login = options.ProxyUser;
    proxy.password = options.ProxyPass;
    TcpTarget target;
    if (BuildRequest(rec, proxy, target) != BuildStatus::Ok) {
        m_frontend.messageBox("No has configurado el proxy", kTitle, Frontend::Icon::Error);
        BotonPararClick();
        m_frontend.openConfiguration(4);
        return false;
    }
    m_tcpHost = target.host;
    m_tcpPort = target.port;
    PendingRequest = rec.BuiltText;
    ReadLimit = readLimit;
    setStatus(status);
    connectGuarded(rec);
    return true;
}

void SmsEngine::connectGuarded(SmsObject& rec) {
    endExchange();
    m_guardHost = rec.HostHeader;
    openConnection();
}

void SmsEngine::dialogue(const LineDialogue& d) {
    endExchange();
    const quint64 id = m_exchangeId;
    m_guardHost = d.host;
    m_tcpHost = d.connectHost;
    m_tcpPort = d.port;
    Answer.clear();
    // Whatever the HTTP exchanges did before, each reply line gets the same time.
    const int seconds = options.MailTimeoutSeconds > 0 ? qMin(options.MailTimeoutSeconds, 24 * 3600) : 30;
    m_dialogue = std::make_unique<DialogueRunner>(d.steps, seconds * 1000);
    DialogueRunner* run = m_dialogue.get();
    connect(run, &DialogueRunner::writeRequested, this, [this, id](const QByteArray& bytes) {
        if (id == m_exchangeId && m_connection)
            m_connection->write(bytes);
    });
    connect(run, &DialogueRunner::replyRead, this, [this, id](const QByteArray& line) {
        if (id == m_exchangeId)
            Answer += line + "\r\n";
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
        AnswerHandled = false;
        PendingRequest.clear();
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
    m_idleTimer.start(qBound(1, options.TimeoutSeconds, kDay) * 1000);
    m_overallTimer.start(qBound(1, ExchangeLimitSeconds, kDay) * 1000);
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
    AnswerHandled = false;
    m_connection->write(PendingRequest);
    Answer.clear();
    if (updateMode())
        m_update->readingStarted();
}

void SmsEngine::onReceived(quint64 id, const QByteArray& chunk) {
    if (id != m_exchangeId)
        return;
    if (m_dialogue) {
        m_idleTimer.start();
        m_dialogue->feed(chunk);
        return;
    }
    // An endless answer would take all memory; what a page needs is far below the limit, and a program download
    // has a limit of its own.
    const qsizetype limit = updateMode() ? UpdateLimitBytes : AnswerLimitBytes;
    if (Answer.size() + chunk.size() > limit) {
        endExchange();
        if (updateMode()) {
            guardFailure();
        } else if (view.pararEnabled) {
            Enviado(false, false,
                    " La respuesta de " + m_guardHost + W(" es demasiado grande (más de ") +
                        QByteArray::number(AnswerLimitBytes / (1024 * 1024)) + " MB)");
            m_timer1.start();
        }
        return;
    }
    m_idleTimer.start();
    Answer += chunk;
    if (updateMode())
        m_update->answerGrew(Answer.size());
    if (ReadLimit > 0 && Answer.size() > ReadLimit)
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
    if (!view.pararEnabled)
        return; // stopped by the person: nothing to report
    if (updateMode()) {
        m_update->updateFailed(m_guardHost);
        return;
    }
    Enviado(false, false, " Error al conectar con " + m_guardHost);
    m_timer1.start();
}

void SmsEngine::Desconectar() {
    if (AnswerHandled)
        return;
    AnswerHandled = true;
    if (m_update)
        m_update->readingEnded();
    if (DebugTrace) {
        const quint64 id = m_exchangeId;
        m_frontend.showDebug(maskSecrets(PendingRequest) + "\r\n" + Answer);
        if (id != m_exchangeId || !view.pararEnabled)
            return; // stopped while the trace was shown
    }
    try {
        if (updateMode())
            m_update->DesconectaActualizar();
        else if (Gateway* gateway = m_gateways.find(ServiceName))
            gateway->Desconecta(*this);
    } catch (const std::exception&) {
        guardFailure();
    }
}

QByteArray SmsEngine::maskSecrets(QByteArray request) const {
    // The trace shows a request as sent, but never the secrets in it: the credentials of the Basic headers and the
    // account password where it stands as a form value (in the body or the query). Nothing else is touched, so a
    // short password cannot blot out unrelated text.
    for (const QByteArray header :
         {QByteArray("\r\nProxy-Authorization: Basic "), QByteArray("\r\nAuthorization: Basic ")}) {
        const qsizetype at = request.indexOf(header);
        if (at < 0)
            continue;
        const qsizetype start = at + header.size();
        const qsizetype end = request.indexOf("\r\n", start);
        request.replace(start, (end < 0 ? request.size() : end) - start, "****");
    }
    const QByteArray password = accounts.selectedPassword(Cp1252::toUnicode(ServiceName));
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

void SmsEngine::PinchaMenu(int position) {
    if (position < 0 || position >= catalogue.size())
        return;
    catalogue.check(position);
    const CatalogueEntry& e = catalogue.at(position);
    view.panServer = e.serviceName();
    view.maxLength = e.limit();
    catalogue.setOptionsVisible(nullptr);
    positionAccountEditor();
    if (accountEditor.ComboCuentaChange(view.panServer))
        PinchaMenuCuentas(accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::menuServidorClick(int position) {
    if (position < 0 || position >= catalogue.size())
        return;
    PinchaMenu(position);
    const CatalogueEntry& e = catalogue.at(position);
    view.puntosEnabled = e.puntos;
    if (e.service && !e.service->options.isEmpty())
        catalogue.setOptionsVisible(e.service);
    changed();
}

void SmsEngine::selectServiceAtStart(const QByteArray& storedName) {
    int position = catalogue.visiblePositionOf(storedName);
    if (position < 0)
        position = catalogue.defaultPosition();
    menuServidorClick(position);
}

void SmsEngine::RevealServers(bool all) {
    for (const QByteArray& name : catalogue.reveal(all))
        accountEditor.offerService(Cp1252::toUnicode(name));
    changed();
}

QByteArray SmsEngine::serviceUrl() const {
    const Gateway* g = m_gateways.find(view.panServer);
    if (!g)
        return {};
    const QString name = Cp1252::toUnicode(view.panServer);
    return g->homePage(endpoints, accounts.selectedUser(name), accounts.selectedPassword(name));
}

void SmsEngine::PanServerClick() {
    const QByteArray url = serviceUrl();
    if (!url.isEmpty())
        m_frontend.openUrl(url);
}

// ---- Accounts ---------------------------------------------------------------------------------------------------

void SmsEngine::PinchaMenuCuentas(int index, bool announce) {
    if (!accountEditor.configDropDown || index < 0 || index > 9)
        return;
    accountEditor.popupChecked = index;
    if (announce) {
        positionAccountEditor();
        accountEditor.cuentaPos = index;
        if (accountEditor.ComboCuentaChange(view.panServer))
            PinchaMenuCuentas(index, false);
        view.status = "Cuenta (" + QByteArray::number(index + 1) + ") (" + accountEditor.popupCaptions[index] +
                      ") activada para el servidor " + view.panServer;
    }
    m_timer1.start();
    accountEditor.storeBoth();
    changed();
    m_frontend.runMessageChange();
}

void SmsEngine::ComboServerChanged(int position) {
    accountEditor.storeBoth();
    accountEditor.serverPos = position;
    accountEditor.ComboServerChange();
    if (accountEditor.ComboCuentaChange(view.panServer))
        PinchaMenuCuentas(accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::ComboCuentaChanged(int position) {
    accountEditor.storeBoth();
    accountEditor.cuentaPos = qBound(0, position, 9);
    if (accountEditor.ComboCuentaChange(view.panServer))
        PinchaMenuCuentas(accountEditor.cuentaPos, false);
    changed();
}

void SmsEngine::positionAccountEditor() {
    accountEditor.positionOn(view.panServer, false);
}

void SmsEngine::closeAccountEditor() {
    accountEditor.storeBoth();
    if (accountEditor.ComboCuentaChange(view.panServer))
        PinchaMenuCuentas(accountEditor.cuentaPos, false);
    accountEditor.positionOn(view.panServer, true);
    changed();
}

QByteArray SmsEngine::registrationUrl() const {
    const Gateway* g = accountEditor.serviceOfRow(accountEditor.row());
    if (!g)
        return {};
    const ServiceDescriptor& d = g->descriptor();
    if (d.registrationOverTls && d.registration.section)
        return "https://" + endpoints.get(QString::fromLatin1(d.registration.section)).host + d.registration.path;
    return PageUrl(endpoints, d.registration);
}

void SmsEngine::Label19Click() {
    // A service without a registration page opens the browser on an empty page.
    m_frontend.openUrl(registrationUrl());
}
