#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gatewayrig.h"
#include "scriptedfrontend.h"

#include <QtTest>

class TestCatalogue : public QObject {
    Q_OBJECT

    struct Rig {
        ScriptedFrontend fe;
        FakeNetwork net;
        SmsEngine engine{fe, AllGateways(), net.factory()};
        int pos(const char* name) const { return engine.catalogue().positionOf(name); }
        QList<QByteArray> visibleOptions() const {
            QList<QByteArray> names;
            for (const CatalogueEntry& e : engine.catalogue().entries()) {
                if (e.kind == CatalogueEntry::Kind::Option && e.visible)
                    names << e.name;
            }
            return names;
        }
    };

private Q_SLOTS:
    // What a descriptor names is one service's only; a list that names a thing twice says what.
    void descriptorsAreUnique() {
        QCOMPARE(AllGateways().duplicates(), QStringList());
        struct Twin : Gateway {
            const ServiceDescriptor& descriptor() const override {
                static const ServiceDescriptor kDescriptor = [] {
                    ServiceDescriptor d;
                    d.name = "Gemelo";
                    d.menuName = "MenuServidor4"; // MGM's entry
                    d.accountRow = 0;             // MGM's row
                    d.endpoints = {{"MGM", "otra.sim"}};
                    d.settingsSection = "Samsung";
                    return d;
                }();
                return kDescriptor;
            }
            void Envia(SendContext&) override {}
            void Desconecta(SendContext&) override {}
        };
        GatewayList list = AllGateways();
        list.add(std::make_unique<Twin>());
        QCOMPARE(list.duplicates(), (QStringList{"menu entry MenuServidor4", "account row 0", "endpoint section MGM",
                                                 "settings section Samsung"}));
    }

    void menuOrderAndCaptions() {
        const GatewayList gateways = AllGateways();
        Catalogue c(gateways);
        QList<QByteArray> services;
        QList<QByteArray> shown;
        for (const CatalogueEntry& e : c.entries()) {
            if (e.kind == CatalogueEntry::Kind::Service) {
                services << e.serviceName();
                if (e.visible)
                    shown << e.serviceName();
            }
        }
        QCOMPARE(services, (QList<QByteArray>{"Correo Orange", "MGM", "Samsung", "Danet", "SMS.ac", "SMSya", "DanUP",
                                              "Quefuede", "Universia", "WOWLG", "Noxtrum", "Marbella"}));
        QCOMPARE(shown, (QList<QByteArray>{"Correo Orange", "MGM", "Samsung", "Noxtrum", "Marbella"}));
        QCOMPARE(c.at(c.positionOf("MenuServidor9")).caption,
                 W("SMS.ac (120) -Movistar, Orange, Vodafone- (5 SMS/día/movil)"));
        QCOMPARE(c.at(c.positionOf("MenuServidor11")).limit(), 60);
        QCOMPARE(c.at(c.positionOf("MenuServidor3")).serviceName(), QByteArray("Samsung"));
        // The Samsung options sit right below Samsung; the international header right before Noxtrum's block.
        const int samsung = c.positionOf("MenuServidor3");
        QCOMPARE(c.at(samsung + 1).name, QByteArray("MenuConfigurarRemitenteSamsung"));
        QCOMPARE(c.at(samsung + 2).name, QByteArray("MenuProgramarSamsung"));
        QCOMPARE(c.at(0).caption, W("Servidores SMS nacionales (Sólo España)"));
        QVERIFY(!c.at(0).enabled);
        int header2 = -1;
        for (int i = 0; i < c.size(); ++i) {
            if (c.at(i).caption == W("Servidores SMS internacionales (España y otros)"))
                header2 = i;
        }
        QVERIFY(header2 > c.positionOf("MenuServidor6") && header2 < c.positionOf("MenuServidor7"));
    }

    void startSelection_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("service");
        QTest::newRow("default names a hidden entry") << QByteArray("MenuServidor1") << QByteArray("Noxtrum");
        QTest::newRow("any case") << QByteArray("menuservidor11") << QByteArray("Marbella");
        QTest::newRow("hidden SMS.ac") << QByteArray("MenuServidor9") << QByteArray("Noxtrum");
        QTest::newRow("unknown") << QByteArray("basura") << QByteArray("Noxtrum");
        QTest::newRow("MGM") << QByteArray("MenuServidor4") << QByteArray("MGM");
    }

    void startSelection() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, service);
        Rig rig;
        rig.engine.selectServiceAtStart(stored);
        QCOMPARE(rig.engine.view().panServer, service);
        QCOMPARE(rig.engine.catalogue().at(rig.engine.catalogue().ServidorElegido()).serviceName(), service);
    }

    void freshStartIsNoxtrum() {
        Rig rig;
        rig.engine.selectServiceAtStart("MenuServidor1");
        QCOMPARE(rig.engine.view().maxLength, 104);
        QVERIFY(rig.engine.view().puntosEnabled);
        QVERIFY(rig.visibleOptions().isEmpty());
        QCOMPARE(rig.engine.catalogue().checkedName(), QByteArray("MenuServidor7"));
    }

    void samsungOptionsFollowTheSelection() {
        Rig rig;
        rig.engine.selectService(rig.pos("MenuServidor3"));
        QCOMPARE(rig.visibleOptions(), (QList<QByteArray>{"MenuConfigurarRemitenteSamsung", "MenuProgramarSamsung"}));
        rig.engine.selectService(rig.pos("MenuServidor4"));
        QVERIFY(rig.visibleOptions().isEmpty());
    }

    void pointsButton_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("enabled");
        for (const char* n :
             {"MenuServidor3", "MenuServidor4", "MenuServidor6", "MenuServidor11", "MenuServidor7", "MenuServidor8"})
            QTest::newRow(n) << QByteArray(n) << true;
        for (const char* n :
             {"MenuServidor10", "MenuServidor9", "MenuServidor1", "MenuServidor2", "MenuServidor16", "MenuServidor18"})
            QTest::newRow(n) << QByteArray(n) << false;
    }

    void pointsButton() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, enabled);
        Rig rig;
        rig.engine.revealServices(true);
        rig.engine.selectService(rig.pos(entry.constData()));
        QCOMPARE(rig.engine.view().puntosEnabled, enabled);
    }

    void pointsDoNothingForTheMailService() {
        Rig rig;
        rig.engine.selectService(rig.pos("MenuServidor10"));
        QVERIFY(!rig.engine.view().puntosEnabled);
        QSignalSpy finished(&rig.engine, &SmsEngine::sendFinished);
        QVERIFY(!rig.engine.send(FieldsRequest(rig.fe, true)));
        QVERIFY(rig.engine.view().enviarEnabled);
        QVERIFY(!rig.engine.pointsOnly());
        QCOMPARE(rig.net.count(), 0);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<SendOutcome>().kind, SendOutcome::Kind::Refused);
    }

    void servidorElegidoIgnoresHiddenEntries() {
        const GatewayList gateways = AllGateways();
        Catalogue c(gateways);
        QCOMPARE(c.ServidorElegido(), -1);
        c.check(c.positionOf("MenuServidor9")); // hidden
        QCOMPARE(c.ServidorElegido(), -1);
        c.check(c.positionOf("MenuServidor4"));
        QCOMPARE(c.ServidorElegido(), c.positionOf("MenuServidor4"));
        QCOMPARE(c.checkedName(), QByteArray("MenuServidor4"));
    }

    void revealOffersServicesOnce() {
        Rig rig;
        rig.engine.revealServices(false);
        QCOMPARE(rig.engine.accountEditor().comboServer,
                 (QStringList{"MGM", "Samsung", "Marbella", "Noxtrum", "SMS.ac"}));
        rig.engine.revealServices(true);
        rig.engine.revealServices(true);
        QCOMPARE(rig.engine.accountEditor().comboServer,
                 (QStringList{"MGM", "Samsung", "Marbella", "Noxtrum", "SMS.ac", "Danet", "SMSya", "DanUP", "Quefuede",
                              "Universia", "WOWLG"}));
        for (const CatalogueEntry& e : rig.engine.catalogue().entries()) {
            if (e.kind == CatalogueEntry::Kind::Service)
                QVERIFY(e.visible);
        }
    }

    void longerMessageIsNotCut() {
        Rig rig;
        rig.engine.selectService(rig.pos("MenuServidor11"));
        QCOMPARE(rig.engine.view().maxLength, 60);
        rig.fe.message = QByteArray(120, 'a');
        rig.fe.recipient = "612345678";
        rig.engine.send(FieldsRequest(rig.fe));
        QCOMPARE(rig.fe.boxes.first().text, QByteArray("No puedes enviar tantos caracteres"));
    }

    void servicePages_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("MGM") << QByteArray("MenuServidor4") << QByteArray("http://www.mgm.sim:8780/");
        QTest::newRow("Marbella") << QByteArray("MenuServidor11")
                                  << QByteArray("http://www.marbella.sim:8780/free-sms.asp");
        QTest::newRow("WOWLG") << QByteArray("MenuServidor6") << QByteArray("http://www.wowlg.sim:8780/enjoy/main.jsp");
        QTest::newRow("SMSya") << QByteArray("MenuServidor1") << QByteArray("http://www.smsya.sim:8780/privado/");
        QTest::newRow("Samsung without account")
            << QByteArray("MenuServidor3") << QByteArray("http://www.samsung.sim:8780/esp/index.jsp");
    }

    void servicePages() {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, url);
        Rig rig;
        rig.engine.revealServices(true);
        rig.engine.selectService(rig.pos(entry.constData()));
        // A click on the service name opens this page.
        QCOMPARE(rig.engine.serviceUrl(), url);
    }

    void samsungPageLogsInWithAnAccount() {
        Rig rig;
        const int row = AccountRowOf(QStringLiteral("Samsung"));
        rig.engine.accounts().user(row, 1) = "pepe";
        rig.engine.accounts().password(row, 1) = "clave";
        rig.engine.selectService(rig.pos("MenuServidor3"));
        QCOMPARE(rig.engine.serviceUrl(),
                 QByteArray("http://www.samsung.sim:8780/login.jsp?url_root=http%3A%2F%2Fcomunidad.samsung.sim%2F"
                            "&PAGE_MENU1=main&goPage=http%3A%2F%2Fcomunidad.samsung.sim%2Findex.jsp&id=pepe"
                            "&password=clave&x=8&y=7"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
