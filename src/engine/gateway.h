#pragma once

#include "base/smsobject.h"
#include "settings/servicesettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class EndpointDirectory;
class Frontend;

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

// A value a service keeps in its own section of the settings file, read and written in the declared order.
struct StoredSetting {
    const char* key = "";
    bool flag = false;              // written "true"/"false"; true only for "TRUE" in any letter case
    const char* menuName = nullptr; // a flag shown as a check item below the service's menu entry
    const char* caption = "";       // that item's caption (UTF-8)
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
    // What the service keeps in the settings file: its section and values (flags shown as check items right below
    // the entry while it is the service in use).
    const char* settingsSection = nullptr;
    QList<StoredSetting> settings;
    // The publisher's version page may carry a new message limit for the service: the field's name, and the
    // caption with "%1" where the limit goes.
    const char* versionPageLimit = nullptr;
    const char* versionPageCaption = nullptr;

    bool mail = false;           // reached by mail: no operator check
    bool browser = false;        // sent from the browser window, not by requests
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

// What the person chose for this send besides the message and the number: answers that a service would otherwise
// ask for while it sends.
struct SendChoices {
    std::optional<QByteArray> sender;  // the sender to show, instead of the sender prompt
    std::optional<QDateTime> schedule; // when to deliver, instead of the scheduled-send window
};

// How a gateway ends a send: the one outcome report.
struct Report {
    enum class Kind { Sent, NotSent, Information };

    Kind kind = Kind::NotSent;
    QByteArray detail;    // follows the standard outcome text; the whole text when ownText
    bool ownText = false; // the service's own words: no standard box, only the status and a box of them
    QByteArray credit;    // the credit the service showed, when it did

    static Report sent(QByteArray detail = {}) { return {Kind::Sent, std::move(detail), false, {}}; }
    static Report notSent(QByteArray detail = {}) { return {Kind::NotSent, std::move(detail), false, {}}; }
    // Not sent, and the service's words say why (or, empty, a box shown before says it).
    static Report refused(QByteArray text = {}) { return {Kind::NotSent, std::move(text), true, {}}; }
    // Counts nothing: the credit asked for with "Puntos", or what a service has to say.
    static Report information(QByteArray text) { return {Kind::Information, std::move(text), false, {}}; }
    Report withCredit(QByteArray text) && {
        credit = std::move(text);
        return std::move(*this);
    }
};

// Texts every service reports in the same words.
QByteArray LoginRefusedText(); // "Nombre de usuario y/o contraseña no válidos"
// "Te quedan " + figure + " " + what, e.g. RemainingText("11", "SMS en MGM").
QByteArray RemainingText(const QByteArray& figure, const char* what);

// What a gateway may see and do while a send runs.
class SendContext {
public:
    virtual ~SendContext() = default;

    virtual int step() const = 0;
    virtual void setStep(int step) = 0;
    virtual const QByteArray& answer() const = 0; // the raw answer of the exchange just finished
    virtual bool pointsOnly() const = 0;
    virtual const QByteArray& recipient() const = 0; // the checked number
    virtual QByteArray messageText() const = 0;      // line breaks as CR LF
    virtual QByteArray accountUser() const = 0;      // the account of this send
    virtual QByteArray accountPassword() const = 0;
    virtual const SendChoices& choices() const = 0;
    // The values the service keeps in the settings file (its descriptor's section).
    virtual ServiceSettings& stored() = 0;
    virtual const EndpointDirectory& endpointDirectory() const = 0;
    virtual Frontend& frontend() = 0;
    virtual QString dataDir() const = 0;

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
    virtual void finish(const Report& report) = 0;
    // Ends the send as "Parar" does.
    virtual void stop() = 0;
    // Ends the send and opens the browser window, which sends for the service from there.
    virtual void openBrowser() = 0;
};

// What the browser window does for a service sent from it. The window opens on the service's first page and tells
// what the pages do; the service answers with what to open next and when a message went out. The steps are the
// service's own, 1 when the window opens.
class BrowserScript {
public:
    struct Load {
        enum class Kind { Nothing, Post, Get };
        Kind kind = Kind::Nothing;
        QByteArray path;            // on the service's browser site
        bool noCachePragma = false; // a post with "pragma: nocache"
    };

    virtual ~BrowserScript() = default;

    // The endpoint section of the pages the window opens.
    virtual QString browserSite() const = 0;
    // What the window posts to log in.
    virtual QByteArray loginBody(const QByteArray& user, const QByteArray& password) const = 0;
    // The first page, at step 1.
    virtual Load browserOpened(int step) const = 0;
    // A page of the site changed its title: unless nothing is to happen, the page in the window stops and the next
    // one opens. onFirstPage: the window is at the page of step 1.
    virtual Load titleChanged(int& step, bool onFirstPage) const = 0;
    // A page finished loading at address: true when that address says the message went out.
    virtual bool sentByAddress(const QByteArray& address) const = 0;
    // Text that, found in a finished page, says the message went out; empty when pages say nothing.
    virtual QByteArray sentMarker() const = 0;
};

// One service: its descriptor, its step function (prepares and starts the exchange of the current step) and its
// answer function (reads the answer and either goes on to the next step or reports the outcome).
class Gateway {
public:
    virtual ~Gateway() = default;

    virtual const ServiceDescriptor& descriptor() const = 0;
    virtual void Envia(SendContext& c) = 0;
    virtual void Desconecta(SendContext& c) = 0;

    // The service's request record.
    SmsObject& record() { return m_record; }
    const SmsObject& record() const { return m_record; }
    QByteArray name() const { return descriptor().name; }
    // The page a click on the service name opens; empty for none. user and password: the selected account.
    virtual QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                                const QByteArray& password) const;
    // For a service sent from the browser window: what the window does; nullptr for every other.
    virtual const BrowserScript* browser() const { return nullptr; }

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
    // What the services keep in the settings file, in menu order.
    QList<ServiceSettings::Key> storedKeys() const;
    // What a descriptor names must be one service's only: names, menu entries, account rows, endpoint sections and
    // settings sections. Empty when they are; otherwise what is named twice.
    QStringList duplicates() const;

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
