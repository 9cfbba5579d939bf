// The self-update on the fake network: the version page, the offer, the download with its size and signature
// checks, the Quefuede and Universia captions, and the hand-over of a written download in a temporary folder.
#include "gatewayrig.h"
#include "simsigning.h"
#include "testfiles.h"

#include "base/cp1252.h"
#include "protection/buildconstants.h"
#include "protection/updatesignature.h"
#include "shell/selfupdate.h"
#include "shell/updatehandover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QByteArray kUpdateHost = "actualizacion.tarvelo.sim";

// The bytes of "GET target HTTP/1.0" with its Host header and nothing else.
QByteArray get(const QByteArray& target, const QByteArray& host) {
    return HttpRequestText("GET " + target + " HTTP/1.0", host).bytes();
}

const QByteArray kCheckRequest = get("/zond/sms.html", kUpdateHost);
const QByteArray kAdvice = W(". Accede al foro del programa y bájate la última versión manualmente");
const QByteArray kCorrupt = W("El fichero descargado parece corrupto") + kAdvice;
const QByteArray kUnsigned = W("El fichero descargado no está firmado. No se ha instalado nada") + kAdvice;
const QByteArray kBadSignature = W("La firma del fichero descargado no es válida. No se ha instalado nada") + kAdvice;
const QByteArray kNotDownloaded = W("No se ha podido descargar la nueva versión") + kAdvice;
const QByteArray kPackaged =
    W("Tarvelo se instaló con un paquete: las actualizaciones llegan por el gestor de paquetes del sistema.");
// Another Ed25519 key: what a forger holds.
const QByteArray kForgerKey = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=";

// A recognisable program of `size` bytes.
QByteArray program(int size, char fill = 'p') {
    QByteArray out = QByteArray("\x7f"
                                "ELF nuevo Tarvelo ") +
                     QByteArray(qMax(0, size), fill);
    return out.left(size);
}

// The version page with its fields; a field in `omit` is left out.
struct Page {
    QByteArray version = "20/02/07";
    QByteArray build = "1";
    QByteArray size = "1";
    QByteArray universia = "150";
    QByteArray quefuede = "140";
    QByteArray url = "/descargas/tarvelo.exe";
    QByteArray host = kUpdateHost;
    QByteArray notes = W("Corrección de errores");
    QByteArray firma;
    QList<QByteArray> omit;

    QByteArray html() const {
        QByteArray body = "<html><body><form>\r\n";
        auto field = [&](const QByteArray& name, const QByteArray& value) {
            if (!omit.contains(name))
                body += "<input type=\"hidden\" name=\"" + name + "\" value=\"" + value + "\">\r\n";
        };
        field("version", version);
        field("build", build);
        field(W("tamaño"), size);
        field("Universia", universia);
        field("Quefuede", quefuede);
        field("DescargaURL", url);
        field("DescargaHost", host);
        field("Novedades", notes);
        field("Firma", firma);
        return body + "</form></body></html>\r\n";
    }
    QByteArray answer() const { return HttpAnswer(html()); }
};

// A page that offers `bytes`, signed with the simulator's key; the size in whole KB, or 0 (no size check).
Page offering(const QByteArray& bytes) {
    Page p;
    p.size = QByteArray::number(bytes.size() % 1024 == 0 ? bytes.size() / 1024 : 0);
    p.firma = SignWithSimKey(bytes);
    return p;
}

QByteArray download(const QByteArray& bytes) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + bytes;
}

QByteArray notFound() {
    return "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>Not Found</h1>";
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The engine with the self-update on the fake network; MGM is the service in use.
struct UpdateRig : GatewayRig {
    SelfUpdate update;
    int terminated = 0;

    UpdateRig() : GatewayRig("MGM"), update(engine, dir.file(QStringLiteral("tarvelo2"))) {
        update.terminate = [this] { ++terminated; };
        engine.showIdleStatus(); // the status timer that choosing the account started has run
    }

    // The version check answered with the page; the offer is answered with `accept`.
    void check(const QByteArray& answerBytes, bool accept = false, int chunkSize = 0) {
        fe.answers = {accept};
        update.MenuActualizarClick();
        answer(answerBytes, chunkSize);
    }
    bool written() const { return QFile::exists(update.target()); }
    // A send through MGM that leaves its session's cookie, its pages and its body behind; then the boxes and the
    // counters as before it, and the status timer run. False when the send did not go so.
    bool earlierSend() {
        send();
        run({HttpAnswer("Bienvenido <input name=\"CodCli\" value=\"C1\"> Dispone de \"5\"",
                        {"Set-Cookie: PHPSESSID=m1; path=/"}),
             HttpAnswer("Su Mensaje ha sido Enviado")});
        if (engine.view().sent != 1 || !requests.last().contains("\r\nCookie: PHPSESSID=m1\r\n"))
            return false;
        fe.boxes.clear();
        engine.resetCounters();
        engine.showIdleStatus();
        return true;
    }
};

} // namespace

class TestSelfUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- The version check ----------------------------------------------------------------------------------------

    void versionCheckRequest() {
        UpdateRig rig;
        // What a service's send left behind goes nowhere near the publisher.
        QVERIFY(rig.earlierSend());

        rig.update.MenuActualizarClick();
        QVERIFY(rig.update.UpdateMode);
        QCOMPARE(rig.update.step(), int(SelfUpdate::VersionPage));
        QCOMPARE(rig.engine.view().status, W("Buscando nueva versión..."));
        QVERIFY(!rig.engine.view().enviarEnabled);
        QVERIFY(rig.engine.view().pararEnabled);
        QCOMPARE(rig.engine.readLimit(), 0);
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        QCOMPARE(int(rig.net.last()->port), EndpointDirectory::kDefaultSimHttpPort);
        QCOMPARE(rig.request(), kCheckRequest);
    }

    void versionComparison_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("build");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same date, build 0") << QByteArray("14/01/07") << QByteArray("0") << false;
        QTest::newRow("same date, build 1") << QByteArray("14/01/07") << QByteArray("1") << true;
        QTest::newRow("same date, four-digit year, build 1") << QByteArray("14/01/2007") << QByteArray("1") << true;
        QTest::newRow("older date, any build") << QByteArray("13/01/07") << QByteArray("99") << false;
        QTest::newRow("older year") << QByteArray("14/01/2006") << QByteArray("5") << false;
        QTest::newRow("next day, build 0") << QByteArray("15/01/07") << QByteArray("0") << true;
        QTest::newRow("later year") << QByteArray("01/01/08") << QByteArray("0") << true;
    }

    void versionComparison() {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, build);
        QFETCH(bool, offered);
        UpdateRig rig;
        Page page;
        page.version = version;
        page.build = build;
        rig.check(page.answer(), false);

        QCOMPARE(rig.fe.questions.size(), offered ? 1 : 0);
        QCOMPARE(rig.engine.view().status, offered ? SmsEngine::idleText() : W("Tienes la última versión."));
        QCOMPARE(rig.update.result(), offered ? SelfUpdate::Result::Declined : SelfUpdate::Result::UpToDate);
        // Declined or up to date: idle, nothing to hand over, nothing more on the network.
        QVERIFY(!rig.update.UpdateMode);
        QVERIFY(!rig.update.handOverPending());
        QVERIFY(rig.engine.view().enviarEnabled);
        QVERIFY(!rig.engine.view().pararEnabled);
        QCOMPARE(rig.update.step(), int(SelfUpdate::VersionPage));
        QCOMPARE(rig.exchanges(), 1);
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.statusTimerActive(), !offered);
        QVERIFY(!rig.written());
        QCOMPARE(rig.terminated, 0);
    }

    void offerText() {
        UpdateRig rig;
        Page page;
        page.version = "05/03/2007";
        page.size = "1003";
        page.notes = W("Nuevo servidor. Corrección del contador.");
        // The page arrives in awkward pieces.
        rig.check(page.answer(), false, 7);
        QCOMPARE(rig.fe.questions.size(), 1);
        const ScriptedFrontend::Box q = rig.fe.questions.first();
        QCOMPARE(q.caption, W("Hay una versión más moderna"));
        QCOMPARE(q.text,
                 W("¿Desea descargar la versión con fecha de: 05/03/07?\r\nTamaño: 1003 KB\r\n\r\nNovedades:\r\n"
                   "Nuevo servidor. Corrección del contador."));
        QCOMPARE(q.icon, Frontend::Icon::Question);
        QCOMPARE(rig.update.offerText(), q.text);
        QCOMPARE(rig.update.RemoteVersionDate, QDate(2007, 3, 5));
        QCOMPARE(rig.update.RemoteBuild, 1);
        QCOMPARE(rig.update.UpdateSizeKB, 1003);
    }

    void unusableVersionPage_data() {
        QTest::addColumn<QByteArray>("answer");
        auto without = [](const char* name) {
            Page p;
            p.omit << W(name);
            return p.answer();
        };
        auto with = [](QByteArray Page::*field, const QByteArray& value) {
            Page p;
            p.*field = value;
            return p.answer();
        };
        QTest::newRow("no version") << without("version");
        QTest::newRow("no build") << without("build");
        QTest::newRow("no size") << without("tamaño");
        QTest::newRow("day that does not exist") << with(&Page::version, "30/02/07");
        QTest::newRow("other layout") << with(&Page::version, "2007-02-20");
        QTest::newRow("one-digit day") << with(&Page::version, "5/03/07");
        QTest::newRow("three-digit year") << with(&Page::version, "05/03/207");
        QTest::newRow("build not a number") << with(&Page::build, "uno");
        QTest::newRow("size not a number") << with(&Page::size, "12KB");
        QByteArray missing = Page().answer();
        missing.replace("HTTP/1.0 200 OK", "HTTP/1.0 404 Not Found");
        QTest::newRow("status 404 with every field") << missing;
        QTest::newRow("empty answer") << QByteArray();
    }

    void unusableVersionPage() {
        QFETCH(QByteArray, answer);
        UpdateRig rig;
        const QByteArray quefuedeBefore =
            rig.engine.catalogue().at(rig.engine.catalogue().positionOf("MenuServidor16")).caption;
        rig.check(answer, true);
        QCOMPARE(rig.engine.view().status, W("Error al comprobar versión"));
        QVERIFY(rig.fe.questions.isEmpty());
        QVERIFY(rig.fe.boxes.isEmpty());
        QVERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
        QVERIFY(rig.engine.view().enviarEnabled);
        QVERIFY(rig.engine.statusTimerActive());
        QCOMPARE(rig.engine.view().notSent, 0);
        // Nothing was taken from the page: no captions, no download to force.
        QCOMPARE(rig.engine.catalogue().at(rig.engine.catalogue().positionOf("MenuServidor16")).caption,
                 quefuedeBefore);
        rig.update.ForcedDownload();
        QCOMPARE(rig.exchanges(), 1);
    }

    void connectionRefused() {
        UpdateRig rig;
        rig.update.MenuActualizarClick();
        rig.refuse();
        QCOMPARE(rig.engine.view().status, QByteArray("Error al conectar con actualizacion.tarvelo.sim"));
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().notSent, 0);
        QVERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
        QVERIFY(rig.engine.view().enviarEnabled);
        QVERIFY(rig.engine.statusTimerActive());
        // The ten seconds later bring back the idle text, as nothing of the update is left pending.
        rig.engine.showIdleStatus();
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
    }

    void timer1WaitsWhileTheUpdateRuns() {
        UpdateRig rig;
        rig.update.MenuActualizarClick();
        rig.engine.showIdleStatus();
        QCOMPARE(rig.engine.view().status, W("Buscando nueva versión..."));
    }

    // ---- Captions of Quefuede and Universia -----------------------------------------------------------------------

    void captions_data() {
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<int>("limit");
        QTest::newRow("MGM in use") << QByteArray("MGM") << 130;
        QTest::newRow("Quefuede in use") << QByteArray("Quefuede") << 140;
        QTest::newRow("Universia in use") << QByteArray("Universia") << 150;
    }

    void captions() {
        QFETCH(QByteArray, service);
        QFETCH(int, limit);
        UpdateRig rig;
        rig.select(service);
        Page page;
        page.version = "14/01/07";
        page.build = "0";
        rig.check(page.answer());
        const Catalogue& c = rig.engine.catalogue();
        QCOMPARE(c.at(c.positionOf("MenuServidor16")).caption,
                 QByteArray("Quefuede (140) -Movistar, Vodafone, Orange- (5 SMS/mes)"));
        QCOMPARE(c.at(c.positionOf("MenuServidor18")).caption,
                 QByteArray("Universia (150) -Movistar, Vodafone, Orange- (5 SMS/mes)"));
        // The service in use keeps its name and takes its new limit.
        QCOMPARE(rig.engine.view().panServer, service);
        QCOMPARE(rig.engine.view().maxLength, limit);
        QCOMPARE(c.at(c.ServidorElegido()).serviceName(), service);
    }

    // A value that is missing or no number leaves the caption and the limit as they were.
    void captionsKeptWithoutANumber_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("omit");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a number") << QByteArray("mucho") << false;
        QTest::newRow("a number and more") << QByteArray("140x") << false;
    }

    void captionsKeptWithoutANumber() {
        QFETCH(QByteArray, value);
        QFETCH(bool, omit);
        UpdateRig rig;
        rig.select("Quefuede");
        const Catalogue& c = rig.engine.catalogue();
        const QByteArray quefuedeBefore = c.at(c.positionOf("MenuServidor16")).caption;
        const int limitBefore = rig.engine.view().maxLength;
        Page page;
        page.version = "14/01/07";
        page.build = "0";
        page.quefuede = value;
        if (omit)
            page.omit << "Quefuede";
        rig.check(page.answer());
        QCOMPARE(c.at(c.positionOf("MenuServidor16")).caption, quefuedeBefore);
        QCOMPARE(rig.engine.view().maxLength, limitBefore);
        QVERIFY(limitBefore > 0);
        QCOMPARE(c.at(c.positionOf("MenuServidor18")).caption,
                 QByteArray("Universia (150) -Movistar, Vodafone, Orange- (5 SMS/mes)"));
    }

    // ---- The download ---------------------------------------------------------------------------------------------

    void downloadRequestAndWrite() {
        UpdateRig rig;
        const QByteArray bytes = program(3000);
        QVERIFY(rig.earlierSend()); // its cookie goes nowhere near the download
        rig.check(offering(bytes).answer(), true);
        QCOMPARE(rig.update.step(), int(SelfUpdate::Program));
        QCOMPARE(rig.engine.view().status, QByteArray("Descargando Tarvelo.exe"));
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        QCOMPARE(int(rig.net.last()->port), EndpointDirectory::kDefaultSimHttpPort);
        QCOMPARE(rig.request(), get("/descargas/tarvelo.exe", kUpdateHost));
        QVERIFY(rig.update.timerVelActive());
        rig.answer(download(bytes), 1000);
        QVERIFY(!rig.update.timerVelActive());

        QCOMPARE(readFile(rig.update.target()), bytes);
        QVERIFY(QFile::permissions(rig.update.target()) & QFileDevice::ExeOwner);
        QCOMPARE(rig.terminated, 1);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Written);
        // The run ends with UpdateMode set: the exit hands over.
        QVERIFY(rig.update.UpdateMode);
        QVERIFY(rig.update.handOverPending());
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    void downloadHost_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("connectTo");
        QTest::addColumn<int>("port");
        QTest::newRow("the update host") << kUpdateHost << QByteArray("127.0.0.1")
                                         << EndpointDirectory::kDefaultSimHttpPort;
        QTest::newRow("the update host, other case")
            << QByteArray("Actualizacion.Tarvelo.SIM") << QByteArray("127.0.0.1")
            << EndpointDirectory::kDefaultSimHttpPort;
        QTest::newRow("the beta host") << QByteArray("beta.tarvelo.sim") << QByteArray("127.0.0.1")
                                       << EndpointDirectory::kDefaultSimHttpPort;
        QTest::newRow("another host, port 80")
            << QByteArray("descargas.example.org") << QByteArray("descargas.example.org") << 80;
    }

    void downloadHost() {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, connectTo);
        QFETCH(int, port);
        UpdateRig rig;
        Page page = offering(program(100));
        page.host = host;
        rig.check(page.answer(), true);
        QCOMPARE(rig.net.last()->host, connectTo);
        QCOMPARE(int(rig.net.last()->port), port);
        QCOMPARE(rig.request(), get("/descargas/tarvelo.exe", host));
    }

    // 0.3 per cent either way; a size of 0 leaves it to the signature.
    void sizeCheck_data() {
        QTest::addColumn<int>("bodyKB");
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1000 KB for 1003: 0.299 per cent") << 1000 << QByteArray("1003") << true;
        QTest::newRow("1000 KB for 1004: 0.398 per cent") << 1000 << QByteArray("1004") << false;
        QTest::newRow("1000 KB for 998: 0.200 per cent") << 1000 << QByteArray("998") << true;
        QTest::newRow("1000 KB for 997: 0.301 per cent") << 1000 << QByteArray("997") << false;
        QTest::newRow("size 0") << 1000 << QByteArray("0") << true;
        QTest::newRow("empty body for 1") << 0 << QByteArray("1") << false;
    }

    void sizeCheck() {
        QFETCH(int, bodyKB);
        QFETCH(QByteArray, announced);
        QFETCH(bool, accepted);
        UpdateRig rig;
        const QByteArray bytes = program(bodyKB * 1024);
        Page page = offering(bytes);
        page.size = announced;
        rig.check(page.answer(), true);
        rig.answer(download(bytes), 64 * 1024);
        QCOMPARE(rig.written(), accepted);
        QCOMPARE(rig.terminated, accepted ? 1 : 0);
        QCOMPARE(rig.update.handOverPending(), accepted);
        if (!accepted) {
            QCOMPARE(rig.engine.view().status, kCorrupt);
            QCOMPARE(rig.lastBox().text, kCorrupt);
            QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
            QVERIFY(!rig.update.UpdateMode);
            QCOMPARE(rig.engine.view().notSent, 0);
            QVERIFY(rig.engine.view().enviarEnabled);
        }
    }

    void refusedDownload_data() {
        QTest::addColumn<QByteArray>("firma");
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("message");
        const QByteArray bytes = program(5000);
        QByteArray altered = bytes;
        altered[4000] = 'X';
        QTest::newRow("signed by another key") << SignEd25519(bytes, kForgerKey) << download(bytes) << kBadSignature;
        QTest::newRow("one byte changed") << SignWithSimKey(bytes) << download(altered) << kBadSignature;
        QTest::newRow("signature of other bytes") << SignWithSimKey("otro") << download(bytes) << kBadSignature;
        QTest::newRow("signature not Base64") << QByteArray("no es base64!") << download(bytes) << kBadSignature;
        QTest::newRow("signature cut short") << SignWithSimKey(bytes).left(40) << download(bytes) << kBadSignature;
        QTest::newRow("no signature") << QByteArray() << download(bytes) << kUnsigned;
        QByteArray notOk = download(bytes);
        notOk.replace("200 OK", "404 Not Found");
        QTest::newRow("status 404 with the right bytes") << SignWithSimKey(bytes) << notOk << kNotDownloaded;
        QTest::newRow("404 page") << SignWithSimKey(bytes) << notFound() << kNotDownloaded;
        QTest::newRow("closed without an answer") << SignWithSimKey(bytes) << QByteArray() << kNotDownloaded;
    }

    void refusedDownload() {
        QFETCH(QByteArray, firma);
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, message);
        UpdateRig rig;
        QVERIFY(writeFile(rig.dir.file(QStringLiteral("config.ini")), "[Usuario]\r\n"));
        const QStringList before = filesIn(rig.dir.path());
        Page page = offering(program(5000));
        page.size = "0";
        page.firma = firma;
        rig.check(page.answer(), true);
        rig.answer(served);

        QCOMPARE(rig.engine.view().status, message);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, message);
        QCOMPARE(filesIn(rig.dir.path()), before); // nothing written, not even a temporary file
        QCOMPARE(rig.terminated, 0);
        QVERIFY(!rig.update.UpdateMode);
        QVERIFY(!rig.update.handOverPending());
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
        QVERIFY(rig.engine.view().enviarEnabled);
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    // A complete, signed download that cannot be written names the file.
    void unwritableTarget() {
        UpdateRig rig;
        const QString target = rig.dir.file(QStringLiteral("no-such-folder/tarvelo2"));
        rig.update.setTarget(target);
        const QByteArray bytes = program(2000);
        rig.check(offering(bytes).answer(), true);
        rig.answer(download(bytes));
        const QByteArray text = W("No se puede crear el archivo \"") +
                                Cp1252::fromUnicode(QDir::toNativeSeparators(target)) +
                                W("\". No se ha instalado nada");
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, text);
        QCOMPARE(rig.terminated, 0);
        QVERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
    }

    // A page without a usable download address is refused before anything is asked of a server.
    void unusableDownloadAddress_data() {
        QTest::addColumn<QList<QByteArray>>("omit");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("no address at all") << QList<QByteArray>{"DescargaURL", "DescargaHost"} << kUpdateHost;
        QTest::newRow("no host") << QList<QByteArray>{"DescargaHost"} << kUpdateHost;
        QTest::newRow("empty host") << QList<QByteArray>() << QByteArray();
        QTest::newRow("a host that is no host name") << QList<QByteArray>() << QByteArray("evil.sim\r\nX-A: 1");
        QTest::newRow("no path") << QList<QByteArray>{"DescargaURL"} << kUpdateHost;
    }

    void unusableDownloadAddress() {
        QFETCH(QList<QByteArray>, omit);
        QFETCH(QByteArray, host);
        UpdateRig rig;
        Page page = offering(program(100));
        page.omit = omit;
        page.host = host;
        rig.check(page.answer(), true);
        QCOMPARE(rig.exchanges(), 1); // the version page only
        const QByteArray text = W("La dirección de descarga no es válida") + kAdvice;
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.lastBox().text, text);
        QVERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
        QVERIFY(!rig.written());
        QVERIFY(rig.engine.view().enviarEnabled);
    }

    // A download that keeps receiving is not cut by the overall limit of an exchange, which still ends a page that
    // drips; the time without a byte still ends both.
    void slowDownloadIsNotCut() {
        UpdateRig rig;
        rig.engine.limits().overallSeconds = 1;
        const QByteArray bytes = program(3000);
        rig.check(offering(bytes).answer(), true);
        rig.request();
        QPointer<FakeConnection> c = rig.net.last();
        const QByteArray answer = download(bytes);
        for (qsizetype at = 0; at < answer.size(); at += 200) {
            QTest::qWait(100); // 1.5 s in all
            QVERIFY(rig.update.UpdateMode);
            c->deliver(answer.mid(at, 200));
        }
        c->peerClose();
        QVERIFY(rig.written());
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Written);
    }

    void drippingVersionPageIsCut() {
        UpdateRig rig;
        rig.engine.limits().overallSeconds = 1;
        rig.update.MenuActualizarClick();
        rig.request();
        QPointer<FakeConnection> c = rig.net.last();
        const QByteArray page = Page().answer();
        for (qsizetype at = 0; c && at < page.size() && rig.update.UpdateMode; at += 20) {
            QTest::qWait(100);
            if (c)
                c->deliver(page.mid(at, 20));
        }
        QTRY_VERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.engine.view().status, QByteArray("Error al conectar con actualizacion.tarvelo.sim"));
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
    }

    // The version page is a page: the 16 MB of every page. The download has its own limit and its own text.
    void sizeLimits() {
        const auto limitedRig = [](UpdateRig& rig) {
            rig.engine.limits().answerBytes = 4096;
            rig.engine.limits().downloadBytes = 2 * 1024 * 1024;
        };
        {
            UpdateRig rig;
            limitedRig(rig);
            rig.update.MenuActualizarClick();
            rig.request();
            rig.net.last()->deliver(HttpAnswer(QByteArray(5000, 'x')));
            QVERIFY(!rig.update.UpdateMode);
            QCOMPARE(rig.engine.view().status, W("Error al comprobar versión"));
        }
        const QByteArray bytes = program(8000); // past the page limit, within the download's
        {
            UpdateRig rig;
            limitedRig(rig);
            rig.check(offering(bytes).answer(), true);
            rig.answer(download(bytes), 1000);
            QVERIFY(rig.written());
        }
        UpdateRig rig;
        limitedRig(rig);
        rig.check(offering(bytes).answer(), true);
        rig.request();
        QPointer<FakeConnection> c = rig.net.last();
        c->deliver(download(QByteArray()));
        for (int i = 0; i < 3 && c; ++i)
            c->deliver(QByteArray(1024 * 1024, 'x'));
        const QByteArray text =
            W("La nueva versión es demasiado grande (más de 2 MB). No se ha instalado nada") + kAdvice;
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.lastBox().text, text);
        QVERIFY(!rig.update.UpdateMode);
        QVERIFY(!rig.written());
    }

    // Values of the page go into the request line and the Host header: they cannot add a line.
    void pageValuesCannotAddHeaders() {
        UpdateRig rig;
        Page page = offering(program(100));
        page.url = "/descargas/nuevo tarvelo.exe\r\nX-Inyectado: 1";
        rig.check(page.answer(), true);
        QCOMPARE(rig.request(), get("/descargas/nuevo%20tarvelo.exe%0D%0AX-Inyectado:%201", kUpdateHost));
        rig.engine.stop();

        // A host that is no host name is refused before any request (unusableDownloadAddress).
        Page other = offering(program(100));
        other.host = "evil.example\r\nX-Inyectado: 1";
        const int before = rig.exchanges();
        rig.check(other.answer(), true);
        QCOMPARE(rig.exchanges(), before + 1); // the version page only
        QCOMPARE(rig.lastBox().text, W("La dirección de descarga no es válida") + kAdvice);
    }

    // ---- Progress and speed ---------------------------------------------------------------------------------------

    void progress_data() {
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("4 KB") << QByteArray("4") << QList<int>{25, 50, 75, 100, 100};
        QTest::newRow("size 0: no progress") << QByteArray("0") << QList<int>{0, 0, 0, 0, 0};
    }

    void progress() {
        QFETCH(QByteArray, announced);
        QFETCH(QList<int>, expected);
        UpdateRig rig;
        Page page = offering(program(4096 + 512));
        page.size = announced;
        rig.check(page.answer(), true);
        rig.request();
        FakeConnection* c = rig.net.last();
        QList<int> seen;
        for (int i = 0; i < 5; ++i) {
            c->deliver(QByteArray(1024, 'x'));
            seen << rig.engine.view().progress;
        }
        QCOMPARE(seen, expected);
        c->peerClose();
    }

    void progressOnlyWhileDownloading() {
        UpdateRig rig;
        rig.update.UpdateSizeKB = 1;
        rig.update.MenuActualizarClick();
        rig.request();
        rig.net.last()->deliver(QByteArray(4096, 'x'));
        QCOMPARE(rig.engine.view().progress, 0);
        QVERIFY(!rig.update.timerVelActive());
    }

    void speed() {
        UpdateRig rig;
        const QByteArray bytes = program(64 * 1024);
        rig.check(offering(bytes).answer(), true);
        rig.request();
        const QByteArray answer = download(bytes);
        // What has arrived of the download so far: 4096 bytes, then 37912.
        rig.net.last()->deliver(answer.left(4096));
        QCOMPARE(rig.engine.answer().size(), 4096);
        rig.update.DownloadSeconds = 1;
        rig.update.TimerVelTimer();
        QCOMPARE(rig.update.DownloadSeconds, 2);
        QCOMPARE(rig.engine.view().status, QByteArray("Descargando Tarvelo.exe 2.00 KB/s"));
        rig.net.last()->deliver(answer.mid(4096, 37912 - 4096));
        QCOMPARE(rig.engine.answer().size(), 37912);
        rig.update.TimerVelTimer();
        QCOMPARE(rig.engine.view().status, QByteArray("Descargando Tarvelo.exe 12.34 KB/s"));
    }

    void pararStopsTheDownload() {
        UpdateRig rig;
        const QByteArray bytes = program(3000);
        rig.check(offering(bytes).answer(), true);
        rig.request();
        rig.net.last()->deliver(download(bytes).left(500));
        rig.engine.stop();
        QVERIFY(!rig.update.timerVelActive());
        QVERIFY(!rig.update.UpdateMode);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Failed);
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QVERIFY(!rig.written());
        QCOMPARE(rig.terminated, 0);
    }

    // ---- The other ways in ----------------------------------------------------------------------------------------

    void forcedDownloadNeedsACheckOfThisRun() {
        UpdateRig rig;
        rig.update.ForcedDownload();
        QCOMPARE(rig.exchanges(), 0);
        QCOMPARE(rig.update.step(), int(SelfUpdate::VersionPage));
        QVERIFY(rig.engine.view().enviarEnabled);
    }

    // The kept download, with its size check, survives what a service's send does in between.
    void forcedDownloadAfterADeclinedOffer() {
        UpdateRig rig;
        const QByteArray bytes = program(2048);
        rig.check(offering(bytes).answer(), false);
        QVERIFY(rig.earlierSend());

        rig.update.ForcedDownload();
        QCOMPARE(rig.request(), get("/descargas/tarvelo.exe", kUpdateHost));
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        // Checked against the announced size: other bytes are refused before their signature is looked at.
        rig.answer(download(program(3000)));
        QCOMPARE(rig.lastBox().text, kCorrupt);
        QVERIFY(!rig.written());
        rig.update.ForcedDownload();
        QCOMPARE(rig.request(), get("/descargas/tarvelo.exe", kUpdateHost));
        rig.answer(download(bytes));
        QCOMPARE(readFile(rig.update.target()), bytes);
        QCOMPARE(rig.terminated, 1);
    }

    void forcedDownloadThroughTheProxyTwice() {
        UpdateRig rig;
        Options& o = rig.engine.options();
        o.UsarProxy = true;
        o.ProxyHost = "proxy.lan";
        o.ProxyPort = "3128";
        rig.check(offering(program(10)).answer(), false);
        QCOMPARE(rig.requests.first(), get("http://actualizacion.tarvelo.sim/zond/sms.html", kUpdateHost));
        for (int i = 0; i < 2; ++i) {
            rig.update.ForcedDownload();
            QCOMPARE(rig.net.last()->host, QByteArray("proxy.lan"));
            QCOMPARE(rig.request(), get("http://actualizacion.tarvelo.sim/descargas/tarvelo.exe", kUpdateHost));
            rig.engine.stop();
        }
    }

    void betaDownload() {
        UpdateRig rig;
        const QByteArray beta = program(20000, 'b');
        // A size read earlier does not apply: the beta has no size check.
        rig.update.UpdateSizeKB = 1003;
        rig.update.BetaDownload();
        QCOMPARE(rig.update.step(), int(SelfUpdate::Program));
        QCOMPARE(rig.request(), get("/tarvelo/beta.exe", "beta.tarvelo.sim"));
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        rig.answer(download(beta), 4096);
        QVERIFY(!rig.written());
        // Not checked against the size (20000 bytes for 1003 KB); its signature comes from beside it.
        QCOMPARE(rig.update.step(), int(SelfUpdate::BetaSignature));
        QCOMPARE(rig.request(), get("/tarvelo/beta.exe.sig", "beta.tarvelo.sim"));
        rig.answer(download(SignWithSimKey(beta) + "\n"));
        QCOMPARE(readFile(rig.update.target()), beta);
        QCOMPARE(rig.terminated, 1);
        QVERIFY(rig.update.handOverPending());
    }

    void betaSignatureRefused_data() {
        QTest::addColumn<QByteArray>("signatureAnswer");
        QTest::addColumn<QByteArray>("message");
        const QByteArray beta = program(3000, 'b');
        QTest::newRow("no .sig file") << notFound() << kUnsigned;
        QTest::newRow("empty .sig file") << download("\r\n") << kUnsigned;
        QTest::newRow("forged") << download(SignEd25519(beta, kForgerKey)) << kBadSignature;
        QTest::newRow("signature of the release, not the beta")
            << download(SignWithSimKey(program(3000))) << kBadSignature;
    }

    void betaSignatureRefused() {
        QFETCH(QByteArray, signatureAnswer);
        QFETCH(QByteArray, message);
        UpdateRig rig;
        rig.update.BetaDownload();
        rig.answer(download(program(3000, 'b')));
        rig.answer(signatureAnswer);
        QCOMPARE(rig.engine.view().status, message);
        QVERIFY(!rig.written());
        QCOMPARE(rig.terminated, 0);
        QVERIFY(!rig.update.UpdateMode);
    }

    void noTriggerActsWhileASendRuns() {
        UpdateRig rig;
        rig.check(offering(program(10)).answer(), false);
        rig.send("hola", "612345678");
        QVERIFY(rig.running());
        const int exchanges = rig.exchanges();
        rig.update.MenuActualizarClick();
        rig.update.checkAtStart();
        rig.update.ForcedDownload();
        rig.update.BetaDownload();
        QCOMPARE(rig.exchanges(), exchanges);
        QVERIFY(!rig.update.UpdateMode);
        // Nor while the update itself runs.
        rig.engine.stop();
        rig.update.MenuActualizarClick();
        rig.update.MenuActualizarClick();
        rig.update.BetaDownload();
        QCOMPARE(rig.exchanges(), exchanges + 1);
        QCOMPARE(rig.update.step(), int(SelfUpdate::VersionPage));
    }

    void startUpCheckRunsTheFirstStep() {
        UpdateRig rig;
        rig.update.checkAtStart();
        QCOMPARE(rig.request(), kCheckRequest);
    }

    // A send's answers never reach the update, and the update's never reach a service.
    void aSendClearsUpdateMode() {
        UpdateRig rig;
        rig.update.UpdateMode = true;
        rig.send("hola", "612345678");
        QVERIFY(!rig.update.UpdateMode);
        QVERIFY(!rig.engine.updateMode());
    }

    // ---- The hand-over --------------------------------------------------------------------------------------------

    // Old program, download beside it, exit: the new copy replaces the program and starts it with "/x".
    void wholeHandOverInATemporaryFolder() {
        UpdateRig rig;
        const QString exe = rig.dir.file(QStringLiteral("tarvelo"));
        const QByteArray oldProgram = program(7000, 'o');
        const QByteArray newProgram = program(9 * 1024, 'n');
        QVERIFY(writeFile(exe, oldProgram));
        QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner));
        rig.update.setTarget(DownloadedExecutablePath(exe));

        rig.check(offering(newProgram).answer(), true);
        rig.answer(download(newProgram), 3000);
        QCOMPARE(rig.terminated, 1);
        QVERIFY(rig.update.handOverPending());
        QCOMPARE(readFile(exe), oldProgram);

        // The end of the run starts the downloaded copy with "/actualizar" ...
        const HandOverPlan start = StartDownloaded(exe);
        QCOMPARE(start.program, rig.dir.file(QStringLiteral("tarvelo2")));
        QCOMPARE(start.arguments, QStringList{QStringLiteral("/actualizar")});
        QVERIFY(QFileInfo(start.program).isExecutable());
        QCOMPARE(ParseStartMode(QStringList(start.program) + start.arguments), StartMode::HandOver);
        // ... which copies itself over the program and starts it with "/x" ...
        QStringList started;
        HandOverSteps steps;
        steps.sleep = [](int) {};
        steps.reportFailure = [] { QFAIL("the copy failed"); };
        steps.start = [&started](const QString& program, const QStringList& arguments) {
            started << program << arguments;
            return true;
        };
        RunHandOver(start.program, steps);
        QCOMPARE(started, (QStringList{exe, QStringLiteral("/x")}));
        QCOMPARE(readFile(exe), newProgram);
        QVERIFY(QFileInfo(exe).isExecutable());
        // ... and the restarted program removes the download at its first show.
        QVERIFY(DeleteLeftOverDownload(exe));
        QCOMPARE(filesIn(rig.dir.path()), QStringList{QStringLiteral("tarvelo")});
    }

    void declinedOfferLeavesNothingToStart() {
        UpdateRig rig;
        rig.check(offering(program(10)).answer(), false);
        QVERIFY(!rig.update.handOverPending());
        QVERIFY(!QFile::exists(rig.update.target()));
        QVERIFY(filesIn(rig.dir.path()).isEmpty());
    }

    // ---- Installed by a package ----------------------------------------------------------------------------------

    // The package manager owns the program file: the check tells of the release, and no way in downloads it.
    void packagedProgramIsToldOfANewerRelease() {
        UpdateRig rig;
        rig.update.installedByPackage = true;
        Page page = offering(program(2048));
        page.version = "05/03/2007";
        page.notes = W("Nuevo servidor.");
        rig.check(page.answer(), true); // a "yes" would download, but nothing is asked
        QVERIFY(rig.fe.questions.isEmpty());
        QCOMPARE(rig.fe.boxes.size(), 1);
        const ScriptedFrontend::Box box = rig.fe.boxes.first();
        QCOMPARE(box.caption, W("Hay una versión más moderna"));
        QCOMPARE(box.text,
                 W("Hay una versión con fecha de: 05/03/07\r\n\r\nNovedades:\r\nNuevo servidor.\r\n\r\n") + kPackaged);
        QCOMPARE(box.icon, Frontend::Icon::Information);
        QCOMPARE(rig.update.result(), SelfUpdate::Result::Declined);
        QVERIFY(!rig.update.UpdateMode);
        QVERIFY(rig.engine.view().enviarEnabled);

        rig.update.ForcedDownload();
        rig.update.BetaDownload();
        QCOMPARE(rig.exchanges(), 1);
        QCOMPARE(rig.fe.boxes.size(), 3);
        QCOMPARE(rig.fe.boxes.at(1).text, kPackaged);
        QCOMPARE(rig.fe.boxes.at(2).text, kPackaged);
        QVERIFY(rig.engine.view().enviarEnabled);
        QVERIFY(!rig.update.handOverPending());
        QCOMPARE(rig.terminated, 0);
        QVERIFY(filesIn(rig.dir.path()).isEmpty());
    }

    void packagedProgramUpToDateStaysQuiet() {
        UpdateRig rig;
        rig.update.installedByPackage = true;
        Page page;
        page.version = SmsEngine::VersionDate;
        page.build = "0";
        rig.check(page.answer());
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().status, W("Tienes la última versión."));
        QCOMPARE(rig.update.result(), SelfUpdate::Result::UpToDate);
    }

    // ---- Helpers --------------------------------------------------------------------------------------------------

    void signatureHelper() {
        const QByteArray bytes = program(100);
        QVERIFY(VerifyUpdateSignature(bytes, SignWithSimKey(bytes), UpdatePublicKey()));
        QVERIFY(VerifyUpdateSignature(bytes, "  " + SignWithSimKey(bytes) + "\r\n", UpdatePublicKey()));
        QVERIFY(VerifyUpdateSignature(QByteArray(), SignWithSimKey(QByteArray()), UpdatePublicKey()));
        QVERIFY(!VerifyUpdateSignature(bytes, SignWithSimKey(bytes), QByteArray()));
        QVERIFY(!VerifyUpdateSignature(bytes, SignWithSimKey(bytes), "AAAA"));
        QVERIFY(!VerifyUpdateSignature(bytes, QByteArray(), UpdatePublicKey()));
    }

    void answerHelpers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200") << QByteArray("HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore") << true
                             << QByteArray("body\r\n\r\nmore");
        QTest::newRow("200 without reason") << QByteArray("HTTP/1.1 200\r\n\r\n") << true << QByteArray();
        QTest::newRow("206") << QByteArray("HTTP/1.1 206 Partial\r\n\r\nx") << false << QByteArray("x");
        QTest::newRow("2000") << QByteArray("HTTP/1.1 2000 OK\r\n\r\nx") << false << QByteArray("x");
        QTest::newRow("no status line") << QByteArray("200 OK\r\n\r\nx") << false << QByteArray("x");
        QTest::newRow("200 further down")
            << QByteArray("HTTP/1.1 302 Found\r\nX: HTTP/1.1 200 OK\r\n\r\nx") << false << QByteArray("x");
        QTest::newRow("no empty line") << QByteArray("HTTP/1.1 200 OK\r\nA: b\r\n") << true << QByteArray();
    }

    void answerHelpers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QCOMPARE(SelfUpdate::IsStatus200(answer), ok);
        QCOMPARE(SelfUpdate::AnswerBody(answer), body);
    }
};

QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
