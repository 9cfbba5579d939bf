#pragma once

#include "base/smsobject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EndpointDirectory;
class Frontend;
struct Options;

// A built-in endpoint section with its default host (the simulator's, until servidores.ini says otherwise).
struct EndpointDefault {
    const char* section;
    const char* host;
    bool mail = false; // on the simulator's mail port
    const char* domain = nullptr;
    const char* helo = nullptr;
    const char* url = nullptr;
};

// A page on one of the program's endpoints: "http://host[:port]" + path.
struct PageRef {
    const char* section = nullptr; // nullptr: no page
    const char* path = "";
};

// What a service is, as the menu, the account editor, the settings file and the send start see it. Each service's
// file declares one; nothing else lists services.
struct ServiceDescriptor {
    enum class Group { National, International };

    const char* name = "";     // the service name shown in PanServer, e.g. "MGM"
    const char* menuName = ""; // the "&Servidores" entry, e.g. "MenuServidor4"
    const char* caption = "";  // UTF-8: name, "(limit)", "-operators-", optional "(note)"
    Group group = Group::National;
    bool visibleAtStart = true;
    int numberClass = 0; // the entry's tag: 0 national, 1 international, 2 foreign only
    bool points = false; // "Puntos" applies
    int accountRow = -1; // row in the account grids and section order of the settings file; -1 = none
    QList<EndpointDefault> endpoints;
    PageRef home;         // what a click on the service name opens
    PageRef registration; // "Web para registrarse"
    bool registrationOverTls = false;
    const char* accountInfo = ""; // UTF-8, CR LF inside
    // Check items shown right below the entry while it is the service in use: {component name, caption}.
    QList<QPair<const char*, const char*>> options;

    bool mail = false;           // reached by mail: no operator check
    bool browser = false;        // sent from the browser window, not by requests
    bool sharedRecord = false;   // uses the request record shared with other services and the self-update
    bool defaultService = false; // selected when the stored choice is not a visible entry
    bool revealedAlone = false;  // the only entry the SMS.ac chord reveals
};

// A line dialogue, as a mail server is spoken to: a direct connection (never through the proxy) and steps run in
// order. A reply is one line, or several where each but the last has "-" after its three-digit code; only what
// arrives after a step's command was written can be its reply. Each reply line goes into the answer without its
// line end, followed by CR LF.
struct DialogueStep {
    QByteArray write;      // written first, line ends included; empty: nothing
    bool readReply = true; // then wait for the reply before going on
    int progress = -1;     // set once the step is done; -1 leaves it
    QByteArray status;     // set once the step is done; empty leaves it
};

struct LineDialogue {
    QByteArray host;        // the server's name: a failure reports " Error al conectar con " + host
    QByteArray connectHost; // where to connect
    int port = 0;
    QList<DialogueStep> steps;
};

// What a gateway may see and do while a send runs.
class SendContext {
public:
    virtual ~SendContext() = default;

    virtual int step() const = 0;
    virtual void setStep(int step) = 0;
    virtual const QByteArray& answer() const = 0; // the raw answer of the exchange just finished
    virtual bool pointsOnly() const = 0;
    virtual const QByteArray& recipient() const = 0; // the checked number
    virtual QByteArray messageText() const = 0;      // the message field, line breaks as CR LF
    virtual QByteArray accountUser() const = 0;      // the selected account of the service in use
    virtual QByteArray accountPassword() const = 0;
    virtual const EndpointDirectory& endpointDirectory() const = 0;
    virtual Options& userOptions() = 0; // the options of the menus and the configuration window
    virtual Frontend& frontend() = 0;
    virtual QString dataDir() const = 0;
    // The record SMS.ac, SMSya, DanUP and the self-update share.
    virtual SmsObject& sharedRecord() = 0;

    // Builds the request, keeps it as the pending request, sets the read threshold and the status, and connects.
    // False when the build failed (the send has then been stopped).
    virtual bool exchange(SmsObject& rec, int readLimit, const QByteArray& status) = 0;
    // Clears the answer, connects and runs the dialogue; each reply line waits up to the mail time-out. Any failure
    // ends the send as a failed connection. After the last step the connection is closed and the answer goes to the
    // service's answer function.
    virtual void dialogue(const LineDialogue& d) = 0;
    // The reply to a step of the last dialogue, by the step's index: its lines joined by CR LF; empty for a step
    // that reads none.
    virtual QByteArray dialogueReply(int step) const = 0;
    virtual void setStatus(const QByteArray& text) = 0;
    virtual void setProgress(int percent) = 0;
    // The single outcome report of the send.
    virtual void Enviado(bool ok, bool ownText, const QByteArray& detail) = 0;
    // Ends the send as "Parar" does.
    virtual void stop() = 0;
};

// One service: its descriptor, its step function (prepares and starts the exchange of the current step) and its
// answer function (reads the answer and either goes on to the next step or reports the outcome).
class Gateway {
public:
    virtual ~Gateway() = default;

    virtual const ServiceDescriptor& descriptor() const = 0;
    virtual void Envia(SendContext& c) = 0;
    virtual void Desconecta(SendContext& c) = 0;

    SmsObject& record(SendContext& c) { return descriptor().sharedRecord ? c.sharedRecord() : m_record; }
    QByteArray name() const { return descriptor().name; }
    // The page a click on the service name opens; empty for none. user and password: the selected account.
    virtual QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                                const QByteArray& password) const;

protected:
    SmsObject m_record;
};

// The services in menu order.
class GatewayList {
public:
    GatewayList() = default;
    GatewayList(GatewayList&&) = default;
    GatewayList& operator=(GatewayList&&) = default;

    void add(std::unique_ptr<Gateway> gateway);
    Gateway* find(const QByteArray& serviceName) const; // exact, case-sensitive
    int size() const { return int(m_gateways.size()); }
    Gateway& at(int i) const { return *m_gateways.at(size_t(i)); }
    // The services that have accounts, in the row order of the account grids.
    QStringList accountServices() const;
    // Adds every service's endpoint defaults to the directory.
    void registerEndpoints(EndpointDirectory& endpoints) const;

private:
    std::vector<std::unique_ptr<Gateway>> m_gateways;
};

// Points a record at an endpoint section: Host header, address and port from the directory. Clears the extra
// header line and the multipart flag, which no step inherits.
void PointAt(SmsObject& rec, const EndpointDirectory& endpoints, const QString& section);
// "http://host[:port]" of a section.
QByteArray EndpointRoot(const EndpointDirectory& endpoints, const QString& section);
// The full address of a page; empty when the reference names none.
QByteArray PageUrl(const EndpointDirectory& endpoints, const PageRef& page);
// Where a browser reaches a section, without a trailing "/": its web address ("Url") when one is given, else its
// root. A browser cannot connect to one address and name another host, so a section whose host name does not
// resolve names a reachable address there.
QByteArray BrowserRoot(const EndpointDirectory& endpoints, const QString& section);
