// "Guardar las contraseñas en el llavero del escritorio" in "Contraseña/Encriptación", driven offscreen on the
// main window, against the real Secret Service of the private session keyringsession.sh starts.
#include "engine/passwordkeeper.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/shell/dialogs.h"
#include "keyringdata.h"
#include "keyringrig.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"

#include <QCheckBox>
#include <QtTest>

#include <memory>

namespace {

struct Rig {
    TempDataDir dir;
    std::unique_ptr<TestWindow> window;

    Rig() {
        Dialogs::setScripted(true);
        writeFile(settings(), KeyringData::config());
        open();
    }
    ~Rig() {
        window.reset();
        Dialogs::setScripted(false);
    }
    QString settings() const { return dir.file(QStringLiteral("config.ini")); }
    void open() { window = std::make_unique<TestWindow>(dir.path()); }
    // The program ends (its exit save) and starts again.
    void restart() {
        window.reset();
        open();
    }
    TfrmAdminPass* admin() const { return window->adminPass(); }
    QCheckBox* box() const { return admin()->findChild<QCheckBox*>(QStringLiteral("CheckLlavero")); }

    // Shows the window and clicks the box; true once the move ended (the box is enabled again).
    bool click() {
        admin()->show();
        if (!QTest::qWaitForWindowExposed(admin()))
            return false;
        QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, QPoint(6, box()->height() / 2));
        // The window does not wait for the keyring: the box is disabled while the passwords move.
        const bool waited = !box()->isEnabled();
        return QTest::qWaitFor([this] { return box()->isEnabled(); }, 60000) && waited;
    }
};

} // namespace

class TestKeyringWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(KeyringRig::secretServiceRunning(),
                 "no Secret Service on the session bus: run this test through tests/support/keyringsession.sh");
    }

    void cleanup() {
        if (KeyringRig::isLocked())
            QVERIFY(KeyringRig::unlock());
        for (const QString& key : KeyringRig::allKeys())
            KeyringRig::clear(key);
    }

    void tickAndUntick() {
        Rig rig;
        QVERIFY(rig.box());
        QVERIFY(rig.box()->isEnabled());
        QVERIFY(!rig.box()->isChecked());
        QVERIFY(!(rig.box()->focusPolicy() & Qt::TabFocus));

        QVERIFY(rig.click());
        QVERIFY(rig.box()->isChecked());
        QVERIFY(Dialogs::shown().isEmpty());
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.settings())));
        QCOMPARE(KeyringData::locate(rig.dir.path()).inKeyring, KeyringData::passwords().size());

        // The exit save keeps them out of the data folder, and the next start shows the box ticked.
        rig.restart();
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.settings())));
        QVERIFY(KeyringData::holdsNoPassword(readFile(rig.dir.file(QStringLiteral("ConfigBackup.ini")))));
        rig.admin()->show();
        QVERIFY(rig.box()->isChecked());

        QVERIFY(rig.click());
        QVERIFY(!rig.box()->isChecked());
        QVERIFY(Dialogs::shown().isEmpty());
        const KeyringData::Whereabouts w = KeyringData::locate(rig.dir.path());
        QCOMPARE(w.lost, QStringList());
        QCOMPARE(w.inFile, KeyringData::passwords().size());
        QCOMPARE(KeyringRig::allKeys(), QStringList());
    }

    // A locked keyring that stays locked: said once, the box unticked, nothing moved.
    void lockedKeyring() {
        Rig rig;
        const QByteArray before = readFile(rig.settings());
        QVERIFY(KeyringRig::lock());
        QVERIFY(rig.click());
        QVERIFY(!rig.box()->isChecked());
        const QList<Dialogs::Shown> shown = Dialogs::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().icon, Dialogs::Icon::Warning);
        QCOMPARE(shown.first().text, QStringLiteral("El llavero del escritorio está bloqueado y no se ha desbloqueado. "
                                                    "Las contraseñas siguen en config.ini."));
        QCOMPARE(readFile(rig.settings()), before);
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(KeyringRig::allKeys(), QStringList());
    }
};

QTEST_MAIN(TestKeyringWindow)
#include "tst_keyringwindow.moc"
