// The browser window "VOZUva" against the simulator's pages, loaded from its plugin as the program loads it.
#include "../sim/siterig.h"
#include "findcontrol.h"
#include "testwindow.h"

#include "gui/gateways/browserloader.h"
#include "gui/gateways/browserplugin.h"
#include "gui/gateways/enginebrowserhost.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Page loads in a full web engine are slow on a busy machine; this only guards against a hang.
constexpr int kLoadMs = 60000;
const QUrl kBlank(QStringLiteral("about:blank"));

// Counts the pop-up windows the pages open.
class PopupWatch : public QObject {
public:
    PopupWatch() { qApp->installEventFilter(this); }
    ~PopupWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("WebPopup"))
            ++shown;
        return false;
    }
};

// Runs a script in the page and waits for its answer; the answers come in order, so this also waits for every
// script started before.
QVariant runJs(QWebEngineView* web, const QString& script) {
    // Shared, so that an answer arriving after the wait has given up writes to live memory.
    struct Answer {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    web->page()->runJavaScript(script, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, kLoadMs))
        qWarning("no answer from the page to: %s", qPrintable(script));
    return answer->value;
}

// The page has finished loading and shows the named form.
bool formShown(QWebEngineView* web, const char* form) {
    return web && !web->page()->isLoading() &&
           runJs(web, QStringLiteral("document.forms['%1'] ? 1 : 0").arg(QLatin1String(form))).toInt() == 1;
}

void fillAndSubmit(QWebEngineView* web, const char* form, const QString& number, const QString& message) {
    runJs(web, QStringLiteral("var f = document.forms['%1']; f.movil.value = '%2'; f.mensaje.value = '%3'; f.submit();")
                   .arg(QLatin1String(form), number, message));
}

// The engine against the simulator, and the browser window working for it.
struct BrowserRig : SiteRig {
    EngineBrowserHost host{engine};
    QDialog* window = nullptr;

    explicit BrowserRig(const QByteArray& service) : SiteRig(service) {
        QString error;
        BrowserPlugin* plugin = BrowserLoader::load(QStringLiteral(TARVELO_BROWSER_DIR), &error);
        if (!plugin)
            qFatal("browser plugin: %s", qPrintable(error));
        window = plugin->createBrowserWindow(host, nullptr);
    }
    ~BrowserRig() { delete window; }

    QWebEngineView* web() const { return window->findChild<QWebEngineView*>(QStringLiteral("Web")); }

    void setAccountOf(const QByteArray& service, const QByteArray& user, const QByteArray& password) {
        const int row = engine.accounts().rowOf(Cp1252::toUnicode(service));
        engine.accounts().user(row, 1) = user;
        engine.accounts().password(row, 1) = password;
        engine.accounts().setSelected(row, 1);
    }

    // The requests of the pages, without the browser's icon requests.
    QList<QByteArray> pageRequests() const {
        QList<QByteArray> out;
        for (const QByteArray& r : sim.requests()) {
            if (!r.startsWith("GET /favicon.ico "))
                out << r;
        }
        return out;
    }
    QList<QByteArray> posts() const {
        QList<QByteArray> out;
        for (const QByteArray& r : pageRequests()) {
            if (r.startsWith("POST "))
                out << r;
        }
        return out;
    }
    bool requested(const QByteArray& start) const {
        for (const QByteArray& r : pageRequests()) {
            if (r.startsWith(start))
                return true;
        }
        return false;
    }

    QVariant js(const QString& script) const { return runJs(web(), script); }
    bool formShown(const char* form) const { return ::formShown(web(), form); }
    void fillAndSubmit(const char* form, const QString& number, const QString& message) const {
        ::fillAndSubmit(web(), form, number, message);
    }
};

// The web engine's helper processes below this test process, from /proc: each with its parent and command line.
struct Helper {
    qint64 pid = 0;
    qint64 parent = 0;
    QByteArray commandLine; // arguments separated by blanks
};

QList<Helper> helpersBelowThisProcess() {
    QHash<qint64, Helper> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        // "pid (name) state ppid ...": the name may hold blanks and brackets, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        all.insert(pid, {pid, fields.value(1).toLongLong(), cmdline.readAll().replace('\0', ' ')});
    }
    QList<Helper> out;
    const qint64 self = QCoreApplication::applicationPid();
    for (const Helper& h : std::as_const(all)) {
        if (!h.commandLine.contains("QtWebEngineProcess"))
            continue;
        for (qint64 up = h.parent; up > 1; up = all.value(up).parent) {
            if (up == self) {
                out << h;
                break;
            }
        }
    }
    return out;
}

// The engine's own processes, which it starts once and keeps for the run: the zygotes it forks the others from.
bool isZygote(const Helper& h) {
    return h.parent == QCoreApplication::applicationPid() && h.commandLine.contains("--type=zygote");
}

QList<qint64> engineHelpers() {
    QList<qint64> pids;
    for (const Helper& h : helpersBelowThisProcess()) {
        if (isZygote(h))
            pids << h.pid;
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The helpers that serve pages (renderers and the like): every helper but the zygotes.
QList<qint64> pageHelpers() {
    QList<qint64> pids;
    for (const Helper& h : helpersBelowThisProcess()) {
        if (!isZygote(h))
            pids << h.pid;
    }
    return pids;
}

QString describeHelpers() {
    QStringList lines;
    for (const Helper& h : helpersBelowThisProcess())
        lines
            << QStringLiteral("%1 (parent %2): %3").arg(h.pid).arg(h.parent).arg(QString::fromLocal8Bit(h.commandLine));
    return lines.join(QLatin1Char('\n'));
}

QByteArray bodyOf(const QByteArray& request) {
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

bool hasHeader(const QByteArray& request, const QByteArray& line) {
    return request.toLower().contains("\r\n" + line.toLower() + "\r\n");
}

// Selects a service in the main window as its menu does once every entry is shown.
void selectService(TestWindow& w, const QByteArray& service) {
    SmsEngine& e = w.engine();
    e.revealServices(true);
    for (int i = 0; i < e.catalogue().size(); ++i) {
        if (e.catalogue().at(i).kind == CatalogueEntry::Kind::Service && e.catalogue().at(i).serviceName() == service)
            e.selectService(i);
    }
    const int row = e.accounts().rowOf(Cp1252::toUnicode(service));
    e.accounts().user(row, 1) = "demo";
    e.accounts().password(row, 1) = "demo";
    e.accounts().setSelected(row, 1);
}

} // namespace

class TestTfrmWeb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QGuiApplication::clipboard()->clear(); }

    void windowAndLayout() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("VOZUva"));
        QVERIFY(!rig.web()); // made at the first showing
        auto* timer = child<QTimer>(rig.window, "Timer1");
        QCOMPARE(timer->interval(), 500);
        QVERIFY(!timer->isActive());

        rig.window->show();
        QVERIFY(rig.web());
        QVERIFY(timer->isActive());
        const QRect screen = rig.window->screen()->geometry();
        QCOMPARE(rig.window->size(), QSize(screen.width() * 75 / 100, screen.height() * 70 / 100));
        QCOMPARE(rig.window->pos(),
                 QPoint((screen.width() - rig.window->width()) / 2, (screen.height() - rig.window->height()) / 2));

        rig.window->resize(901, 500);
        const int h = child<QWidget>(rig.window, "Panel1")->height();
        QCOMPARE(child<QPushButton>(rig.window, "BtnMov")->geometry(), QRect(0, 0, 300, h));
        QCOMPARE(child<QPushButton>(rig.window, "BtnText")->geometry(), QRect(300, 0, 300, h));
        QCOMPARE(child<QPushButton>(rig.window, "BtnJava")->geometry(), QRect(600, 0, 300, h));
        QCOMPARE(child<QPushButton>(rig.window, "BtnMov")->text(), QStringLiteral("Copiar nº de mov al portapapeles"));
        QCOMPARE(child<QPushButton>(rig.window, "BtnText")->text(),
                 QStringLiteral("Copiar texto del SMS al portapapeles"));
        QCOMPARE(child<QPushButton>(rig.window, "BtnJava")->text(),
                 QStringLiteral("Descargar Máquina Virtual de Java"));

        rig.window->close();
        QVERIFY(!timer->isActive());
    }

    // Universia: the session is closed, the login posted, the SMS page opened, each with the account's login body.
    // A result page is counted once, whatever it holds; the next title change leads back to the SMS page.
    void universiaStepsAndOneCountPerDocument() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send("Hola"));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Universia"});
        rig.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("sms"), kLoadMs);
        QCOMPARE(rig.engine.browserStep(), 3);

        const QList<QByteArray> posts = rig.posts();
        QCOMPARE(posts.size(), 3);
        const QByteArray paths[] = {"/servicios/sms/cierraSesion.jsp", "/includes/blocks/login.jsp",
                                    "/servicios/sms/index.jsp"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(posts[i].startsWith("POST " + paths[i] + " HTTP/1.1\r\n"), posts[i].constData());
            QVERIFY(hasHeader(posts[i], "Host: sms.universia.sim.localhost:" + QByteArray::number(rig.sim.httpPort())));
            QVERIFY(hasHeader(posts[i], "Content-Type: application/x-www-form-urlencoded"));
            QCOMPARE(hasHeader(posts[i], "pragma: nocache"), i == 2);
            QCOMPARE(bodyOf(posts[i]), QByteArray("nombreUser=demo&nombrePassword=demo"));
        }

        // The result page says "Mensaje Enviado" twice.
        rig.fillAndSubmit("sms", QStringLiteral("612345678"), QStringLiteral("Qué tal"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.engine.view().sent, 1, kLoadMs);
        rig.js(QStringLiteral("1"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.js(QStringLiteral("document.body.innerHTML.split('Mensaje Enviado').length - 1")).toInt(), 2);
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().message, W("Qué tal"));
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.browserStep(), 1);
        QCOMPARE(rig.engine.view().notSent, 0);

        rig.js(QStringLiteral("document.links[0].click()"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.posts().size(), 4, kLoadMs);
        QVERIFY(rig.posts().last().startsWith("POST /servicios/sms/index.jsp "));
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("sms"), kLoadMs);
        rig.fillAndSubmit("sms", QStringLiteral("612345678"), QStringLiteral("Otro"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.engine.view().sent, 2, kLoadMs);
        rig.js(QStringLiteral("1"));
        QCOMPARE(rig.engine.view().sent, 2);
        QCOMPARE(rig.sim.deliveries().size(), 2);
    }

    void popUpIsClosed() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send("Hola"));
        PopupWatch watch;
        rig.window->show();
        // The SMS page opens its advertising as soon as it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(rig.requested("GET /servicios/sms/concurso.jsp "), kLoadMs);
        QVERIFY(watch.shown >= 1);
        QTRY_VERIFY(rig.window->findChildren<QWidget*>(QStringLiteral("WebPopup")).isEmpty());
        QVERIFY(rig.window->isVisible());
    }

    // Quefuede logs in with the pieces of the support page around its own account, not Universia's.
    void quefuedeLogsInWithItsOwnAccount() {
        BrowserRig rig("Quefuede");
        QVERIFY(rig.ready);
        rig.setAccountOf("Universia", "otra", "cuenta");
        rig.setAccountOf("Quefuede", "demo", "demo");
        QVERIFY(rig.send("Qué tal"));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Quefuede"});
        QVERIFY(rig.requested("GET /tarvelo/quefuede.html HTTP/1.0\r\n"));
        rig.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("envio"), kLoadMs);
        QCOMPARE(rig.engine.browserStep(), 2);
        QVERIFY(rig.requested("GET /sms.asp HTTP/1.1\r\n"));

        const QList<QByteArray> posts = rig.posts();
        QCOMPARE(posts.size(), 1);
        QVERIFY2(posts[0].startsWith("POST /registro.asp HTTP/1.1\r\n"), posts[0].constData());
        QVERIFY(hasHeader(posts[0], "Content-Type: application/x-www-form-urlencoded"));
        QVERIFY(!hasHeader(posts[0], "pragma: nocache"));
        QCOMPARE(bodyOf(posts[0]), QByteArray("usuario=demo&clave=demo&entrar=Entrar"));

        rig.fillAndSubmit("envio", QStringLiteral("612345678"), QStringLiteral("Qué tal"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.engine.view().sent, 1, kLoadMs);
        QVERIFY(rig.web()->url().toString().contains(QStringLiteral("&resultado=ok")));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().account, QByteArray("demo"));
        QCOMPARE(rig.engine.browserStep(), 1);
    }

    // Closing leaves the browser blank and deaf; the next showing starts again at the first step.
    void secondShowingStartsBlankAtStepOne() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send("Hola"));
        rig.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("sms"), kLoadMs);
        QCOMPARE(rig.posts().size(), 3);
        QCOMPARE(rig.engine.browserStep(), 3);

        // Closed at the SMS page: the browser goes, nothing more is posted.
        rig.window->close();
        QVERIFY(!rig.web());
        QCOMPARE(rig.posts().size(), 3);

        // Shown again, its steps start from the first one on a blank page.
        rig.window->show();
        QCOMPARE(rig.engine.browserStep(), 1);
        QCOMPARE(rig.web()->url(), kBlank);
        QTRY_VERIFY_WITH_TIMEOUT(rig.posts().size() == 6 && rig.formShown("sms"), kLoadMs);
        const QList<QByteArray> posts = rig.posts();
        QVERIFY(posts[3].startsWith("POST /servicios/sms/cierraSesion.jsp "));
        QVERIFY(posts[4].startsWith("POST /includes/blocks/login.jsp "));
        QVERIFY(posts[5].startsWith("POST /servicios/sms/index.jsp "));
        QCOMPARE(rig.engine.browserStep(), 3);

        // Right after a success (back at the first step): closing must not lead the browser to the SMS page again.
        rig.fillAndSubmit("sms", QStringLiteral("612345678"), QStringLiteral("Hola"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.engine.view().sent, 1, kLoadMs);
        QCOMPARE(rig.engine.browserStep(), 1);
        const qsizetype posted = rig.posts().size();
        rig.window->close();
        QVERIFY(!rig.web());
        QCOMPARE(rig.posts().size(), posted);
        QCOMPARE(rig.engine.browserStep(), 1);
    }

    // Closing releases the browser with its page and the helper process that served it (the engine's zygote
    // processes, started once for the run, stay); the next showing loads the pages again, and closing it leaves
    // no more helpers than the first closing did.
    void closingReleasesThePage() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send("Hola"));
        rig.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("sms"), kLoadMs);
        QVERIFY(!pageHelpers().isEmpty()); // the test sees them

        rig.window->close();
        QVERIFY(!rig.web());
        QTRY_VERIFY2_WITH_TIMEOUT(pageHelpers().isEmpty(), qPrintable(describeHelpers()), kLoadMs);
        const QList<qint64> kept = engineHelpers();

        rig.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(rig.formShown("sms"), kLoadMs);
        QCOMPARE(rig.posts().size(), 6);
        QVERIFY(!pageHelpers().isEmpty());
        rig.window->close();
        QTRY_VERIFY2_WITH_TIMEOUT(pageHelpers().isEmpty(), qPrintable(describeHelpers()), kLoadMs);
        QCOMPARE(engineHelpers(), kept);
    }

    void btnMovCopiesTheNumberOnly_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("copied");
        QTest::newRow("completed with the name")
            << QStringLiteral("612345678 (Ana García)") << QStringLiteral("612345678");
        QTest::newRow("number alone") << QStringLiteral("612345678") << QStringLiteral("612345678");
        QTest::newRow("name in brackets twice")
            << QStringLiteral("34612345678 (Ana (casa))") << QStringLiteral("34612345678");
        QTest::newRow("bracket without a blank")
            << QStringLiteral("612345678(Ana)") << QStringLiteral("612345678(Ana)");
    }

    void btnMovCopiesTheNumberOnly() {
        QFETCH(QString, field);
        QFETCH(QString, copied);
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        // The window works for the send that opened it, with the number as the field held it.
        QVERIFY(rig.send("Hola", Cp1252::fromUnicode(field)));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Universia"});
        child<QPushButton>(rig.window, "BtnMov")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void btnTextAndBtnJava() {
        BrowserRig rig("Universia");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send(W("Hola,\r\n¿qué tal?")));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Universia"});
        child<QPushButton>(rig.window, "BtnText")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hola,\n¿qué tal?"));
        child<QPushButton>(rig.window, "BtnJava")->click();
        QCOMPARE(rig.fe.urls, QList<QByteArray>{rig.engine.endpoints().web(QStringLiteral("Java"))});
    }

    // The main window loads the plugin at the first browser-driven send and shows the window modally; a success
    // found there updates the main window's counter without a box.
    void mainWindowShowsTheBrowser() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0) && sim.writeServersIni(dir.path()));
        Plugins::browserDir = QStringLiteral(TARVELO_BROWSER_DIR);
        TestWindow w(dir.path());
        selectService(w, "Universia");
        child<QPlainTextEdit>(&w, "TxtMensaje")->setPlainText(QStringLiteral("Hola"));
        child<QComboBox>(&w, "txtTelef")->setEditText(QStringLiteral("612345678 (Ana)"));

        bool sawModal = false;
        QString copied;
        QTimer::singleShot(0, &w, [&] {
            auto drive = [&] {
                QTRY_VERIFY_WITH_TIMEOUT(w.browserWindow() && w.browserWindow()->isVisible(), kLoadMs);
                sawModal = w.browserWindow()->isModal() && QApplication::activeModalWidget() == w.browserWindow();
                auto* web = w.browserWindow()->findChild<QWebEngineView*>(QStringLiteral("Web"));
                QTRY_VERIFY_WITH_TIMEOUT(formShown(web, "sms"), kLoadMs);
                QCOMPARE(w.engine().browserStep(), 3);
                fillAndSubmit(web, "sms", QStringLiteral("612345678"), QStringLiteral("Hola"));
                QTRY_COMPARE_WITH_TIMEOUT(w.engine().view().sent, 1, kLoadMs);
                child<QPushButton>(w.browserWindow(), "BtnMov")->click();
                copied = QGuiApplication::clipboard()->text();
            };
            drive();
            if (w.browserWindow())
                w.browserWindow()->close();
        });
        child<QPushButton>(&w, "BotonEnviar")->click();

        QVERIFY(sawModal);
        QCOMPARE(copied, QStringLiteral("612345678"));
        QCOMPARE(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 1"));
        QCOMPARE(child<QLabel>(&w, "StatusPanel")->text(), QStringLiteral("Mensaje Enviado :)"));
        QVERIFY(w.boxes.isEmpty());
        QVERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled());
        QCOMPARE(sim.deliveries().size(), 1);
    }

    void missingPluginIsReported() {
        TempDataDir dir;
        TempDataDir empty;
        Plugins::browserDir = empty.path();
        TestWindow w(dir.path());
        selectService(w, "Universia");
        child<QPlainTextEdit>(&w, "TxtMensaje")->setPlainText(QStringLiteral("Hola"));
        child<QComboBox>(&w, "txtTelef")->setEditText(QStringLiteral("612345678"));
        child<QPushButton>(&w, "BotonEnviar")->click();
        QCOMPARE(w.boxes.size(), 1);
        const QString path = QDir(empty.path()).filePath(BrowserLoader::fileName());
        QVERIFY2(w.boxes.first().text.startsWith(
                     QStringLiteral("No se puede abrir el navegador de Tarvelo: no se pudo cargar %1 (").arg(path)),
                 qPrintable(w.boxes.first().text));
        QCOMPARE(w.boxes.first().icon, Frontend::Icon::Error);
        QVERIFY(!w.browserWindow());
        QVERIFY(child<QPushButton>(&w, "BotonEnviar")->isEnabled());
    }

    // A minimal installation has the plugin but not the web engine: the message names the package to install.
    void failureText_data() {
        QTest::addColumn<QString>("loaderError");
        QTest::addColumn<QString>("text");
        const QString path = QStringLiteral("/usr/lib/tarvelo/libtarvelo_browser.so");
        QTest::newRow("web engine missing")
            << QStringLiteral("Cannot load library %1: (libQt6WebEngineWidgets.so.6: cannot open shared object file: "
                              "No such file or directory)")
                   .arg(path)
            << QStringLiteral("falta Qt WebEngine, el motor web que necesita (instala el paquete "
                              "libqt6webenginewidgets6)");
        QTest::newRow("plugin missing")
            << QStringLiteral("The file '%1' doesn't exist.").arg(path)
            << QStringLiteral("no se pudo cargar %1 (The file '%1' doesn't exist.)").arg(path);
    }

    void failureText() {
        QFETCH(QString, loaderError);
        QFETCH(QString, text);
        QCOMPARE(BrowserLoader::failureText(QStringLiteral("/usr/lib/tarvelo/libtarvelo_browser.so"), loaderError),
                 text);
    }

    // The web engine ends the whole program when root runs it with its sandbox; the window says so instead.
    void sandboxRefusesRoot_data() {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("refused");
        const QString flags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
        QTest::newRow("user") << false << QString() << QString() << QStringList() << false;
        QTest::newRow("root") << true << QString() << QString() << QStringList() << true;
        QTest::newRow("root, sandbox switched off")
            << true << QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX") << QStringLiteral("1") << QStringList() << false;
        QTest::newRow("root, flag") << true << flags << QStringLiteral("--disable-gpu --no-sandbox") << QStringList()
                                    << false;
        QTest::newRow("root, other flags")
            << true << flags << QStringLiteral("--disable-gpu --no-sandboxes") << QStringList() << true;
        QTest::newRow("root, argument") << true << QString() << QString()
                                        << QStringList{QStringLiteral("tarvelo"), QStringLiteral("--no-sandbox")}
                                        << false;
    }

    void sandboxRefusesRoot() {
        QFETCH(bool, root);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QStringList, arguments);
        QFETCH(bool, refused);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
        if (!variable.isEmpty())
            environment.insert(variable, value);
        QCOMPARE(BrowserLoader::sandboxRefusesRoot(root, environment, arguments), refused);
    }

    void cleanupTestCase() { Plugins::browserDir.clear(); }
};

int main(int argc, char** argv) {
    // The web engine is started from its plugin after the application exists, as in the program.
    QApplication app(argc, argv);
    TestTfrmWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tfrmweb.moc"
