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
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

// A send as the window or the tool asks for it.
struct SendRequest {
    QByteArray service;   // the service's name as its entry shows it; empty: the service in use
    int account = 0;      // 1..10 for this send only; 0: the service's selected account
    QByteArray recipient; // as typed in the recipient field (Windows-1252)
    QByteArray message;   // line breaks as CR LF
    bool pointsOnly = false;
    SendChoices choices;
    int timeoutSeconds = 0; // seconds without a byte for this send only; 0: the options'
    // One send of a send to several: the number was checked before (no questions), the outcome is told by the list
    // of the recipients instead of a box, and the list goes to the history as a whole.
    bool oneOfMany = false;
};

// How a send ended, once per send.
struct SendOutcome {
    enum class Kind {
        Sent,        // the service took the message
        NotSent,     // it did not, or the exchange failed
        Information, // counts nothing: the credit asked for, or what the service had to say
        Refused,     // refused before anything was sent (empty message, a bad number, no account...)
        Stopped,     // "Parar", or a question answered no on the way
    };
    Kind kind = Kind::Stopped;
    QByteArray text;   // what the person was told: the outcome box's text, else the status text
    QByteArray credit; // the credit the service showed, when it did
};

// What the main window shows of the engine.
struct EngineView {
    bool enviarEnabled = true;
    bool pararEnabled = false;
    bool mensajeEnabled = true;
    bool telefEnabled = true;
    bool puntosEnabled = true;
    QByteArray status;
    int progress = 0;
    int sent = 0;
    int notSent = 0;
    QByteArray panServer; // the service in use
    int maxLength = 0;    // 0 = no limit
    bool trayAnimated = false;
};

// Limits of one exchange besides the options' time without a byte: the whole exchange, and what it keeps of the
// answer. Past either the exchange ends as a failure. A program download is no page: it has a size limit of its own
// and no overall time while data keeps coming.
struct ExchangeLimits {
    int overallSeconds = 300;
    qsizetype answerBytes = 16 * 1024 * 1024;
    qsizetype downloadBytes = 256 * 1024 * 1024;
};

// The send service behind the window and the command-line tool: the service selection, the accounts in use, one
// send at a time from the request to its outcome, the exchange driver under it, and the exchanges of the
// self-update. Its send state is its own; the outside asks through the intent methods below and hears back through
// the signals. It shows nothing itself: questions and boxes go through the Frontend.
class SmsEngine : public QObject, private SendContext {
    Q_OBJECT
public:
    static constexpr char VersionDate[] = "14/01/07";
    static QByteArray idleText() { return QByteArray("Tarvelo ") + VersionDate; }

    SmsEngine(Frontend& frontend, GatewayList services, ConnectionFactory factory = TcpConnectionFactory());
    ~SmsEngine() override;

    // ---- Stored data: plain data the windows edit and the engine reads.
    Profile& profile() { return m_profile; }
    const Profile& profile() const { return m_profile; }
    Options& options() { return m_profile.options; }
    const Options& options() const { return m_profile.options; }
    Accounts& accounts() { return m_profile.accounts; }
    const Accounts& accounts() const { return m_profile.accounts; }
    EndpointDirectory& endpoints() { return m_endpoints; }
    const EndpointDirectory& endpoints() const { return m_endpoints; }
    AccountEditor& accountEditor() { return m_accountEditor; }
    Frontend& frontend() override { return m_frontend; }
    const Catalogue& catalogue() const { return m_catalogue; }
    const GatewayList& gateways() const { return m_gateways; }
    void setDataDir(const QString& dir) { m_dataDir = dir; }
    QString dataDir() const override { return m_dataDir; }
    ExchangeLimits& limits() { return m_limits; }
    const ExchangeLimits& limits() const { return m_limits; }
    // Puts what the profile holds into effect (counters, the chosen service, the account editor), and takes it
    // back (counters, the chosen service) for saving.
    void applyProfile();
    void collectProfile();

    // Where the passwords come from before a service starts; nullptr: the profile as the settings file filled it.
    void setPasswordProvider(PasswordProvider* provider) { m_passwords = provider ? provider : &m_passwordsInProfile; }

    // ---- Sending.
    // A recipient judged for a service as a send judges it, without asking anything.
    struct RecipientCheck {
        NumberCheck number = NumberCheck::Invalid; // Abandoned: a Spanish mobile through a service for others
        QByteArray recipient;                      // the number as the service takes it
        QByteArray otherOperator; // the operator of the number's prefix when the service does not reach it
        // Why it cannot be sent without a question; empty when it can.
        QByteArray problem() const;
    };
    // The entry of a service by its name as in SendRequest (empty: the service in use); nullptr for none.
    const CatalogueEntry* serviceEntry(const QByteArray& service) const;
    // service: as in SendRequest.
    RecipientCheck checkRecipient(const QByteArray& service, const QByteArray& fieldText) const;
    // Starts a send. True when it is under way (its outcome comes with sendFinished later); false when it was
    // refused or stopped at once, its outcome already reported.
    bool send(const SendRequest& request);
    // "Parar": ends the send or the update under way; nothing happens when none runs.
    void stop() override;
    // The counters back to zero.
    void resetCounters();
    // The debug window shows every request and its answer.
    void setDebugTrace(bool on) { m_debugTrace = on; }
    bool debugTrace() const { return m_debugTrace; }
    // The browser window reports a message that its page confirmed: it counts as sent, without a box.
    void reportBrowserSent();

    // ---- The services.
    // A click on the entry at a menu position.
    void selectService(int position);
    // The entry of a service by its name, revealed first when it is hidden (as Ctrl+Shift+O would); false when no
    // entry has that name.
    bool selectServiceNamed(const QByteArray& name);
    // The entry stored at exit, or the default one.
    void selectServiceAtStart(const QByteArray& storedName);
    // Ctrl+Shift+O (all) and Ctrl+S (the one revealed alone).
    void revealServices(bool all);
    // A service option of the menu (a flag the service keeps), by its component name.
    bool serviceOption(const QByteArray& menuName) const;
    void setServiceOption(const QByteArray& menuName, bool on);
    // The publisher's version page gave a new limit for the service whose descriptor names `field`.
    void setVersionPageLimit(const QByteArray& field, int limit);
    QByteArray serviceUrl() const;      // the page a click on the service name opens; empty for none
    QByteArray registrationUrl() const; // "Web para registrarse" of the account editor's service
    // The service whose browser window is open, and the steps of that window (1 when it opens).
    QByteArray browserService() const { return m_browserService; }
    const BrowserScript* browserScript() const;
    int browserStep() const { return m_browserStep; }
    void setBrowserStep(int step) { m_browserStep = step; }
    QByteArray browserLoginBody() const;

    // ---- Accounts.
    // The account menu: account index 0..9 for sending with the service in use; announce shows it in the status.
    void chooseAccount(int index, bool announce);
    // The account editor of the configuration window: a service and an account chosen, shown, closed.
    void editorServiceChosen(int position);
    void editorAccountChosen(int position);
    void editorShown();
    void editorClosed();

    // ---- What the window shows, and what tests look at.
    const EngineView& view() const { return m_view; }
    bool idle() const { return m_view.enviarEnabled; }
    int step() const override { return m_step; }
    const QByteArray& answer() const override { return m_answer; }
    const QByteArray& pendingRequest() const { return m_pendingRequest; }
    int readLimit() const { return m_readLimit; }
    bool pointsOnly() const override { return m_pointsOnly; }
    const QByteArray& recipient() const override { return m_recipient; }
    const SendRequest& lastRequest() const { return m_request; }
    bool statusTimerActive() const { return m_timer1.isActive(); }
    // Ten seconds after an outcome the status bar shows the idle text again (unless the update runs).
    void showIdleStatus();
    // The record of a service, by its name; nullptr for a name in no row.
    const SmsObject* recordOf(const QByteArray& serviceName) const;
    // The target the last build chose.
    QByteArray tcpHost() const { return m_tcpHost; }
    int tcpPort() const { return m_tcpPort; }

    // ---- The self-update, on the same exchange; the update keeps its own state and record.
    void setUpdate(UpdateHooks* update) { m_update = update; }
    bool updateMode() const { return m_update && m_update->updateMode(); }
    // The update begins its exchanges: the controls are as during a send.
    void beginUpdate();
    // One exchange of the update, its whole answer read. False when the request could not be built (the engine has
    // then stopped and said why).
    bool updateExchange(SmsObject& rec, const QByteArray& status);
    // The update ends: the engine is idle again, showing status until the status timer puts the idle text back.
    void endUpdate(const QByteArray& status);
    // The update ends with a box that counts nothing.
    void refuseUpdate(const QByteArray& text);
    void showStatus(const QByteArray& text) { setStatus(text); }
    void showProgress(int percent) { setProgress(percent); }

Q_SIGNALS:
    void viewChanged();
    // A send or the update ended (once per send; the outcome of a stopped update is Stopped).
    void sendFinished(const SendOutcome& outcome);
    // An account was chosen for sending: the message counter may change.
    void accountChosen();

private:
    // SendContext: what the services see.
    void setStep(int step) override { m_step = step; }
    QByteArray messageText() const override { return m_request.message; }
    QByteArray accountUser() const override;
    QByteArray accountPassword() const override;
    const SendChoices& choices() const override { return m_request.choices; }
    ServiceSettings& stored() override { return m_profile.serviceSettings; }
    const EndpointDirectory& endpointDirectory() const override { return m_endpoints; }
    bool exchange(SmsObject& rec, int readLimit, const QByteArray& status) override;
    void dialogue(const LineDialogue& d) override;
    QByteArray dialogueReply(int step) const override { return m_dialogueReplies.value(step); }
    void setStatus(const QByteArray& text) override;
    void setProgress(int percent) override;
    void finish(const Report& report) override;
    void openBrowser() override;

    int entryOf(const QByteArray& service) const;
    RecipientCheck checkRecipient(int entry, const QByteArray& fieldText) const;
    void refuse(const QByteArray& text, Frontend::Icon icon = Frontend::Icon::Error);
    void endSend(SendOutcome::Kind kind, const QByteArray& text, const QByteArray& credit = {});
    void reset(); // the controls and the send state back to idle
    void startService();
    void startGateway();
    bool checkAccount();
    void connectGuarded(const QByteArray& host);
    void openConnection();
    void onConnected(quint64 id);
    void onReceived(quint64 id, const QByteArray& chunk);
    void onClosed(quint64 id);
    void onFailed(quint64 id);
    void onTimedOut();
    void endExchange();
    void Desconectar();
    void guardFailure();
    void changed() { Q_EMIT viewChanged(); }
    QByteArray maskSecrets(QByteArray text) const;
    void playSound(bool sent);
    void addLogRow();
    void menuSelect(int position);

    GatewayList m_gateways; // first: the members below are built from it
    Profile m_profile;
    AccountEditor m_accountEditor{m_profile.accounts, m_gateways};
    Catalogue m_catalogue{m_gateways};
    EndpointDirectory m_endpoints;
    QString m_dataDir; // where the services keep their files ("codigo.bmp")
    ExchangeLimits m_limits;
    EngineView m_view;
    Frontend& m_frontend;
    ConnectionFactory m_factory;

    // The send under way (or the last one).
    SendRequest m_request;
    Gateway* m_gateway = nullptr;
    QByteArray m_serviceName;
    int m_step = 1;
    QByteArray m_recipient; // the checked number
    QByteArray m_pendingRequest;
    QByteArray m_answer;
    int m_readLimit = 0;
    bool m_answerHandled = false;
    bool m_debugTrace = false;
    bool m_sending = false; // a send runs: its outcome is still to come
    bool m_pointsOnly = false;
    QByteArray m_browserService;
    int m_browserStep = 1;

    std::unique_ptr<Connection> m_connection;
    quint64 m_exchangeId = 0; // each exchange gets a new id; stopping retires the current one
    QByteArray m_guardHost;
    QByteArray m_tcpHost;
    int m_tcpPort = 0;
    std::unique_ptr<DialogueRunner> m_dialogue; // set while a line dialogue runs on the connection
    QList<QByteArray> m_dialogueReplies;        // the last dialogue's reply to each step
    QTimer m_timer1;
    QTimer m_idleTimer;          // checks the time since the last byte
    QElapsedTimer m_lastArrival; // restarted by every chunk that arrives: cheaper than restarting a timer
    int m_idleMs = 0;
    QTimer m_overallTimer; // the whole exchange
    UpdateHooks* m_update = nullptr;
    PasswordProvider m_passwordsInProfile;
    PasswordProvider* m_passwords = &m_passwordsInProfile;
};
