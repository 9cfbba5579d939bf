#pragma once

#include "connection.h"
#include "frontend.h"
#include "smsobject.h"

#include "editor/recipient.h"
#include "gateways/catalogue.h"
#include "gateways/registry.h"
#include "sendlog/sendlogmodel.h"
#include "settings/accounteditor.h"
#include "settings/accounts.h"
#include "settings/endpoints.h"
#include "settings/options.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

// What the mail gateway's answer says.
enum class MailResult { Sent, UnknownAlias, NotSent };
MailResult CheckMailAnswer(const QByteArray& answer);

// The main window's engine: the send state, the request records, the exchange driver, the send cycle and the
// service selection. It shows nothing itself; everything goes through the Frontend.
class SmsEngine : public QObject {
    Q_OBJECT
public:
    static constexpr char VersionDate[] = "14/01/07";
    static QByteArray idleText() { return QByteArray("Tarvelo ") + VersionDate; }

    SmsEngine(Frontend& frontend, ConnectionFactory factory = TcpConnectionFactory());
    ~SmsEngine() override;

    // Plain data the windows edit and the engine reads.
    Options options;
    Accounts accounts;
    AccountEditor accountEditor{accounts};
    Catalogue catalogue;
    EndpointDirectory endpoints;
    SendLogModel sendLog;
    QList<QByteArray> RecipientHistory;
    ContactList contacts;

    // Send state.
    int Step = 1;
    QByteArray ServiceName;
    QByteArray PendingRequest;
    QByteArray Answer;
    int ReadLimit = 0;
    bool AnswerHandled = false;
    bool UpdateMode = false;
    int UpdateSizeKB = 0;
    int DownloadSeconds = 0;
    bool PointsOnly = false;
    bool DebugTrace = false;
    QByteArray Recipient;
    RTelefono Telefono;

    // The request records.
    SmsObject Samsung, Quefuede, Wowlg, Noxtrum, Mgm, Danet, Marbella, Shared;

    // What the main window shows.
    struct View {
        bool enviarEnabled = true;
        bool pararEnabled = false;
        bool mensajeEnabled = true;
        bool telefEnabled = true;
        bool puntosEnabled = true;
        QByteArray status = SmsEngine::idleText();
        int progress = 0;
        int sent = 0;
        int notSent = 0;
        QByteArray panServer; // the service in use
        int maxLength = 0;    // 0 = no limit
        bool trayAnimated = false;
    } view;

    // Send cycle.
    void BotonEnviarClick();
    void BotonPararClick();
    void BtnPuntosClick();
    void MenuEnvioClick();
    void MenuParoClick();
    void Enviado(bool ok, bool ownText, const QByteArray& detail);
    void Timer1Timer();
    void TimerVelTimer();
    bool timer1Active() const { return m_timer1.isActive(); }
    bool timerVelActive() const { return m_timerVel.isActive(); }

    // Service selection.
    void PinchaMenu(int position);
    void menuServidorClick(int position); // the click handler of a service entry
    void selectServiceAtStart(const QByteArray& storedName);
    void RevealServers(bool all);
    QByteArray serviceUrl() const; // the page PanServerClick opens; empty for none
    void PanServerClick();

    // Accounts.
    void PinchaMenuCuentas(int index, bool announce);
    void ComboServerChanged(int position); // stores the fields first, then shows the service
    void ComboCuentaChanged(int position);
    void positionAccountEditor(); // the configuration window's show handler, account part
    void closeAccountEditor();    // the configuration window's close handler, account part
    QByteArray registrationUrl() const;
    void Label19Click();

    // For the gateways.
    void pointAt(SmsObject& rec, const QString& endpoint); // host, address and port from the directory
    // Builds the request, sets PendingRequest, ReadLimit and the status, and connects. False when the build failed
    // (the send is then stopped).
    bool exchange(SmsObject& rec, int readLimit, const QByteArray& status);
    QByteArray messageText() const { return m_frontend.messageText(); }
    void setStatus(const QByteArray& text);
    void setProgress(int percent);
    Frontend& frontend() { return m_frontend; }
    GatewayRegistry& gateways() { return m_gateways; }

    // The target the last build chose.
    QByteArray tcpHost() const { return m_tcpHost; }
    int tcpPort() const { return m_tcpPort; }

Q_SIGNALS:
    void sendFinished(); // an outcome was reported or the send was stopped

private:
    void startService();
    bool checkAccount(const QString& section);
    void connectGuarded(SmsObject& rec);
    void onConnected(quint64 id);
    void onReceived(quint64 id, const QByteArray& chunk);
    void onClosed(quint64 id);
    void onFailed(quint64 id);
    void endExchange();
    void Desconectar();
    void guardFailure();
    void changed() { m_frontend.stateChanged(); }
    QByteArray maskSecrets(QByteArray text) const;
    void playSound(bool sent);
    void addLogRow();

    Frontend& m_frontend;
    ConnectionFactory m_factory;
    GatewayRegistry m_gateways;
    std::unique_ptr<Connection> m_connection;
    quint64 m_exchangeId = 0; // each exchange gets a new id; stopping retires the current one
    QByteArray m_guardHost;
    QByteArray m_tcpHost;
    int m_tcpPort = 0;
    QTimer m_timer1;
    QTimer m_timerVel;
};
