#pragma once

#include "accounteditor.h"
#include "catalogue.h"
#include "connection.h"
#include "dialoguerunner.h"
#include "frontend.h"
#include "gateway.h"
#include "passwordprovider.h"
#include "updatehooks.h"

#include "base/smsobject.h"
#include "editor/recipient.h"
#include "settings/endpoints.h"
#include "settings/profile.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

// The main window's engine: the send state, the shared request record, the exchange driver, the send cycle and
// the service selection. It shows nothing itself; everything goes through the Frontend. The services come from
// whoever builds it.
class SmsEngine : public QObject, public SendContext {
    Q_OBJECT
public:
    static constexpr char VersionDate[] = "14/01/07";
    static QByteArray idleText() { return QByteArray("Tarvelo ") + VersionDate; }

    SmsEngine(Frontend& frontend, GatewayList services, ConnectionFactory factory = TcpConnectionFactory());
    ~SmsEngine() override;

private:
    GatewayList m_gateways; // first: the members below are built from it

public:
    // Plain data the windows edit and the engine reads.
    Profile profile;
    Options& options = profile.options;
    Accounts& accounts = profile.accounts;
    QList<QByteArray>& RecipientHistory = profile.recipientHistory;
    ContactList& contacts = profile.contacts;
    SendLogModel& sendLog = profile.sendLog;
    AccountEditor accountEditor{accounts, m_gateways};
    Catalogue catalogue{m_gateways};
    EndpointDirectory endpoints;
    QString DataDir; // where the services keep their files ("codigo.bmp")

    // Puts what the profile holds into effect (counters, the chosen service, the account editor), and takes it
    // back (counters, the chosen service) for saving.
    void applyProfile();
    void collectProfile();

    // Send state.
    int Step = 1;
    QByteArray ServiceName;
    QByteArray PendingRequest;
    QByteArray Answer;
    int ReadLimit = 0;
    bool AnswerHandled = false;
    bool PointsOnly = false;
    bool DebugTrace = false;
    QByteArray Recipient;
    RTelefono Telefono;

    // Limits of one exchange besides options.TimeoutSeconds (no byte for that long): the whole exchange, and what
    // it keeps of the answer. Past either the exchange ends as a failure.
    int ExchangeLimitSeconds = 300;
    qsizetype AnswerLimitBytes = 16 * 1024 * 1024;
    qsizetype UpdateLimitBytes = 256 * 1024 * 1024; // a new program, not a page

    // The record SMS.ac, SMSya, DanUP and the self-update share; every other service keeps its own.
    SmsObject Shared;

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
    void Enviado(bool ok, bool ownText, const QByteArray& detail) override;
    void Timer1Timer();
    bool timer1Active() const { return m_timer1.isActive(); }
    void enableTimer1() { m_timer1.start(); }

    // Where the passwords come from before a service starts; nullptr: the profile as the settings file filled it.
    void setPasswordProvider(PasswordProvider* provider) { m_passwords = provider ? provider : &m_passwordsInProfile; }

    // The self-update on the same exchange (none: nullptr); it stays the update's, the engine only hands over.
    void setUpdate(UpdateHooks* update) { m_update = update; }
    bool updateMode() const { return m_update && m_update->updateMode(); }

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

    // SendContext: what the services see.
    int step() const override { return Step; }
    void setStep(int step) override { Step = step; }
    const QByteArray& answer() const override { return Answer; }
    bool pointsOnly() const override { return PointsOnly; }
    const QByteArray& recipient() const override { return Recipient; }
    QByteArray messageText() const override { return m_frontend.messageText(); }
    QByteArray accountUser() const override;
    QByteArray accountPassword() const override;
    const EndpointDirectory& endpointDirectory() const override { return endpoints; }
    Options& userOptions() override { return options; }
    Frontend& frontend() override { return m_frontend; }
    QString dataDir() const override { return DataDir; }
    SmsObject& sharedRecord() override { return Shared; }
    bool exchange(SmsObject& rec, int readLimit, const QByteArray& status) override;
    void dialogue(const LineDialogue& d) override;
    void setStatus(const QByteArray& text) override;
    void setProgress(int percent) override;
    void stop() override { BotonPararClick(); }

    GatewayList& gateways() { return m_gateways; }
    // The record of a service, by its name; nullptr for a name in no row.
    SmsObject* recordOf(const QByteArray& serviceName);

    // The target the last build chose.
    QByteArray tcpHost() const { return m_tcpHost; }
    int tcpPort() const { return m_tcpPort; }

Q_SIGNALS:
    void sendFinished(); // an outcome was reported or the send was stopped

private:
    void startService();
    void startGateway();
    bool checkAccount(const QString& service);
    void connectGuarded(SmsObject& rec);
    void openConnection();
    void onConnected(quint64 id);
    void onReceived(quint64 id, const QByteArray& chunk);
    void onClosed(quint64 id);
    void onFailed(quint64 id);
    void onTimedOut();
    void endExchange();
    void Desconectar();
    void guardFailure();
    void changed() { m_frontend.stateChanged(); }
    QByteArray maskSecrets(QByteArray text) const;
    void playSound(bool sent);
    void addLogRow();

    Frontend& m_frontend;
    ConnectionFactory m_factory;
    std::unique_ptr<Connection> m_connection;
    quint64 m_exchangeId = 0; // each exchange gets a new id; stopping retires the current one
    QByteArray m_guardHost;
    QByteArray m_tcpHost;
    int m_tcpPort = 0;
    std::unique_ptr<DialogueRunner> m_dialogue; // set while a line dialogue runs on the connection
    QTimer m_timer1;
    QTimer m_idleTimer;    // restarted by every byte that arrives
    QTimer m_overallTimer; // the whole exchange
    UpdateHooks* m_update = nullptr;
    PasswordProvider m_passwordsInProfile;
    PasswordProvider* m_passwords = &m_passwordsInProfile;
};
