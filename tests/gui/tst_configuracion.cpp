#include "base/cp1252.h"
#include "editor/abbreviations.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gatewayrig.h"
#include "gui/settings/pageproxy.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/shell/dialogs.h"
#include "scriptedfrontend.h"
#include "settings/settingsfile.h"
#include "settings/systemproxy.h"
#include "testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The engine with MGM as the service in use, and the window over it.
struct Rig {
    ScriptedFrontend fe;
    FakeNetwork net;
    SmsEngine engine{fe, AllGateways(), net.factory()};
    std::unique_ptr<TFrmConfiguracion> dlg;

    Rig() {
        engine.selectServiceAtStart("MenuServidor4");
        dlg = std::make_unique<TFrmConfiguracion>(engine);
    }

    template <typename T> T* find(const char* name) const {
        T* w = dlg->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(name); }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QListWidget* list() const { return find<QListWidget>("ListAbr"); }

    void add(const QString& word, const QString& abbreviation) {
        edit("TxtSinAbreviar")->setText(word);
        edit("TxtAbreviada")->setText(abbreviation);
        button("BotonAnadir")->click();
    }

    // The abbreviation menu with its file dialog answered by path (empty: cancelled); the error boxes are collected.
    QStringList errors;
    void load(const QString& path) { useMenu("MenuCargarAbr", QStringLiteral("open"), path); }
    void save(const QString& path) { useMenu("MenuGuardarAbr", QStringLiteral("save"), path); }
    void useMenu(const char* action, const QString& kind, const QString& path) {
        Dialogs::clearShown();
        Dialogs::setNextAnswer(path.isEmpty() ? QVariant() : QVariant(path));
        find<QAction>(action)->trigger();
        const QList<Dialogs::Shown> shown = Dialogs::shown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().kind, kind);
        QCOMPARE(shown.first().text, QStringLiteral("Archivos de abreviaturas (*.ini)"));
        for (const Dialogs::Shown& box : shown.mid(1)) {
            QCOMPARE(box.kind, QStringLiteral("message"));
            QCOMPARE(box.caption, QStringLiteral("Tarvelo"));
            QCOMPARE(box.icon, Dialogs::Icon::Error);
            errors << box.text;
        }
    }
    // The profile's list, which the page edits in place.
    QStringList stored() const {
        QStringList lines;
        for (const QByteArray& line : engine.profile().abbreviationLines)
            lines << Cp1252::toUnicode(line);
        return lines;
    }

    void show() {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    }
    static int row(const char* service) { return AccountRowOf(QString::fromLatin1(service)); }
};

QColor centreColour(QWidget* w) {
    return w->grab().toImage().pixelColor(w->rect().center());
}

void wheelDown(QWidget* w) {
    const QPointF centre = QRectF(w->rect()).center();
    QWheelEvent event(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Types any text, as keyClicks only takes ASCII.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qunsetenv("http_proxy"); }
    // No dialog is shown: each takes the answer the test prepared.
    void init() { Dialogs::setScripted(true); }
    void cleanup() { Dialogs::setScripted(false); }

    void tabs() {
        Rig rig;
        auto* tabs = rig.find<QTabWidget>("Tabs");
        const QStringList names{"Frases", "Abreviaturas", "Registros", "Colores", "Proxy", "Sonidos"};
        const QStringList captions{"Frases", "Abreviaturas", "Registros", "Colores", "Proxy", "Al enviar..."};
        const QStringList classes{"PageFrases",  "PageAbreviaturas", "PageRegistros",
                                  "PageColores", "PageProxy",        "PageSonidos"};
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names.at(i));
            QCOMPARE(tabs->tabText(i), captions.at(i));
            QCOMPARE(QString::fromLatin1(tabs->widget(i)->metaObject()->className()), classes.at(i));
        }
        QCOMPARE(tabs->currentIndex(), int(TFrmConfiguracion::PageRegistros));
        QCOMPARE(rig.dlg->windowTitle(), QString::fromUtf8("Configuración"));
        QCOMPARE(rig.dlg->size(), QSize(345, 183));
    }

    void captions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char* name, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
        };
        row("BotonAnadir", "Añadir");
        row("BotonModificar", "Reemplazar");
        row("BotonBorrar", "Borrar");
        row("CheckSensible", "Sensible a mayúsculas");
        row("Label19", "Web para registrarse");
        row("BotonRestablecer", "Restablecer colores por defecto");
        row("BtnAutoProxy", "Usar configuración del sistema");
        row("CheckSonidoEnviado", "Reproducir sonido si el SMS se envía con éxito");
        row("BotonExaminarSonidoEnviado", "...");
        row("CheckSonidoNoEnviado", "Reproducir sonido si el SMS NO se envía con éxito");
        row("BotonExaminarSonidoNoEnviado", "...");
        row("CheckFrente", "Traer programa al frente");
    }

    void captions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Rig rig;
        auto* w = rig.dlg->findChild<QWidget*>(name);
        QVERIFY(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), caption);
        else
            QCOMPARE(qobject_cast<QLabel*>(w)->text(), caption);
    }

    // Every caption fits the pixel geometry with the window's font, and the six tabs fit without scrolling.
    void nothingClipped() {
        Rig rig;
        rig.show();
        for (QLabel* label : rig.dlg->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
            QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(label->objectName()));
        }
        for (QCheckBox* box : rig.dlg->findChildren<QCheckBox*>())
            QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->objectName()));
        for (QPushButton* b : rig.dlg->findChildren<QPushButton*>())
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 6 <= b->width(), qPrintable(b->objectName()));
        QTabBar* bar = rig.find<QTabWidget>("Tabs")->tabBar();
        QVERIFY(bar->tabRect(bar->count() - 1).right() < bar->width());
        QCOMPARE(bar->tabRect(0).left(), 0);
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY(bar->fontMetrics().horizontalAdvance(bar->tabText(i)) <= bar->tabRect(i).width());
        QCOMPARE(rig.find<QLabel>("Label19")->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(rig.find<QLabel>("Label19")->font().underline());
        QVERIFY(rig.find<QLabel>("ServerInfo")->wordWrap());
    }

    void freshStartShowsMgmAccountOne() {
        Rig rig;
        rig.show();
        auto* server = rig.combo("ComboServer");
        QCOMPARE(server->count(), 4);
        QCOMPARE(server->itemText(0), QStringLiteral("MGM"));
        QCOMPARE(server->itemText(3), QStringLiteral("Noxtrum"));
        QCOMPARE(server->currentText(), QStringLiteral("MGM"));
        QCOMPARE(rig.combo("ComboCuenta")->count(), 10);
        QCOMPARE(rig.combo("ComboCuenta")->currentText(), QStringLiteral("1"));
        QCOMPARE(rig.combo("ComboCuenta")->itemText(9), QStringLiteral("10"));
        QVERIFY(rig.edit("TxtUsuario")->text().isEmpty());
        QVERIFY(rig.edit("TxtContrasena")->text().isEmpty());
        QCOMPARE(rig.find<QLabel>("ServerInfo")->text(), QString::fromUtf8("Requiere móvil verdadero"));
    }

    void passwordFieldsMask_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("account") << "TxtContrasena";
        QTest::newRow("proxy") << "TxtProxyPass";
    }

    void passwordFieldsMask() {
        QFETCH(QString, name);
        Rig rig;
        rig.show();
        auto* edit = rig.dlg->findChild<QLineEdit*>(name);
        QTest::keyClicks(edit, QStringLiteral("clave"));
        QCOMPARE(edit->text(), QStringLiteral("clave"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->displayText(), QStringLiteral("*****"));
    }

    // The typed fields belong to the service and account shown when they were typed, even when the combo box
    // changes without the focus ever leaving the field.
    void typedFieldsStayWithThePreviousService_data() {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("setCurrentIndex") << false;
        QTest::newRow("mouse wheel") << true;
    }

    void typedFieldsStayWithThePreviousService() {
        QFETCH(bool, wheel);
        Rig rig;
        rig.show();
        QTest::keyClicks(rig.edit("TxtUsuario"), QStringLiteral("pepe"));
        QTest::keyClicks(rig.edit("TxtContrasena"), QStringLiteral("clave"));
        auto* server = rig.combo("ComboServer");
        if (wheel)
            wheelDown(server);
        else
            server->setCurrentIndex(1);
        QCOMPARE(server->currentText(), QStringLiteral("Samsung"));

        const int mgm = Rig::row("MGM");
        QCOMPARE(rig.engine.accounts().user(mgm, 1), QByteArray("pepe"));
        QCOMPARE(rig.engine.accounts().password(mgm, 1), QByteArray("clave"));
        QVERIFY(rig.engine.accounts().user(Rig::row("Samsung"), 1).isEmpty());
        QVERIFY(rig.edit("TxtUsuario")->text().isEmpty());
        QVERIFY(rig.find<QLabel>("ServerInfo")->text().startsWith(QStringLiteral("1 pto al d")));

        server->setCurrentIndex(0);
        QCOMPARE(rig.edit("TxtUsuario")->text(), QStringLiteral("pepe"));
        QCOMPARE(rig.edit("TxtContrasena")->text(), QStringLiteral("clave"));
    }

    void leavingAFieldStoresIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("user");
        QTest::newRow("user") << "TxtUsuario" << true;
        QTest::newRow("password") << "TxtContrasena" << false;
    }

    void leavingAFieldStoresIt() {
        QFETCH(QString, name);
        QFETCH(bool, user);
        Rig rig;
        rig.show();
        rig.combo("ComboServer")->setCurrentIndex(2); // Marbella
        rig.combo("ComboCuenta")->setCurrentIndex(3);
        auto* edit = rig.dlg->findChild<QLineEdit*>(name);
        type(edit, QString::fromUtf8("año"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        const int r = Rig::row("Marbella");
        Accounts& a = rig.engine.accounts();
        QCOMPARE(user ? a.user(r, 4) : a.password(r, 4), W("año"));
        QCOMPARE(user ? a.user(r, 0) : a.password(r, 0), QByteArray("4"));
    }

    void comboCuentaSelectsTheAccount() {
        Rig rig;
        rig.show();
        const int mgm = Rig::row("MGM");
        rig.engine.accounts().user(mgm, 3) = "tres";
        rig.engine.accounts().password(mgm, 3) = "clave3";
        rig.combo("ComboCuenta")->setCurrentIndex(2);
        QCOMPARE(rig.edit("TxtUsuario")->text(), QStringLiteral("tres"));
        QCOMPARE(rig.edit("TxtContrasena")->text(), QStringLiteral("clave3"));
        QCOMPARE(rig.engine.accounts().selected(mgm), 3);
        QCOMPARE(rig.engine.accountEditor().popupChecked, 2);
        QCOMPARE(rig.engine.accounts().selectedUser(QStringLiteral("MGM")), QByteArray("tres"));
    }

    void revealedSmsAcIsOffered() {
        Rig rig;
        rig.show();
        rig.engine.revealServices(false);
        rig.dlg->refreshFromModel();
        auto* server = rig.combo("ComboServer");
        const int pos = server->findText(QStringLiteral("SMS.ac"));
        QCOMPARE(pos, 4);
        QCOMPARE(server->currentText(), QStringLiteral("MGM"));
        server->setCurrentIndex(pos);
        QCOMPARE(rig.find<QLabel>("ServerInfo")->text(),
                 QString::fromUtf8("5 SMS/día/móvil. Requiere móvil verdadero. Internacional"));
        QTest::keyClicks(rig.edit("TxtUsuario"), QStringLiteral("ac"));
        rig.dlg->reject();
        QCOMPARE(rig.engine.accounts().user(Rig::row("SMS.ac"), 1), QByteArray("ac"));
    }

    void proxyFieldsReachTheOptions() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageProxy);
        QTest::keyClicks(rig.combo("ComboHost"), QStringLiteral("proxy.local"));
        QTest::keyClicks(rig.combo("ComboPort"), QStringLiteral("3128"));
        QTest::keyClicks(rig.edit("TxtProxyLogin"), QStringLiteral("yo"));
        QTest::keyClicks(rig.edit("TxtProxyPass"), QStringLiteral("pw"));
        const Options& o = rig.engine.options();
        QCOMPARE(o.ProxyHost, QByteArray("proxy.local"));
        QCOMPARE(o.ProxyPort, QByteArray("3128"));
        QCOMPARE(o.ProxyUser, QByteArray("yo"));
        QCOMPARE(o.ProxyPass, QByteArray("pw"));

        rig.engine.options().ProxyHost = "otro";
        rig.dlg->refreshFromModel();
        QCOMPARE(rig.combo("ComboHost")->currentText(), QStringLiteral("otro"));
        QCOMPARE(rig.engine.options().ProxyPort, QByteArray("3128"));
    }

    void systemProxyButton_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("kioslaverc");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("on");
        QTest::newRow("url") << QByteArray("http://u:p@cache.lan:3128/") << QByteArray() << "cache.lan"
                             << "3128" << true;
        QTest::newRow("bad port") << QByteArray("cache.lan:abc") << QByteArray() << ""
                                  << "" << false;
        QTest::newRow("kde") << QByteArray()
                             << QByteArray("[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.lan 8080\n")
                             << "kde.lan"
                             << "8080" << true;
        QTest::newRow("unset") << QByteArray() << QByteArray() << ""
                               << "" << false;
    }

    void systemProxyButton() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, kioslaverc);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, on);
        Rig rig;
        rig.engine.options().ProxyHost = "viejo";
        rig.engine.options().ProxyPort = "1";
        rig.engine.options().ProxyUser = "yo";
        rig.engine.options().UsarProxy = !on;
        rig.dlg->refreshFromModel();
        QSignalSpy spy(rig.dlg.get(), &TFrmConfiguracion::useProxyChanged);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config")));
        if (!kioslaverc.isEmpty())
            QVERIFY(writeFile(home.filePath(QStringLiteral(".config/kioslaverc")), kioslaverc));
        rig.dlg->proxyPage()->readSystemProxy = [&] {
            QProcessEnvironment env;
            env.insert(QStringLiteral("HTTP_PROXY"), QString::fromLatin1(value));
            return ReadSystemProxy(env, home.path(), CommandRunner());
        };
        rig.button("BtnAutoProxy")->click();
        QCOMPARE(rig.combo("ComboHost")->currentText(), host);
        QCOMPARE(rig.combo("ComboPort")->currentText(), port);
        QCOMPARE(rig.engine.options().ProxyHost, host.toLatin1());
        QCOMPARE(rig.engine.options().ProxyPort, port.toLatin1());
        QCOMPARE(rig.engine.options().UsarProxy, on);
        QCOMPARE(rig.edit("TxtProxyLogin")->text(), QStringLiteral("yo"));
        QCOMPARE(spy.count(), 1);
    }

    // Closing by any way stores a name typed into the field and shows it in the account menu.
    void closingStoresTheAccount_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("close box") << 0;
        QTest::newRow("reject") << 1;
        QTest::newRow("escape") << 2;
    }

    void closingStoresTheAccount() {
        QFETCH(int, how);
        Rig rig;
        rig.show();
        QSignalSpy closed(rig.dlg.get(), &TFrmConfiguracion::closed);
        QSignalSpy abbreviations(rig.dlg.get(), &TFrmConfiguracion::abbreviationsChanged);
        rig.combo("ComboCuenta")->setCurrentIndex(1);
        rig.find<QTabWidget>("Tabs")->setFocus();
        QTest::keyClicks(rig.edit("TxtUsuario"), QStringLiteral("usuario2"));
        QTest::keyClicks(rig.edit("TxtContrasena"), QStringLiteral("clave2"));
        QVERIFY(!rig.edit("TxtUsuario")->hasFocus());
        if (how == 0)
            QVERIFY(rig.dlg->close());
        else if (how == 1)
            rig.dlg->reject();
        else
            QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QVERIFY(!rig.dlg->isVisible());
        const int mgm = Rig::row("MGM");
        QCOMPARE(rig.engine.accounts().user(mgm, 2), QByteArray("usuario2"));
        QCOMPARE(rig.engine.accounts().password(mgm, 2), QByteArray("clave2"));
        QCOMPARE(rig.engine.accounts().selected(mgm), 2);
        QCOMPARE(rig.engine.accountEditor().popupCaptions[1], QByteArray("usuario2"));
        QCOMPARE(rig.engine.accountEditor().popupCaptions[0], QByteArray("Sin configurar"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(abbreviations.count(), 1);
    }

    void showPageIsModalOnThePage() {
        Rig rig;
        QSignalSpy closed(rig.dlg.get(), &TFrmConfiguracion::closed);
        bool wasModal = false;
        int page = -1;
        QTimer::singleShot(0, rig.dlg.get(), [&] {
            wasModal = rig.dlg->isVisible() && rig.dlg->isModal();
            page = rig.dlg->currentPage();
            rig.dlg->reject();
        });
        rig.dlg->showPage(TFrmConfiguracion::PageProxy);
        QVERIFY(wasModal);
        QCOMPARE(page, int(TFrmConfiguracion::PageProxy));
        QCOMPARE(closed.count(), 1);
    }

    void fieldsReachTheOptions() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageFrases);
        type(rig.edit("TxtF9"), QString::fromUtf8("adiós"));
        QCOMPARE(rig.engine.options().Frases[8], W("adiós"));
        rig.check("CheckSensible")->click();
        QCOMPARE(rig.engine.options().CaseSensitive, rig.check("CheckSensible")->isChecked());
        QVERIFY(rig.check("CheckFrente")->isChecked());
        rig.check("CheckFrente")->click();
        QVERIFY(!rig.engine.options().BringToFront);

        rig.engine.options().Frases[0] = W("hola señor");
        rig.engine.options().BringToFront = true;
        rig.engine.options().CaseSensitive = false;
        rig.dlg->refreshFromModel();
        QCOMPARE(rig.edit("TxtF1")->text(), QString::fromUtf8("hola señor"));
        QVERIFY(rig.check("CheckFrente")->isChecked());
        QVERIFY(!rig.check("CheckSensible")->isChecked());

        // "Pausa entre envíos": seconds, the same field both ways.
        auto* pause = rig.dlg->findChild<QSpinBox*>(QStringLiteral("SpinPausa"));
        QVERIFY(pause);
        QCOMPARE(pause->value(), 3);
        QCOMPARE(pause->maximum(), MaxPausaEnvios);
        pause->setValue(10);
        QCOMPARE(rig.engine.options().PausaEnvios, 10);
        rig.engine.options().PausaEnvios = 0;
        rig.dlg->refreshFromModel();
        QCOMPARE(pause->value(), 0);
        QCOMPARE(rig.dlg->findChild<QLabel*>(QStringLiteral("LblPausa"))->text(),
                 QString::fromUtf8("&Pausa entre envíos:"));
    }

    void soundChecksEnableTheirFields_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("sent");
        QTest::newRow("sent") << "CheckSonidoEnviado"
                              << "TxtSonidoEnviado"
                              << "BotonExaminarSonidoEnviado"
                              << "Image1" << true;
        QTest::newRow("not sent") << "CheckSonidoNoEnviado"
                                  << "TxtSonidoNoEnviado"
                                  << "BotonExaminarSonidoNoEnviado"
                                  << "Image2" << false;
    }

    void soundChecksEnableTheirFields() {
        QFETCH(QString, check);
        QFETCH(QString, field);
        QFETCH(QString, browse);
        QFETCH(QString, image);
        QFETCH(bool, sent);
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageSonidos);
        auto* box = rig.dlg->findChild<QCheckBox*>(check);
        auto* path = rig.dlg->findChild<QLineEdit*>(field);
        auto* button = rig.dlg->findChild<QPushButton*>(browse);
        const Options& o = rig.engine.options();
        QVERIFY(!box->isChecked());
        QVERIFY(!path->isEnabled());
        QVERIFY(!button->isEnabled());

        click(box);
        QVERIFY(path->isEnabled());
        QVERIFY(button->isEnabled());
        QVERIFY(sent ? o.Sonido1 : o.Sonido2);

        Dialogs::setNextAnswer(QStringLiteral("/tmp/ok.wav"));
        click(button);
        QCOMPARE(path->text(), QStringLiteral("/tmp/ok.wav"));
        QCOMPARE(sent ? o.SonidoRuta1 : o.SonidoRuta2, QByteArray("/tmp/ok.wav"));
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("open"));
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("Archivos de sonido (*.wav *.mp3 *.mid)"));
        Dialogs::setNextAnswer(QVariant()); // cancelled
        click(button);
        QCOMPARE(Dialogs::shown().size(), 2);
        QCOMPARE(path->text(), QStringLiteral("/tmp/ok.wav"));

        QSignalSpy played(rig.dlg.get(), &TFrmConfiguracion::playSound);
        click(rig.dlg->findChild<QLabel*>(image));
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.at(0).at(0).toString(), QStringLiteral("/tmp/ok.wav"));

        click(box);
        QVERIFY(!path->isEnabled());
        QVERIFY(!button->isEnabled());
        QVERIFY(!(sent ? o.Sonido1 : o.Sonido2));

        // The options decide the enabled state when they are read into the window.
        (sent ? rig.engine.options().Sonido1 : rig.engine.options().Sonido2) = true;
        rig.dlg->refreshFromModel();
        QVERIFY(box->isChecked());
        QVERIFY(path->isEnabled());
        QVERIFY(button->isEnabled());
    }

    void colours() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageColores);
        auto* fondo = rig.find<QFrame>("PanColorFondo");
        auto* letra = rig.find<QFrame>("PanColorLetra");
        QCOMPARE(fondo->property("tag").toInt(), 99);
        QCOMPARE(letra->property("tag").toInt(), 99);
        QSignalSpy spy(rig.dlg.get(), &TFrmConfiguracion::colorsChanged);

        const Options& o = rig.engine.options();

        Dialogs::setNextAnswer(QVariant()); // cancelled
        click(fondo);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(o.ColorFondo, 0u);
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("colour"));

        Dialogs::setNextAnswer(QColor(Qt::red));
        click(fondo);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 0x0000FFu);
        QCOMPARE(spy.at(0).at(1).toUInt(), 65535u);
        QCOMPARE(o.ColorFondo, 0x0000FFu);
        QCOMPARE(o.ColorLetra, 65535u);
        QCOMPARE(centreColour(fondo), QColor(Qt::red));
        QCOMPARE(rig.edit("TxtF1")->palette().color(QPalette::Base), QColor(255, 0, 0));

        Dialogs::setNextAnswer(QColor(Qt::blue));
        click(letra);
        QCOMPARE(spy.at(1).at(0).toUInt(), 0x0000FFu);
        QCOMPARE(spy.at(1).at(1).toUInt(), 0xFF0000u);
        QCOMPARE(o.ColorFondo, 0x0000FFu);
        QCOMPARE(o.ColorLetra, 0xFF0000u);
        QCOMPARE(centreColour(letra), QColor(Qt::blue));
        QCOMPARE(rig.find<QListWidget>("ListAbr")->palette().color(QPalette::Text), QColor(0, 0, 255));

        rig.button("BotonRestablecer")->click();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toUInt(), 0u);
        QCOMPARE(spy.at(2).at(1).toUInt(), 65535u);
        QCOMPARE(o.ColorFondo, 0u);
        QCOMPARE(o.ColorLetra, 65535u);
        QCOMPARE(centreColour(fondo), QColor(Qt::black));
        QCOMPARE(centreColour(letra), QColor(Qt::yellow));
        QCOMPARE(Dialogs::shown().size(), 3);
    }

    void schemeColoursOnlyTheFields() {
        Rig rig;
        rig.dlg->applyColors(0x00FF00, 0xFFFFFF);
        const QColor green(0, 255, 0);
        for (const char* name : {"TxtF1", "TxtUsuario", "ComboServer", "ComboHost", "ListAbr", "TxtSonidoEnviado"})
            QVERIFY2(rig.find<QWidget>(name)->palette().color(QPalette::Active, QPalette::Base) == green, name);
        QCOMPARE(rig.edit("TxtF1")->palette().color(QPalette::Text), QColor(Qt::white));
        for (const char* name : {"CheckFrente", "BotonAnadir", "ServerInfo"})
            QVERIFY2(rig.find<QWidget>(name)->palette().color(QPalette::Base) != green, name);
    }

    void addingKeepsTheListSorted() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageAbreviaturas);
        const auto add = [&](const char* word, const char* abbreviation) {
            rig.edit("TxtSinAbreviar")->setText(QString::fromUtf8(word));
            rig.edit("TxtAbreviada")->setText(QString::fromUtf8(abbreviation));
            rig.button("BotonAnadir")->click();
        };
        add("que", "q");
        add("porque", "xq");
        add("Zeta", "z");
        add("alfa", "a");
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"alfa--->a", "porque--->xq", "que--->q", "Zeta--->z"}));
        QVERIFY(rig.edit("TxtSinAbreviar")->text().isEmpty());

        add("solo", "");
        QCOMPARE(rig.dlg->abbreviationLines().size(), 4);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("solo"));
    }

    void loadedLinesAreSorted() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"b--->2", "A--->1"});
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"A--->1", "b--->2"}));
    }

    void selectingALineSplitsItAtTheFirstArrow() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->b--->c"});
        rig.find<QListWidget>("ListAbr")->setCurrentRow(0);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("a"));
        QCOMPARE(rig.edit("TxtAbreviada")->text(), QStringLiteral("b--->c"));
        QVERIFY(rig.button("BotonModificar")->isEnabled());
        QVERIFY(rig.button("BotonBorrar")->isEnabled());
    }

    void addingWithAnEmptyFieldAddsNothing_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("abbreviation");
        QTest::newRow("no abbreviation") << "que"
                                         << "";
        QTest::newRow("no word") << ""
                                 << "q";
    }

    void addingWithAnEmptyFieldAddsNothing() {
        QFETCH(QString, word);
        QFETCH(QString, abbreviation);
        Rig rig;
        rig.show();
        rig.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageAbreviaturas);
        rig.dlg->setAbbreviationLines({"a--->1"});
        rig.edit("TxtAbreviada")->setFocus();
        rig.add(word, abbreviation);
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"a--->1"}));
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), word);
        QCOMPARE(rig.edit("TxtAbreviada")->text(), abbreviation);
        QVERIFY(rig.edit("TxtSinAbreviar")->hasFocus());
    }

    // Enter in the word goes on to the abbreviation; Enter there adds the pair.
    void enterKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void enterKeys() {
        QFETCH(int, key);
        Rig rig;
        rig.show();
        rig.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageAbreviaturas);
        QSignalSpy closed(rig.dlg.get(), &TFrmConfiguracion::closed);
        auto* word = rig.edit("TxtSinAbreviar");
        auto* abbreviation = rig.edit("TxtAbreviada");
        word->setFocus();
        QTest::keyClicks(word, QStringLiteral("porque"));
        QTest::keyClick(word, Qt::Key(key));
        QVERIFY(abbreviation->hasFocus());
        QVERIFY(rig.dlg->abbreviationLines().isEmpty());
        QTest::keyClicks(abbreviation, QStringLiteral("xq"));
        QTest::keyClick(abbreviation, Qt::Key(key));
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"porque--->xq"}));
        QVERIFY(word->text().isEmpty());
        QVERIFY(abbreviation->text().isEmpty());
        QVERIFY(word->hasFocus());
        QVERIFY(rig.dlg->isVisible());
        QCOMPARE(closed.count(), 0);
    }

    // Adding, showing and loading keep the one order the message editor relies on: the shared one, stable for lines
    // it finds equal.
    void windowOrderIsTheSharedOrder() {
        const QList<QByteArray> pairs{"zeta--->z", W("Árbol--->a"), "arbol--->b", W("Ñu--->n"),
                                      "nube--->n", W("ñU--->x"),    "que--->q",   "Que--->Q"};
        const auto shared = [](QList<QByteArray> lines) {
            SortAbbreviationLines(lines);
            QStringList out;
            for (const QByteArray& line : lines)
                out << Cp1252::toUnicode(line);
            return out;
        };

        Rig added;
        for (const QByteArray& pair : pairs) {
            const QString line = Cp1252::toUnicode(pair);
            const int at = line.indexOf(QStringLiteral("--->"));
            added.add(line.left(at), line.mid(at + 4));
        }
        QCOMPARE(added.dlg->abbreviationLines(), shared(pairs));

        QList<QByteArray> reversed(pairs.rbegin(), pairs.rend());
        reversed << "sin flecha"
                 << "--->";
        QStringList reversedText;
        for (const QByteArray& line : reversed)
            reversedText << Cp1252::toUnicode(line);
        Rig shown;
        shown.dlg->setAbbreviationLines(reversedText);
        QCOMPARE(shown.dlg->abbreviationLines(), shared(reversed));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("abr.ini"));
        QVERIFY(writeFile(path, WriteAbbreviationLines(reversed)));
        Rig loaded;
        loaded.load(path);
        QCOMPARE(loaded.dlg->abbreviationLines(), shared(reversed));
    }

    void deletingTheLastLineClearsTheEditor() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1", "b--->2"});
        auto* list = rig.find<QListWidget>("ListAbr");
        list->setCurrentRow(0);
        rig.button("BotonBorrar")->click();
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"b--->2"}));
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("b"));
        rig.button("BotonBorrar")->click();
        QVERIFY(rig.dlg->abbreviationLines().isEmpty());
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(rig.edit("TxtSinAbreviar")->text().isEmpty());
        QVERIFY(rig.edit("TxtAbreviada")->text().isEmpty());
        QVERIFY(!rig.button("BotonModificar")->isEnabled());
        QVERIFY(!rig.button("BotonBorrar")->isEnabled());
    }

    // A line without "--->" has an empty word: selecting it shows nothing, not the whole line.
    void selectingALineWithoutTheSeparator() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1", "suelta"});
        rig.find<QListWidget>("ListAbr")->setCurrentRow(1);
        QVERIFY(rig.edit("TxtSinAbreviar")->text().isEmpty());
        QVERIFY(rig.edit("TxtAbreviada")->text().isEmpty());
        rig.find<QListWidget>("ListAbr")->setCurrentRow(0);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("a"));
    }

    void deletingTheBottomLineSelectsNothing() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1", "b--->2", "c--->3"});
        rig.list()->setCurrentRow(2);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("c"));
        rig.button("BotonBorrar")->click();
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"a--->1", "b--->2"}));
        QVERIFY(rig.list()->selectedItems().isEmpty());
        QVERIFY(rig.edit("TxtSinAbreviar")->text().isEmpty());
        QVERIFY(rig.edit("TxtAbreviada")->text().isEmpty());
        QVERIFY(!rig.button("BotonModificar")->isEnabled());
        QVERIFY(!rig.button("BotonBorrar")->isEnabled());
    }

    // The window edits the profile's list itself: every change is there at once, without closing the window, and
    // in the order the list shows.
    void everyEditReachesTheProfile() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageAbreviaturas);
        rig.add(QStringLiteral("que"), QStringLiteral("q"));
        rig.add(QStringLiteral("porque"), QStringLiteral("xq"));
        QCOMPARE(rig.stored(), QStringList({"porque--->xq", "que--->q"}));

        rig.list()->setCurrentRow(1);
        rig.edit("TxtSinAbreviar")->setText(QStringLiteral("aunque"));
        // The main window shows the model again on every change of the engine's state; that leaves the editing alone.
        rig.dlg->refreshFromModel();
        QCOMPARE(rig.list()->currentRow(), 1);
        QCOMPARE(rig.edit("TxtSinAbreviar")->text(), QStringLiteral("aunque"));
        rig.button("BotonModificar")->click();
        QCOMPARE(rig.stored(), QStringList({"aunque--->q", "porque--->xq"}));

        rig.list()->setCurrentRow(1);
        rig.button("BotonBorrar")->click();
        QCOMPARE(rig.stored(), QStringList({"aunque--->q"}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("abr.ini"));
        QVERIFY(writeFile(path, "b--->2\r\nA--->1\r\n"));
        rig.load(path);
        QCOMPARE(rig.stored(), QStringList({"A--->1", "b--->2"}));
        QCOMPARE(rig.dlg->abbreviationLines(), rig.stored());
        QVERIFY(rig.dlg->isVisible());

        // And what the engine's profile holds is what the window shows.
        rig.engine.profile().abbreviationLines = {"x--->y"};
        rig.dlg->refreshFromModel();
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"x--->y"}));
    }

    void abbreviationMenu() {
        Rig rig;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageAbreviaturas);
        auto* menu = rig.find<QMenu>("PopupAbr");
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->objectName(), QStringLiteral("MenuCargarAbr"));
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Cargar archivo de abreviaturas"));
        QCOMPARE(actions.at(1)->objectName(), QStringLiteral("MenuGuardarAbr"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Guardar archivo de abreviaturas"));

        QWidget* viewport = rig.list()->viewport();
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    void loadingReplacesTheListSorted_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        const QStringList ba{"A--->1", "b--->2"};
        QTest::newRow("CR LF") << QByteArray("b--->2\r\nA--->1\r\n") << ba;
        QTest::newRow("LF") << QByteArray("b--->2\nA--->1\n") << ba;
        QTest::newRow("CR") << QByteArray("b--->2\rA--->1\r") << ba;
        QTest::newRow("no end of line") << QByteArray("b--->2\r\nA--->1") << ba;
        QTest::newRow("mixed, blanks kept") << QByteArray("c--->3\rb--->2\nA--->1\r\n que --->q\r\n")
                                            << QStringList({" que --->q", "A--->1", "b--->2", "c--->3"});
        QTest::newRow("empty line kept") << QByteArray("b--->2\r\n\r\nA--->1\r\n")
                                         << QStringList({"", "A--->1", "b--->2"});
        QTest::newRow("code page") << QByteArray("a\xf1o--->a\r\n") << QStringList({QString::fromUtf8("año--->a")});
        QTest::newRow("empty file") << QByteArray("") << QStringList();
    }

    void loadingReplacesTheListSorted() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Abreviaturas.ini"));
        QVERIFY(writeFile(path, file));
        Rig rig;
        rig.dlg->setAbbreviationLines({"viejo--->v", "b--->9"});
        rig.list()->setCurrentRow(0);
        QVERIFY(rig.button("BotonBorrar")->isEnabled());
        rig.load(path);
        QCOMPARE(rig.dlg->abbreviationLines(), lines);
        QVERIFY(rig.errors.isEmpty());
        QVERIFY(rig.list()->selectedItems().isEmpty());
        QVERIFY(!rig.button("BotonModificar")->isEnabled());
        QVERIFY(!rig.button("BotonBorrar")->isEnabled());
    }

    void savingWritesTheListInOrder() {
        Rig rig;
        rig.add(QStringLiteral("que"), QStringLiteral("q"));
        rig.add(QStringLiteral("porque"), QStringLiteral("xq"));
        rig.add(QString::fromUtf8("año"), QStringLiteral("a"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mias.ini"));
        QVERIFY(writeFile(path, QByteArray(1000, 'x'))); // replaced whole, not overwritten in place
        rig.save(path);
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(readFile(path), QByteArray("a\xf1o--->a\r\nporque--->xq\r\nque--->q\r\n"));

        const QStringList before = rig.dlg->abbreviationLines();
        rig.dlg->setAbbreviationLines({});
        rig.load(path);
        QCOMPARE(rig.dlg->abbreviationLines(), before);

        rig.dlg->setAbbreviationLines({});
        rig.save(path);
        QCOMPARE(readFile(path), QByteArray(""));
    }

    void cancelledDialogsChangeNothing() {
        QTemporaryDir dir;
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1"});
        rig.load(QString());
        rig.save(QString());
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"a--->1"}));
        QVERIFY(rig.errors.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void fileErrorsAreReported_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << true << "no-such.ini"
                                      << "No se pudo leer el archivo de abreviaturas:\n";
        QTest::newRow("a folder") << true << "folder"
                                  << "No se pudo leer el archivo de abreviaturas:\n";
        QTest::newRow("missing folder") << false << "no-such/abr.ini"
                                        << "No se pudo guardar el archivo de abreviaturas:\n";
        QTest::newRow("over a folder") << false << "folder"
                                       << "No se pudo guardar el archivo de abreviaturas:\n";
    }

    void fileErrorsAreReported() {
        QFETCH(bool, loading);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(name);
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1", "b--->2"});
        if (loading)
            rig.load(path);
        else
            rig.save(path);
        QCOMPARE(rig.errors, QStringList({message + QDir::toNativeSeparators(path)}));
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"a--->1", "b--->2"}));
        QVERIFY(!QFileInfo(path).isFile());
    }

    void resetColoursSurvivesReopening() {
        Rig rig;
        rig.engine.options().ColorFondo = 0x0000FF;
        rig.engine.options().ColorLetra = 0xFF0000;
        rig.show();
        rig.find<QTabWidget>("Tabs")->setCurrentIndex(TFrmConfiguracion::PageColores);
        auto* fondo = rig.find<QFrame>("PanColorFondo");
        auto* letra = rig.find<QFrame>("PanColorLetra");
        QCOMPARE(centreColour(fondo), QColor(Qt::red));
        rig.button("BotonRestablecer")->click();
        rig.dlg->reject();
        QVERIFY(!rig.dlg->isVisible());
        rig.show();
        QCOMPARE(centreColour(fondo), QColor(Qt::black));
        QCOMPARE(centreColour(letra), QColor(Qt::yellow));
    }

    void replacingResorts() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1", "b--->2"});
        rig.find<QListWidget>("ListAbr")->setCurrentRow(0);
        rig.edit("TxtSinAbreviar")->setText(QStringLiteral("c"));
        rig.button("BotonModificar")->click();
        QCOMPARE(rig.dlg->abbreviationLines(), QStringList({"b--->2", "c--->1"}));
    }

    void showingResetsTheEditors() {
        Rig rig;
        rig.dlg->setAbbreviationLines({"a--->1"});
        rig.find<QListWidget>("ListAbr")->setCurrentRow(0);
        rig.engine.options().ColorFondo = 0x123456;
        rig.combo("ComboServer")->setCurrentIndex(1);
        rig.show();
        QVERIFY(rig.find<QListWidget>("ListAbr")->selectedItems().isEmpty());
        QVERIFY(rig.edit("TxtSinAbreviar")->text().isEmpty());
        QVERIFY(!rig.button("BotonBorrar")->isEnabled());
        QCOMPARE(rig.combo("ComboServer")->currentText(), QStringLiteral("MGM"));
        QVERIFY(rig.find<QFrame>("PanColorFondo")->styleSheet().contains(QStringLiteral("#563412")));
    }

    void registrationLink() {
        Rig rig;
        rig.show();
        click(rig.find<QLabel>("Label19"));
        QCOMPARE(rig.fe.urls.size(), 1);
        QCOMPARE(rig.fe.urls.at(0), rig.engine.registrationUrl());
    }
};

QTEST_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
