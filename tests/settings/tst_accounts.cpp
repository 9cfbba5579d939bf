#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gatewayrig.h"
#include "scriptedfrontend.h"

#include <QtTest>

class TestAccounts : public QObject {
    Q_OBJECT

    struct Rig {
        ScriptedFrontend fe;
        FakeNetwork net;
        SmsEngine engine{fe, AllGateways(), net.factory()};
        AccountEditor& ed = engine.accountEditor();
        Rig() {
            CountSignals(engine, fe);
            engine.selectServiceAtStart("MenuServidor4");
        }
        int row(const char* s) const { return AccountRowOf(QString::fromLatin1(s)); }
    };

private Q_SLOTS:
    void freshStart() {
        Rig rig;
        for (int r = 0; r < AccountRows(); ++r) {
            QCOMPARE(rig.engine.accounts().selected(r), 1);
            for (int c = 1; c < Accounts::kColumns; ++c)
                QVERIFY(rig.engine.accounts().user(r, c).isEmpty());
        }
        for (const QByteArray& caption : rig.ed.popupCaptions)
            QCOMPARE(caption, QByteArray("Sin configurar"));
        QVERIFY(rig.ed.configDropDown);
        QCOMPARE(rig.ed.serverInfo, W("Requiere móvil verdadero"));
    }

    void cuentaOutsideRangeSelectsOne_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("3") << QByteArray("3") << 3;
        QTest::newRow("10") << QByteArray("10") << 10;
        QTest::newRow("0") << QByteArray("0") << 1;
        QTest::newRow("11") << QByteArray("11") << 1;
        QTest::newRow("text") << QByteArray("dos") << 1;
    }

    void cuentaOutsideRangeSelectsOne() {
        QFETCH(QByteArray, stored);
        QFETCH(int, selected);
        Accounts a({QStringLiteral("MGM")});
        a.user(0, 0) = stored;
        QCOMPARE(a.selected(0), selected);
    }

    void altThreeWithMgm() {
        Rig rig;
        const int messageChangesBefore = rig.fe.messageChanges;
        rig.engine.accounts().user(rig.row("MGM"), 3) = "usuario3";
        rig.engine.accounts().password(rig.row("MGM"), 3) = "clave3";
        rig.engine.chooseAccount(2, true);
        QCOMPARE(rig.ed.popupChecked, 2);
        QCOMPARE(rig.ed.cuentaPos, 2);
        QCOMPARE(rig.ed.usuario, QByteArray("usuario3"));
        QCOMPARE(rig.engine.view().status, QByteArray("Cuenta (3) (usuario3) activada para el servidor MGM"));
        QCOMPARE(rig.engine.accounts().selected(rig.row("MGM")), 3);
        QCOMPARE(rig.engine.accounts().selectedUser(QStringLiteral("MGM")), QByteArray("usuario3"));
        QVERIFY(rig.fe.messageChanges > messageChangesBefore); // the counter and abbreviations follow
        QVERIFY(rig.engine.statusTimerActive());
        rig.engine.showIdleStatus();
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
    }

    void altWithoutAccountName() {
        Rig rig;
        rig.engine.chooseAccount(1, true);
        QCOMPARE(rig.engine.view().status, QByteArray("Cuenta (2) (Sin configurar) activada para el servidor MGM"));
    }

    void altWithTheMailServiceDoesNothing() {
        Rig rig;
        rig.engine.selectService(rig.engine.catalogue().positionOf("MenuServidor10"));
        QVERIFY(!rig.ed.configDropDown);
        const QByteArray before = rig.engine.view().status;
        rig.engine.chooseAccount(2, true);
        QCOMPARE(rig.engine.view().status, before);
        QCOMPARE(rig.engine.accounts().selected(rig.row("MGM")), 1);
    }

    void revealedSmsAcUsesItsRow() {
        Rig rig;
        rig.engine.revealServices(false);
        const int pos = int(rig.ed.comboServer.indexOf(QStringLiteral("SMS.ac")));
        rig.engine.editorServiceChosen(pos);
        QCOMPARE(rig.ed.row(), 5);
        QCOMPARE(rig.ed.serverInfo, W("5 SMS/día/móvil. Requiere móvil verdadero. Internacional"));
        rig.ed.usuario = "sms";
        rig.ed.contrasena = "ac";
        rig.engine.editorClosed();
        QCOMPARE(rig.engine.accounts().user(5, 1), QByteArray("sms"));
        QCOMPARE(rig.engine.accounts().selectedPassword(QStringLiteral("SMS.ac")), QByteArray("ac"));
    }

    void fieldsAreStoredUnderThePreviousService() {
        Rig rig;
        rig.engine.editorShown();
        rig.ed.usuario = "ana";            // typed, focus not yet left
        rig.engine.editorServiceChosen(1); // Samsung picked straight away
        QCOMPARE(rig.engine.accounts().user(rig.row("MGM"), 1), QByteArray("ana"));
        QVERIFY(rig.engine.accounts().user(rig.row("Samsung"), 1).isEmpty());
        QCOMPARE(rig.ed.row(), rig.row("Samsung"));
        QVERIFY(rig.ed.usuario.isEmpty());
    }

    void changingTheAccountInTheEditorSelectsItForSending() {
        Rig rig;
        rig.engine.editorShown();
        rig.engine.editorAccountChosen(3);
        QCOMPARE(rig.engine.accounts().selected(rig.row("MGM")), 4);
        QCOMPARE(rig.ed.popupChecked, 3);
    }

    void closingStoresAndRefreshesTheMenu() {
        Rig rig;
        rig.engine.selectService(rig.engine.catalogue().positionOf("MenuServidor3")); // Samsung
        rig.engine.editorShown();
        rig.engine.editorAccountChosen(1); // account 2
        rig.ed.usuario = "nuevo";
        rig.engine.editorClosed();
        QCOMPARE(rig.engine.accounts().user(rig.row("Samsung"), 2), QByteArray("nuevo"));
        QCOMPARE(rig.ed.popupCaptions[1], QByteArray("nuevo"));
        QCOMPARE(rig.ed.popupCaptions[0], QByteArray("Sin configurar"));
    }

    void serviceChangeMakesTheMenuFollow() {
        Rig rig;
        rig.engine.accounts().user(rig.row("Marbella"), 2) = "marb";
        rig.engine.accounts().setSelected(rig.row("Marbella"), 2);
        rig.engine.selectService(rig.engine.catalogue().positionOf("MenuServidor11"));
        QCOMPARE(rig.ed.popupCaptions[1], QByteArray("marb"));
        QCOMPARE(rig.ed.popupChecked, 1);
        QCOMPARE(rig.ed.comboServer.at(rig.ed.serverPos), QStringLiteral("Marbella"));
    }

    void registrationPages_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("MGM") << "MGM" << QByteArray("http://www.mgm.sim:8780/");
        QTest::newRow("Samsung over TLS")
            << "Samsung" << QByteArray("https://miembros.samsung.sim/esp/member/register_01.jsp?MEMBERGBN=");
        QTest::newRow("Noxtrum start page") << "Noxtrum" << QByteArray("http://www.noxtrum.sim:8780");
        QTest::newRow("SMS.ac empty") << "SMS.ac" << QByteArray();
        QTest::newRow("WOWLG member host")
            << "WOWLG" << QByteArray("http://miembros.wowlg.sim:8780/general/member_join.jsp");
    }

    void registrationPages() {
        QFETCH(QString, service);
        QFETCH(QByteArray, url);
        Rig rig;
        rig.engine.revealServices(true);
        rig.engine.editorServiceChosen(int(rig.ed.comboServer.indexOf(service)));
        // "Web para registrarse" opens this page (an empty one for a service without a registration page).
        QCOMPARE(rig.engine.registrationUrl(), url);
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
