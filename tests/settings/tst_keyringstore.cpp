// The keyring store against the real Secret Service of the private session keyringsession.sh starts: what it
// writes a person finds in the keyring under a readable label, it reads back what is there (also after the user
// name in the label changed), and a locked keyring is told apart from an entry that is not there.
#include "base/cp1252.h"
#include "gatewayrig.h"
#include "gateways/allgateways.h"
#include "keyringrig.h"
#include "settings/keyringstore.h"
#include "settings/profile.h"
#include "storewait.h"

#include <QTest>

using Result = PasswordStore::Result;

namespace {

int row(const char* service) {
    return AccountRowOf(QString::fromLatin1(service));
}

struct Rig {
    Profile profile{AllGateways().accountServices()};
    KeyringStore store{profile};

    explicit Rig(const QByteArray& folderId = "prueba-1") { profile.keyring.folderId = folderId; }

    StoreAnswer write(const PasswordSlot& slot, const QByteArray& password) {
        return waitForStore([&](PasswordStore::Reply r) { store.write(slot, password, r); });
    }
    StoreAnswer read(const PasswordSlot& slot) {
        return waitForStore([&](PasswordStore::Reply r) { store.read(slot, r); });
    }
    StoreAnswer remove(const PasswordSlot& slot) {
        return waitForStore([&](PasswordStore::Reply r) { store.remove(slot, r); });
    }
};

#define COMPARE_RESULT(answer, expected)                                                                               \
    do {                                                                                                               \
        const StoreAnswer a_ = (answer);                                                                               \
        QVERIFY(a_.answered);                                                                                          \
        QCOMPARE(resultName(a_.result), resultName(expected));                                                         \
    } while (false)

} // namespace

class TestKeyringStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(KeyringRig::secretServiceRunning(),
                 "no Secret Service on the session bus: run this test through tests/support/keyringsession.sh");
        QVERIFY(!KeyringRig::isLocked());
    }

    void roundTrip_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("plain") << QByteArray("demo");
        QTest::newRow("Windows-1252 letters") << W("contraseña ñandú €uro");
        QTest::newRow("blanks around") << QByteArray("  con blancos  ");
        QTest::newRow("looks enciphered") << QByteArray("|12|34|");
        QTest::newRow("long") << QByteArray(1000, 'x');
        QTest::newRow("undefined code points") << QByteArray("a\x81\x8D\x8F\x90\x9D"
                                                             "b");
    }
    void roundTrip() {
        QFETCH(QByteArray, password);
        Rig rig;
        const PasswordSlot slot = PasswordSlot::account(row("MGM"), 3);
        rig.profile.accounts.user(slot.row, slot.column) = W("usuario ñ");
        COMPARE_RESULT(rig.write(slot, password), Result::Ok);
        const StoreAnswer back = rig.read(slot);
        COMPARE_RESULT(back, Result::Ok);
        QCOMPARE(back.password, password);
        // What the keyring's own tools show: the password as typed, under a label a person recognises.
        const QString key = QStringLiteral("prueba-1/MGM/3");
        QCOMPARE(rig.store.entryKey(slot), key);
        bool found = false;
        QCOMPARE(QString::fromUtf8(KeyringRig::lookup(key, &found)), Cp1252::toUnicode(password));
        QVERIFY(found);
        QCOMPARE(KeyringRig::labels(key), QStringList{QStringLiteral("Tarvelo: MGM, cuenta 3 (usuario ñ)")});
        COMPARE_RESULT(rig.remove(slot), Result::Ok);
        QVERIFY(KeyringRig::labels(key).isEmpty());
    }

    void proxyEntry() {
        Rig rig;
        rig.profile.options.ProxyUser = "pepe";
        COMPARE_RESULT(rig.write(PasswordSlot::proxy(), "pc"), Result::Ok);
        QCOMPARE(KeyringRig::labels(QStringLiteral("prueba-1/Proxy")),
                 QStringList{QStringLiteral("Tarvelo: proxy (pepe)")});
        QCOMPARE(rig.read(PasswordSlot::proxy()).password, QByteArray("pc"));
        COMPARE_RESULT(rig.remove(PasswordSlot::proxy()), Result::Ok);
    }

    void missingEntry() {
        Rig rig;
        COMPARE_RESULT(rig.read(PasswordSlot::account(row("Danet"), 10)), Result::NotFound);
        // Removing what is not there is done.
        COMPARE_RESULT(rig.remove(PasswordSlot::account(row("Danet"), 10)), Result::Ok);
    }

    // The label names the user at the time of writing; the entry is still found after the name changed, and the
    // next write leaves one entry under the new label.
    void userNameChangedSinceWritten() {
        Rig rig;
        const PasswordSlot slot = PasswordSlot::account(row("Samsung"), 2);
        const QString key = rig.store.entryKey(slot);
        rig.profile.accounts.user(slot.row, slot.column) = "antes";
        COMPARE_RESULT(rig.write(slot, "primera"), Result::Ok);
        rig.profile.accounts.user(slot.row, slot.column) = "despues";
        const StoreAnswer back = rig.read(slot);
        COMPARE_RESULT(back, Result::Ok);
        QCOMPARE(back.password, QByteArray("primera"));
        COMPARE_RESULT(rig.write(slot, "segunda"), Result::Ok);
        QCOMPARE(KeyringRig::labels(key), QStringList{QStringLiteral("Tarvelo: Samsung, cuenta 2 (despues)")});
        QCOMPARE(rig.read(slot).password, QByteArray("segunda"));
        // Removing takes every label of the account with it.
        rig.profile.accounts.user(slot.row, slot.column) = "otro";
        COMPARE_RESULT(rig.remove(slot), Result::Ok);
        QVERIFY(KeyringRig::labels(key).isEmpty());
    }

    // Two data folders keep apart what they store for the same account.
    void foldersKeepApart() {
        Rig one("carpeta-a");
        Rig two("carpeta-b");
        const PasswordSlot slot = PasswordSlot::account(row("MGM"), 1);
        COMPARE_RESULT(one.write(slot, "de a"), Result::Ok);
        COMPARE_RESULT(two.write(slot, "de b"), Result::Ok);
        QCOMPARE(one.read(slot).password, QByteArray("de a"));
        QCOMPARE(two.read(slot).password, QByteArray("de b"));
        COMPARE_RESULT(one.remove(slot), Result::Ok);
        QCOMPARE(two.read(slot).password, QByteArray("de b"));
        COMPARE_RESULT(two.remove(slot), Result::Ok);
    }

    // A locked keyring that nobody unlocks (this session has no prompter): reading, writing and deleting say so,
    // and nothing changes in it.
    void lockedKeyring() {
        Rig rig;
        const PasswordSlot kept = PasswordSlot::account(row("MGM"), 1);
        const PasswordSlot other = PasswordSlot::account(row("MGM"), 2);
        COMPARE_RESULT(rig.write(kept, "guardada"), Result::Ok);
        QVERIFY(KeyringRig::lock());
        COMPARE_RESULT(rig.read(kept), Result::Locked);
        COMPARE_RESULT(rig.write(other, "nueva"), Result::Locked);
        COMPARE_RESULT(rig.remove(kept), Result::Locked);
        QVERIFY(KeyringRig::isLocked());
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(rig.read(kept).password, QByteArray("guardada"));
        COMPARE_RESULT(rig.read(other), Result::NotFound);
        COMPARE_RESULT(rig.remove(kept), Result::Ok);
    }

    void cleanup() {
        if (KeyringRig::isLocked())
            KeyringRig::unlock();
    }
};

QTEST_GUILESS_MAIN(TestKeyringStore)
#include "tst_keyringstore.moc"
