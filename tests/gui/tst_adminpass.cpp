#include "base/cp1252.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/shell/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// The window over its own password state, with the error boxes and the input box answered by the test.
struct Rig {
    Protection protection;
    std::unique_ptr<TfrmAdminPass> dlg;

    explicit Rig(const QByteArray& password = NoPasswordKey()) {
        Dialogs::setScripted(true);
        protection.ProgramPassword = password;
        dlg = std::make_unique<TfrmAdminPass>(protection);
    }
    ~Rig() { Dialogs::setScripted(false); }

    // What the next input box returns; "<cancel>" cancels it.
    void answer(const QString& text) {
        Dialogs::setNextAnswer(text == QLatin1String("<cancel>") ? QVariant() : QVariant(text));
    }
    // The error boxes shown so far (caption "Error", error icon).
    QStringList errors() const {
        QStringList texts;
        for (const Dialogs::Shown& box : Dialogs::shown()) {
            if (box.kind != QLatin1String("message"))
                continue;
            if (box.caption != QLatin1String("Error") || box.icon != Dialogs::Icon::Error)
                return {QStringLiteral("unexpected box: ") + box.text};
            texts << box.text;
        }
        return texts;
    }
    // How often the current password was asked for, always with its caption, prompt and a masked field.
    int asked() const {
        int count = 0;
        for (const Dialogs::Shown& box : Dialogs::shown()) {
            if (box.kind != QLatin1String("input"))
                continue;
            if (box.caption != QStringLiteral("Contraseña") ||
                box.text != QStringLiteral("Introduzca su contraseña para realizar la acción solicitada") ||
                !box.hidden)
                return -1;
            ++count;
        }
        return count;
    }

    template <typename T> T* find(const char* name) const {
        T* w = dlg->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QRadioButton* sinPass() const { return find<QRadioButton>("RdbSinPass"); }
    QRadioButton* conPass() const { return find<QRadioButton>("RdbConPass"); }
    QFrame* panel() const { return find<QFrame>("Panel1"); }
    QLineEdit* pass() const { return find<QLineEdit>("txtPass"); }
    QLineEdit* confirm() const { return find<QLineEdit>("txtConfirmaPass"); }

    void show() {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    }
    bool panelShown() const { return !panel()->isHidden(); }
    int heightHidden() const { return panel()->y(); }
    int heightShown() const { return panel()->y() + panel()->height() + 10; }
};

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// keyClicks only takes ASCII.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

const QString tooShort = QStringLiteral("La contraseña debe tener 4 ó más caracteres");
const QString mismatch = QStringLiteral("Las contraseñas no coinciden");
const QString invalid = QStringLiteral("La contraseña no es válida");

} // namespace

class TestAdminPass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captions() {
        Rig rig;
        QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Contraseña"));
        QCOMPARE(rig.sinPass()->text(), QStringLiteral("Sin contraseña"));
        QCOMPARE(rig.conPass()->text(), QStringLiteral("Con contraseña"));
        QCOMPARE(rig.find<QCheckBox>("CheckEncript")->text(), QStringLiteral("Encriptar contraseñas"));
        QCOMPARE(rig.find<QCheckBox>("CheckAgEncript")->text(), QStringLiteral("Encriptar agenda"));
        QCOMPARE(rig.find<QCheckBox>("CheckLogEncript")->text(), QStringLiteral("Encriptar log de envíos"));
        QCOMPARE(rig.find<QPushButton>("BtnAceptar")->text(), QStringLiteral("Aceptar"));
        QCOMPARE(rig.find<QPushButton>("Button2")->text(), QStringLiteral("Cancelar"));
        QStringList labels;
        for (QLabel* l : rig.panel()->findChildren<QLabel*>())
            labels.append(l->text());
        labels.sort();
        QCOMPARE(labels,
                 QStringList({QStringLiteral("Confirma la contraseña"), QStringLiteral("Escribe tu contraseña")}));
        for (QCheckBox* box : rig.dlg->findChildren<QCheckBox*>())
            QVERIFY2(!(box->focusPolicy() & Qt::TabFocus), qPrintable(box->objectName()));
    }

    // Every caption fits its control, with the panel open.
    void nothingClipped() {
        Rig rig;
        rig.show();
        click(rig.conPass());
        QVERIFY(rig.panelShown());
        for (QLabel* label : rig.dlg->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        for (QAbstractButton* b : rig.dlg->findChildren<QAbstractButton*>()) {
            // A push button's size hint has a style minimum wider than its text needs.
            const int needed = qobject_cast<QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(b->text()) + 6
                                                             : b->sizeHint().width();
            QVERIFY2(needed <= b->width(), qPrintable(b->objectName()));
            QVERIFY2(b->geometry().right() < b->parentWidget()->width(), qPrintable(b->objectName()));
        }
        QVERIFY(rig.panel()->geometry().bottom() < rig.dlg->height());
    }

    void openingFollowsThePassword_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("conPass");
        QTest::newRow("no password") << NoPasswordKey() << false;
        QTest::newRow("password set") << QByteArray("secreto") << true;
    }

    void openingFollowsThePassword() {
        QFETCH(QByteArray, password);
        QFETCH(bool, conPass);
        Rig rig(password);
        rig.show();
        QCOMPARE(rig.conPass()->isChecked(), conPass);
        QCOMPARE(rig.sinPass()->isChecked(), !conPass);
        QVERIFY(!rig.panelShown());
        QCOMPARE(rig.dlg->height(), rig.heightHidden());
        QCOMPARE(rig.asked(), 0);
        QCOMPARE(rig.protection.ProgramPassword, password);
    }

    void encryptionFollowsTheFlagOnEveryShow() {
        Rig rig;
        auto* check = rig.find<QCheckBox>("CheckEncript");
        for (const bool on : {true, false, true}) {
            rig.protection.PasswordsEncrypted = on;
            rig.show();
            QCOMPARE(check->isChecked(), on);
            rig.dlg->hide();
        }
    }

    void checkEncriptSetsTheFlag() {
        Rig rig;
        rig.protection.PasswordsEncrypted = true;
        rig.show();
        auto* check = rig.find<QCheckBox>("CheckEncript");
        click(check);
        QVERIFY(!check->isChecked());
        QVERIFY(!rig.protection.PasswordsEncrypted);
        click(check);
        QVERIFY(rig.protection.PasswordsEncrypted);
    }

    // The other two options only hold their state for the writers of the address book and the log; the address
    // book's is the profile's choice, shown again each time the window opens.
    void fileOptionsHoldTheirState() {
        Rig rig;
        bool encryptAgenda = true;
        rig.dlg->setAgendaChoice(&encryptAgenda);
        rig.show();
        rig.dlg->setEncryptLog(false);
        QVERIFY(rig.dlg->encryptAgenda());
        QVERIFY(!rig.dlg->encryptLog());
        click(rig.find<QCheckBox>("CheckAgEncript"));
        click(rig.find<QCheckBox>("CheckLogEncript"));
        QVERIFY(!encryptAgenda);
        QVERIFY(!rig.dlg->encryptAgenda());
        QVERIFY(rig.dlg->encryptLog());
        rig.dlg->hide();
        encryptAgenda = true; // the start-up load found an enciphered book
        rig.show();
        QVERIFY(rig.dlg->encryptAgenda());
        QVERIFY(rig.dlg->encryptLog());
        QCOMPARE(rig.protection.ProgramPassword, NoPasswordKey());
    }

    void conPassOpensThePanelOnlyWithoutPassword() {
        Rig rig;
        rig.show();
        click(rig.conPass());
        QVERIFY(rig.panelShown());
        QCOMPARE(rig.dlg->height(), rig.heightShown());
        click(rig.sinPass());
        QVERIFY(!rig.panelShown());
        QCOMPARE(rig.dlg->height(), rig.heightHidden());
        QCOMPARE(rig.asked(), 0);

        Rig set("secreto");
        set.show();
        click(set.conPass());
        QVERIFY(!set.panelShown());
        QCOMPARE(set.dlg->height(), set.heightHidden());
    }

    void newPassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("password");
        const QByteArray none = NoPasswordKey();
        QTest::newRow("3 characters") << "abc"
                                      << "abc" << tooShort << none;
        QTest::newRow("4 characters") << "abcd"
                                      << "abcd" << QString() << QByteArray("abcd");
        QTest::newRow("empty") << ""
                               << "" << tooShort << none;
        QTest::newRow("mismatch") << "abcd"
                                  << "abce" << mismatch << none;
        QTest::newRow("mismatch, too short") << "abc"
                                             << "abcd" << mismatch << none;
        QTest::newRow("letter case counts") << "Clave"
                                            << "clave" << mismatch << none;
        QTest::newRow("accented") << QStringLiteral("contraseña") << QStringLiteral("contraseña") << QString()
                                  << W("contraseña");
    }

    void newPassword() {
        QFETCH(QString, typed);
        QFETCH(QString, confirmed);
        QFETCH(QString, error);
        QFETCH(QByteArray, password);
        Rig rig;
        rig.show();
        click(rig.conPass());
        type(rig.pass(), typed);
        type(rig.confirm(), confirmed);
        click(rig.find<QPushButton>("BtnAceptar"));
        QCOMPARE(rig.errors(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(rig.protection.ProgramPassword, password);
        // Accepted closes the window; refused leaves the panel open for another try.
        QCOMPARE(rig.dlg->isVisible(), !error.isEmpty());
        if (error.isEmpty()) {
            QCOMPARE(rig.dlg->result(), int(QDialog::Accepted));
            rig.show();
            QVERIFY(rig.conPass()->isChecked());
            QVERIFY(!rig.panelShown());
        } else {
            QVERIFY(rig.panelShown());
        }
    }

    void seventeenCharactersAtMost() {
        Rig rig;
        rig.show();
        click(rig.conPass());
        const QString longText = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        type(rig.pass(), longText);
        type(rig.confirm(), longText);
        QCOMPARE(rig.pass()->text(), longText.left(17));
        QCOMPARE(rig.confirm()->text(), longText.left(17));
        QCOMPARE(rig.pass()->echoMode(), QLineEdit::Password);
        QCOMPARE(rig.confirm()->echoMode(), QLineEdit::Password);
        click(rig.find<QPushButton>("BtnAceptar"));
        QVERIFY(rig.errors().isEmpty());
        QCOMPARE(rig.protection.ProgramPassword, QByteArray("abcdefghijklmnopq"));
    }

    // A password only the older check vouches for: one line says that setting it again gives the stronger check;
    // setting it again here makes it one the verifier will check, and the line goes.
    void olderCheckSaysSo() {
        Rig rig("secreto");
        rig.protection.VersionRead = 2;
        rig.protection.VerifierTrusted = false;
        rig.show();
        QLabel* line = rig.find<QLabel>("LblComprobacion");
        QVERIFY(line->isVisible());
        QVERIFY(line->text().contains(QStringLiteral("establécela de nuevo")));
        QVERIFY(rig.panel()->y() >= line->geometry().bottom());
        QCOMPARE(rig.dlg->height(), rig.heightHidden());
        // The whole line shows: it fits its label.
        QVERIFY(line->heightForWidth(line->width()) <= line->height());

        rig.answer(QStringLiteral("secreto"));
        click(rig.sinPass());
        click(rig.conPass());
        type(rig.pass(), QStringLiteral("secreto"));
        type(rig.confirm(), QStringLiteral("secreto"));
        click(rig.find<QPushButton>("BtnAceptar"));
        QVERIFY(!OlderCheckOnly(rig.protection));
        rig.show();
        QVERIFY(!line->isVisible());

        Rig checked("secreto");
        checked.protection.VersionRead = 2; // the verifier vouched for it
        checked.show();
        QVERIFY(!checked.find<QLabel>("LblComprobacion")->isVisible());
    }

    void cancelarChangesNothing() {
        Rig rig;
        rig.show();
        click(rig.conPass());
        type(rig.pass(), QStringLiteral("abcd"));
        type(rig.confirm(), QStringLiteral("abcd"));
        click(rig.find<QPushButton>("Button2"));
        QVERIFY(!rig.dlg->isVisible());
        QCOMPARE(rig.protection.ProgramPassword, NoPasswordKey());
        QVERIFY(rig.errors().isEmpty());
    }

    void removePassword_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("removed");
        QTest::newRow("right") << "secreto" << QString() << true;
        QTest::newRow("wrong") << "secret" << invalid << false;
        QTest::newRow("other letter case") << "SECRETO" << invalid << false;
        QTest::newRow("empty") << "" << QString() << false;
        QTest::newRow("cancelled") << "<cancel>" << QString() << false;
    }

    void removePassword() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(bool, removed);
        Rig rig("secreto");
        rig.answer(answer);
        rig.show();
        click(rig.sinPass());
        QCOMPARE(rig.asked(), 1);
        QCOMPARE(rig.errors(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(rig.protection.ProgramPassword, removed ? NoPasswordKey() : QByteArray("secreto"));
        QCOMPARE(rig.sinPass()->isChecked(), removed);
        QCOMPARE(rig.conPass()->isChecked(), !removed);
        QVERIFY(!rig.panelShown());
        QCOMPARE(rig.dlg->height(), rig.heightHidden());
        QVERIFY(rig.dlg->isVisible());
        if (!removed)
            QVERIFY(rig.conPass()->hasFocus());
    }

    // Once removed, a new password can be set in the same session.
    void removeThenSetAnother() {
        Rig rig("secreto");
        rig.answer(QStringLiteral("secreto"));
        rig.show();
        click(rig.sinPass());
        QCOMPARE(rig.protection.ProgramPassword, NoPasswordKey());
        click(rig.conPass());
        QVERIFY(rig.panelShown());
        type(rig.pass(), QStringLiteral("nueva"));
        type(rig.confirm(), QStringLiteral("nueva"));
        click(rig.find<QPushButton>("BtnAceptar"));
        QCOMPARE(rig.protection.ProgramPassword, QByteArray("nueva"));
        QCOMPARE(rig.asked(), 1);
    }

    // Coming back from another window re-reads the state; coming back from the window's own error box does not,
    // so the panel the user is typing in stays open.
    void activation() {
        Rig rig;
        rig.dlg->setWindowModality(Qt::ApplicationModal); // as when the main window opens it
        rig.show();
        rig.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
        click(rig.conPass());
        QVERIFY(rig.panelShown());

        // The error box really opens this once; the test waits until it has the focus and closes it.
        Dialogs::setScripted(false);
        bool boxActive = false;
        QString boxText;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            watch.stop();
            box->activateWindow();
            // QWindow::isActive counts a transient child as active, so wait for the focus itself.
            boxActive = QTest::qWaitFor([box] { return QGuiApplication::focusWindow() == box->windowHandle(); });
            boxText = box->text();
            box->close();
        });
        watch.start();
        type(rig.pass(), QStringLiteral("abcd"));
        click(rig.find<QPushButton>("BtnAceptar"));
        Dialogs::setScripted(true);
        QVERIFY(boxActive);
        QCOMPARE(boxText, QStringLiteral("Las contraseñas no coinciden"));
        rig.dlg->activateWindow();
        QVERIFY(QTest::qWaitFor([&rig] { return QGuiApplication::focusWindow() == rig.dlg->windowHandle(); }));
        QVERIFY(rig.panelShown());
        QVERIFY(rig.conPass()->isChecked());

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        rig.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
        QVERIFY(rig.sinPass()->isChecked());
        QVERIFY(!rig.panelShown());
        QCOMPARE(rig.dlg->height(), rig.heightHidden());
    }
};

QTEST_MAIN(TestAdminPass)
#include "tst_adminpass.moc"
