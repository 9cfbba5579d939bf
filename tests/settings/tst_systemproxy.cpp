#include "settings/systemproxy.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A home folder holding a kioslaverc, when given one.
struct Home {
    QTemporaryDir dir;

    explicit Home(const QByteArray& kioslaverc = QByteArray()) {
        if (kioslaverc.isNull())
            return;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".config")));
        QFile file(dir.filePath(QStringLiteral(".config/kioslaverc")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kioslaverc);
    }
    QString path() const { return dir.path(); }
};

// Stands in for gsettings: answers "get <schema> <key>" from a table; a missing entry is a failed command.
struct FakeGsettings {
    QMap<QString, QByteArray> answers; // "schema key" -> output
    QStringList calls;

    CommandRunner runner() {
        return [this](const QString& program, const QStringList& arguments) -> std::optional<QByteArray> {
            calls << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            if (program != QLatin1String("gsettings") || arguments.size() != 3 ||
                arguments.at(0) != QLatin1String("get"))
                return std::nullopt;
            const auto it = answers.constFind(arguments.at(1) + QLatin1Char(' ') + arguments.at(2));
            if (it == answers.constEnd())
                return std::nullopt;
            return *it;
        };
    }
    void manual(const QByteArray& host, const QByteArray& port) {
        answers[QStringLiteral("org.gnome.system.proxy mode")] = "'manual'\n";
        answers[QStringLiteral("org.gnome.system.proxy.http host")] = host;
        answers[QStringLiteral("org.gnome.system.proxy.http port")] = port;
    }
};

const QByteArray kKdeManual = "[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan 3128\n";

} // namespace

class TestSystemProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("port");

        QTest::newRow("host:port") << QByteArray("proxy.example:8080") << true << QByteArray("proxy.example")
                                   << QByteArray("8080");
        QTest::newRow("url with credentials") << QByteArray("http://u:p@proxy.example:3128/") << true
                                              << QByteArray("proxy.example") << QByteArray("3128");
        QTest::newRow("url without slash")
            << QByteArray("http://10.0.0.1:80") << true << QByteArray("10.0.0.1") << QByteArray("80");
        QTest::newRow("blanks around") << QByteArray("  proxy:8080 \n") << true << QByteArray("proxy")
                                       << QByteArray("8080");
        QTest::newRow("per protocol list")
            << QByteArray("http=h:1;https=x:2") << true << QByteArray("h") << QByteArray("1");
        QTest::newRow("per protocol list, http not first")
            << QByteArray("https=x:2; HTTP=h:3") << true << QByteArray("h") << QByteArray("3");
        QTest::newRow("per protocol list without http")
            << QByteArray("https=x:2;ftp=y:3") << false << QByteArray() << QByteArray();
        QTest::newRow("ipv6") << QByteArray("http://[::1]:8888/") << true << QByteArray("::1") << QByteArray("8888");
        QTest::newRow("port not a number") << QByteArray("host:abc") << false << QByteArray() << QByteArray();
        QTest::newRow("port 70000") << QByteArray("host:70000") << false << QByteArray() << QByteArray();
        QTest::newRow("port 0") << QByteArray("host:0") << false << QByteArray() << QByteArray();
        QTest::newRow("port 65535") << QByteArray("host:65535") << true << QByteArray("host") << QByteArray("65535");
        QTest::newRow("port with sign") << QByteArray("host:+80") << false << QByteArray() << QByteArray();
        QTest::newRow("no port") << QByteArray("http://host/") << false << QByteArray() << QByteArray();
        QTest::newRow("no host") << QByteArray(":8080") << false << QByteArray() << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    }

    void parse() {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, port);
        const SystemProxy p = ParseProxyValue(value);
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
    }

    void environment_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("host");

        QTest::newRow("lower case first") << "http://a:1/"
                                          << "b:2" << true << QByteArray("a");
        QTest::newRow("upper case when lower unset") << QString() << "b:2" << true << QByteArray("b");
        QTest::newRow("upper case when lower empty") << ""
                                                     << "b:2" << true << QByteArray("b");
        QTest::newRow("lower case invalid is not replaced") << "a:abc"
                                                            << "b:2" << false << QByteArray();
        QTest::newRow("neither: the desktop decides") << QString() << QString() << true << QByteArray("kde.lan");
        QTest::newRow("both empty: the desktop decides") << ""
                                                         << "" << true << QByteArray("kde.lan");
    }

    void environment() {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, host);
        QProcessEnvironment env;
        if (!lower.isNull())
            env.insert(QStringLiteral("http_proxy"), lower);
        if (!upper.isNull())
            env.insert(QStringLiteral("HTTP_PROXY"), upper);
        // A set variable decides before any desktop setting is looked at.
        Home home(kKdeManual);
        FakeGsettings gsettings;
        gsettings.manual("'gnome.lan'", "8080");
        const SystemProxy p = ReadSystemProxy(env, home.path(), gsettings.runner());
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
        QVERIFY(gsettings.calls.isEmpty());
    }

    void kde_data() {
        QTest::addColumn<QByteArray>("kioslaverc");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("port");

        QTest::newRow("host and port apart") << kKdeManual << true << QByteArray("kde.lan") << QByteArray("3128");
        QTest::newRow("host:port") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=kde.lan:8080\n") << true
                                   << QByteArray("kde.lan") << QByteArray("8080");
        QTest::newRow("url with port") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan:81/\n")
                                       << true << QByteArray("kde.lan") << QByteArray("81");
        QTest::newRow("CR LF, flags, credentials")
            << QByteArray("[Proxy Settings][$i]\r\nProxyType=1\r\nhttpProxy[$e]=http://u:p@kde.lan 3128\r\n") << true
            << QByteArray("kde.lan") << QByteArray("3128");
        QTest::newRow("other groups ignored")
            << QByteArray("[General]\nProxyType=0\nhttpProxy=x.lan 1\n[Proxy Settings]\nhttpProxy=http://kde.lan "
                          "80\nProxyType=1\n[Other]\nhttpProxy=y.lan 2\n")
            << true << QByteArray("kde.lan") << QByteArray("80");
        QTest::newRow("ipv6") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://[::1] 8888\n") << true
                              << QByteArray("::1") << QByteArray("8888");
        QTest::newRow("port 0") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan 0\n") << false
                                << QByteArray() << QByteArray();
        QTest::newRow("port 65536") << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan 65536\n")
                                    << false << QByteArray() << QByteArray();
        QTest::newRow("port not a number")
            << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan abc\n") << false << QByteArray()
            << QByteArray();
        QTest::newRow("manual without http proxy")
            << QByteArray("[Proxy Settings]\nProxyType=1\n") << false << QByteArray() << QByteArray();
    }

    void kde() {
        QFETCH(QByteArray, kioslaverc);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, port);
        Home home(kioslaverc);
        // A manual KDE setting decides, even when it is unusable.
        FakeGsettings gsettings;
        gsettings.manual("'gnome.lan'", "8080");
        const SystemProxy p = ReadSystemProxy(QProcessEnvironment(), home.path(), gsettings.runner());
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
        QVERIFY(gsettings.calls.isEmpty());
    }

    // KDE settings other than manual leave the decision to GNOME.
    void kdeNotManual_data() {
        QTest::addColumn<QByteArray>("kioslaverc");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("no proxy") << QByteArray("[Proxy Settings]\nProxyType=0\nhttpProxy=http://kde.lan 3128\n");
        QTest::newRow("script") << QByteArray("[Proxy Settings]\nProxyType=2\nhttpProxy=http://kde.lan 3128\n");
        QTest::newRow("environment") << QByteArray("[Proxy Settings]\nProxyType=4\nhttpProxy=http_proxy\n");
        QTest::newRow("manual in another group") << QByteArray("[Other]\nProxyType=1\nhttpProxy=http://kde.lan 1\n");
    }

    void kdeNotManual() {
        QFETCH(QByteArray, kioslaverc);
        Home home(kioslaverc);
        FakeGsettings gsettings;
        gsettings.manual("'gnome.lan'", "8080");
        const SystemProxy p = ReadSystemProxy(QProcessEnvironment(), home.path(), gsettings.runner());
        QVERIFY(p.enabled);
        QCOMPARE(p.host, QByteArray("gnome.lan"));
        QCOMPARE(p.port, QByteArray("8080"));
    }

    void xdgConfigHome() {
        Home home;
        QTemporaryDir config;
        QFile file(config.filePath(QStringLiteral("kioslaverc")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kKdeManual);
        file.close();
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        const SystemProxy p = ReadSystemProxy(env, home.path(), CommandRunner());
        QCOMPARE(p.host, QByteArray("kde.lan"));
    }

    void gnome_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("host"); // null: the command fails
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("expectedHost");
        QTest::addColumn<QByteArray>("expectedPort");

        QTest::newRow("manual") << QByteArray("'manual'\n") << QByteArray("'gnome.lan'\n") << QByteArray("3128\n")
                                << true << QByteArray("gnome.lan") << QByteArray("3128");
        QTest::newRow("host with scheme") << QByteArray("'manual'") << QByteArray("'http://gnome.lan/'")
                                          << QByteArray("80") << true << QByteArray("gnome.lan") << QByteArray("80");
        QTest::newRow("typed port") << QByteArray("'manual'") << QByteArray("'gnome.lan'") << QByteArray("int32 8080")
                                    << true << QByteArray("gnome.lan") << QByteArray("8080");
        QTest::newRow("none") << QByteArray("'none'\n") << QByteArray("'gnome.lan'") << QByteArray("3128") << false
                              << QByteArray() << QByteArray();
        QTest::newRow("auto") << QByteArray("'auto'\n") << QByteArray("'gnome.lan'") << QByteArray("3128") << false
                              << QByteArray() << QByteArray();
        QTest::newRow("empty host") << QByteArray("'manual'") << QByteArray("''\n") << QByteArray("8080") << false
                                    << QByteArray() << QByteArray();
        QTest::newRow("port 0") << QByteArray("'manual'") << QByteArray("'gnome.lan'") << QByteArray("0") << false
                                << QByteArray() << QByteArray();
        QTest::newRow("port 70000") << QByteArray("'manual'") << QByteArray("'gnome.lan'") << QByteArray("70000")
                                    << false << QByteArray() << QByteArray();
        QTest::newRow("mode unreadable") << QByteArray() << QByteArray("'gnome.lan'") << QByteArray("3128") << false
                                         << QByteArray() << QByteArray();
        QTest::newRow("host unreadable") << QByteArray("'manual'") << QByteArray() << QByteArray("3128") << false
                                         << QByteArray() << QByteArray();
    }

    void gnome() {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, port);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, expectedHost);
        QFETCH(QByteArray, expectedPort);
        Home home;
        FakeGsettings gsettings;
        if (!mode.isNull())
            gsettings.answers[QStringLiteral("org.gnome.system.proxy mode")] = mode;
        if (!host.isNull())
            gsettings.answers[QStringLiteral("org.gnome.system.proxy.http host")] = host;
        if (!port.isNull())
            gsettings.answers[QStringLiteral("org.gnome.system.proxy.http port")] = port;
        const SystemProxy p = ReadSystemProxy(QProcessEnvironment(), home.path(), gsettings.runner());
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, expectedHost);
        QCOMPARE(p.port, expectedPort);
        QVERIFY(!gsettings.calls.isEmpty());
        QCOMPARE(gsettings.calls.first(), QStringLiteral("gsettings get org.gnome.system.proxy mode"));
    }

    void noDesktopSettings() {
        Home home;
        const SystemProxy p = ReadSystemProxy(QProcessEnvironment(), home.path(), CommandRunner());
        QVERIFY(!p.enabled);
        QVERIFY(p.host.isEmpty());
    }

    // Arguments reach the program as they are, with no shell in between.
    void runCommand() {
        QCOMPARE(RunCommand(QStringLiteral("echo"), {QStringLiteral("a  b;$HOME")}),
                 std::optional<QByteArray>("a  b;$HOME\n"));
        QVERIFY(!RunCommand(QStringLiteral("false"), {}));
        QVERIFY(!RunCommand(QStringLiteral("tarvelo-no-such-program"), {}));
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
