// The colour scheme, "Siempre visible", skins, and the message editor as the user drives it in the main window.
#include "base/cp1252.h"
#include "findcontrol.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/protection/tfrmpass.h"
#include "gui/sendlog/tfrmhistorial.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "testwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const unsigned kBlueBgr = 0x00FF0000;
const unsigned kWhiteBgr = 0x00FFFFFF;

// The scheme a control carries: what its palette says and what its own style sheet sets.
void verifyScheme(QWidget* w, const QColor& back, const QColor& text) {
    const QString name = w->objectName();
    const QPalette p = w->palette();
    QVERIFY2(p.color(QPalette::Active, QPalette::Base) == back, qPrintable(name));
    QVERIFY2(p.color(QPalette::Active, QPalette::Window) == back, qPrintable(name));
    // A disabled field is drawn greyed (see disabledFieldsLookDisabled).
    QVERIFY2(p.color(QPalette::Active, QPalette::Text) == text, qPrintable(name));
    QVERIFY2(p.color(QPalette::Active, QPalette::WindowText) == text, qPrintable(name));
    QVERIFY2(w->styleSheet().contains(back.name()), qPrintable(name + QLatin1String(": ") + w->styleSheet()));
    QVERIFY2(w->styleSheet().contains(text.name()), qPrintable(name + QLatin1String(": ") + w->styleSheet()));
}

// The colour most of a control's inside is drawn in (its border left out).
QColor drawnBackground(QWidget* w) {
    const QImage img = w->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 3; y < img.height() - 3; ++y) {
        for (int x = 3; x < img.width() - 3; ++x)
            ++counts[img.pixel(x, y) & 0xFFFFFF];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

// Whether some pixel of the control is close to the colour (small text is antialiased, so none may be exact).
bool drawsColour(QWidget* w, const QColor& c) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue()) < 100)
                return true;
        }
    }
    return false;
}

const char* const kMainSchemeControls[] = {"TxtMensaje", "txtTelef", "TxtCaracteres", "TxtEnviados", "TxtNoEnviados"};
const char* const kConfigSchemeControls[] = {"TxtF1",
                                             "TxtF2",
                                             "TxtF3",
                                             "TxtF4",
                                             "TxtF5",
                                             "TxtF6",
                                             "TxtF7",
                                             "TxtF8",
                                             "TxtF9",
                                             "TxtSinAbreviar",
                                             "TxtAbreviada",
                                             "ListAbr",
                                             "ComboServer",
                                             "ComboCuenta",
                                             "TxtUsuario",
                                             "TxtContrasena",
                                             "ComboHost",
                                             "ComboPort",
                                             "TxtProxyLogin",
                                             "TxtProxyPass",
                                             "TxtSonidoEnviado",
                                             "TxtSonidoNoEnviado"};
const char* const kCounters[] = {"TxtCaracteres", "TxtEnviados", "TxtNoEnviados"};

// Every caption of the window's labels, check boxes and buttons fits its control.
void verifyNothingClipped(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window || label->text().isEmpty() || label->wordWrap() || !label->isVisibleTo(window))
            continue;
        QVERIFY2(label->sizeHint().width() <= label->width(),
                 qPrintable(label->objectName() + QLatin1String(" in ") + label->font().toString()));
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->window() == window)
            QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->objectName()));
    }
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->window() != window)
            continue;
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 6 <= b->width(),
                 qPrintable(b->objectName() + QLatin1String(" in ") + b->font().toString()));
    }
}

QString statusText(TFrmSms& w) {
    return child<QLabel>(&w, "StatusPanel")->text();
}

// Ctrl, Shift and a letter held together in the message field, optionally as an auto-repeat.
void chord(QWidget* field, Qt::Key key, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
    if (!autoRepeat) {
        QTest::keyClick(field, key, mods);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), true);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), true);
    QApplication::sendEvent(field, &release);
}

// Chooses both colours with the colour panels of the configuration window.
void chooseColours(TFrmConfiguracion* cfg, const QColor& back, const QColor& text) {
    Dialogs::setNextAnswer(back);
    QTest::mouseClick(child<QFrame>(cfg, "PanColorFondo"), Qt::LeftButton);
    Dialogs::setNextAnswer(text);
    QTest::mouseClick(child<QFrame>(cfg, "PanColorLetra"), Qt::LeftButton);
}

// Makes the abbreviation list take effect the way the user does: edit it, then close the configuration window.
void setAbbreviations(TestWindow& w, const QStringList& lines, bool caseSensitive) {
    TFrmConfiguracion* cfg = w.configuracion();
    cfg->show();
    cfg->setAbbreviationLines(lines);
    child<QCheckBox>(cfg, "CheckSensible")->setChecked(caseSensitive);
    cfg->done(0);
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Any application style sheet hides a field's own password character, so the skins carry it.
    void passwordFieldsShowStarsUnderEverySkin() {
        TempDataDir dir;
        TFrmSms w(dir.path()); // loads the built-in skin and registers the resources
        QTemporaryFile skin(dir.path() + QStringLiteral("/XXXXXX.skn"));
        QVERIFY(skin.open());
        skin.write("QLineEdit { color: red; }");
        skin.close();
        for (const QString& path : {QString(), QFileInfo(skin).absoluteFilePath()}) {
            Appearance::applySkin(path);
            Protection p;
            TfrmPass prompt(dir.path(), p);
            auto* field = prompt.findChild<QLineEdit*>(QStringLiteral("TxtPass"));
            field->setText(QStringLiteral("abcd"));
            QCOMPARE(field->displayText(), QStringLiteral("****"));
            auto* account = w.configuracion()->findChild<QLineEdit*>(QStringLiteral("TxtContrasena"));
            account->setText(QStringLiteral("xy"));
            QCOMPARE(account->displayText(), QStringLiteral("**"));
        }
        Appearance::applySkin(QString());
    }

    void initTestCase() {
        qunsetenv("http_proxy");
        QVERIFY(!Appearance::builtInSkin().isEmpty());
    }
    // No dialog is shown: each takes the answer the test prepared.
    void init() { Dialogs::setScripted(true); }
    void cleanup() {
        qApp->setStyleSheet(QString());
        Dialogs::setScripted(false);
    }

    // ---- Colour scheme --------------------------------------------------------------------------------------------

    void restablecerColores_data() {
        QTest::addColumn<bool>("throughTheButton");
        QTest::newRow("BotonRestablecer") << true;
        QTest::newRow("CambiarColorFondo") << false;
    }

    void restablecerColores() {
        QFETCH(bool, throughTheButton);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TFrmConfiguracion* cfg = w.configuracion();
        w.CambiarColorFondo(kBlueBgr, kWhiteBgr);
        for (const char* name : kMainSchemeControls)
            verifyScheme(child<QWidget>(&w, name), kBlue, kWhite);

        if (throughTheButton) {
            QTest::mouseClick(child<QPushButton>(cfg, "BotonRestablecer"), Qt::LeftButton);
            QCOMPARE(w.engine().options().ColorFondo, 0u);
            QCOMPARE(w.engine().options().ColorLetra, 65535u);
            QVERIFY(child<QFrame>(cfg, "PanColorFondo")->styleSheet().contains(QStringLiteral("#000000")));
            QVERIFY(child<QFrame>(cfg, "PanColorLetra")->styleSheet().contains(QStringLiteral("#ffff00")));
        } else {
            w.CambiarColorFondo(0, 65535);
        }
        for (const char* name : kMainSchemeControls)
            verifyScheme(child<QWidget>(&w, name), kBlack, kYellow);
        for (const char* name : kConfigSchemeControls)
            verifyScheme(child<QWidget>(cfg, name), kBlack, kYellow);

        // And that is what is drawn.
        QTest::keyClicks(child<QPlainTextEdit>(&w, "TxtMensaje"), QStringLiteral("Hola"));
        QTest::keyClicks(child<QComboBox>(&w, "txtTelef")->lineEdit(), QStringLiteral("612"));
        for (const char* name : kMainSchemeControls) {
            QWidget* c = child<QWidget>(&w, name);
            QCOMPARE(drawnBackground(c), kBlack);
            QVERIFY2(drawsColour(c, kYellow), name);
        }
    }

    void historyWindowFollowsTheScheme() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        w.CambiarColorFondo(kBlueBgr, kWhiteBgr);
        auto* memo = child<QPlainTextEdit>(w.historial(), "TxtHistorial");
        QCOMPARE(memo->palette().color(QPalette::Base), kBlue);
        QCOMPARE(memo->palette().color(QPalette::Text), kWhite);
    }

    void configurationControlsSetTheScheme() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        TFrmConfiguracion* cfg = w.configuracion();
        chooseColours(cfg, kBlue, kWhite);
        QCOMPARE(w.engine().options().ColorFondo, kBlueBgr);
        QCOMPARE(w.engine().options().ColorLetra, kWhiteBgr);
        for (const char* name : kMainSchemeControls)
            verifyScheme(child<QWidget>(&w, name), kBlue, kWhite);
        for (const char* name : kConfigSchemeControls)
            verifyScheme(child<QWidget>(cfg, name), kBlue, kWhite);
        // The labels around them keep their own look.
        QVERIFY(child<QLabel>(&w, "PanEnviados")->styleSheet().isEmpty());
        QVERIFY(child<QLabel>(cfg, "LabelF1")->styleSheet().isEmpty());
    }

    // Under the colour scheme a disabled field is drawn greyed, not like an enabled one.
    void disabledFieldsLookDisabled() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        TFrmConfiguracion* cfg = w.configuracion();
        auto* box = child<QCheckBox>(cfg, "CheckSonidoEnviado");
        auto* path = child<QLineEdit>(cfg, "TxtSonidoEnviado");
        box->setChecked(true);
        QVERIFY(path->isEnabled());
        const QColor enabled = drawnBackground(path);
        box->setChecked(false);
        QVERIFY(!path->isEnabled());
        const QColor disabled = drawnBackground(path);
        QCOMPARE(enabled, QColor(Qt::black));
        QCOMPARE(disabled, QColor(0xd4, 0xd0, 0xc8));
    }

    void counterColourAfterASchemeChange_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("how"); // 0 CambiarColorFondo, 1 the colour panels, 2 "Siempre visible"
        QTest::newRow("negative, direct") << 70 << " -10" << 0;
        QTest::newRow("negative, panels") << 70 << " -10" << 1;
        QTest::newRow("negative, Siempre visible") << 70 << " -10" << 2;
        QTest::newRow("zero, direct") << 60 << " 0" << 0;
        QTest::newRow("positive, panels") << 10 << " 50" << 1;
        QTest::newRow("positive, Siempre visible") << 10 << " 50" << 2;
    }

    void counterColourAfterASchemeChange() {
        QFETCH(int, length);
        QFETCH(QString, caption);
        QFETCH(int, how);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QAction>(&w, "MenuServidor11")->trigger(); // Marbella, 60
        child<QPlainTextEdit>(&w, "TxtMensaje")->setPlainText(QString(length, QLatin1Char('x')));
        auto* counter = child<QLabel>(&w, "TxtCaracteres");
        QCOMPARE(counter->text(), caption);
        const QColor expected = length > 60 ? kRed : kWhite;

        TFrmConfiguracion* cfg = w.configuracion();
        if (how == 0) {
            w.CambiarColorFondo(kBlueBgr, kWhiteBgr);
        } else {
            chooseColours(cfg, kBlue, kWhite);
            if (how == 2)
                child<QAction>(&w, "MenuOnTop")->trigger();
        }
        QCOMPARE(counter->text(), caption);
        verifyScheme(counter, kBlue, expected);
        QCOMPARE(drawnBackground(counter), kBlue);
        QVERIFY(drawsColour(counter, expected));
    }

    void siempreVisibleKeepsTheScheme() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TFrmConfiguracion* cfg = w.configuracion();
        chooseColours(cfg, kBlue, kWhite);
        QAction* onTop = child<QAction>(&w, "MenuOnTop");
        QVERIFY(!onTop->isChecked());
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));

        for (const bool expected : {true, false}) {
            onTop->trigger();
            QCOMPARE(onTop->isChecked(), expected);
            QCOMPARE(w.engine().options().SiempreVisible, expected);
            QCOMPARE(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), expected);
            QVERIFY(w.isVisible());
            for (const char* name : kMainSchemeControls)
                verifyScheme(child<QWidget>(&w, name), kBlue, kWhite);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(drawnBackground(child<QWidget>(&w, "TxtMensaje")), kBlue);
        }
    }

    // ---- Skins ----------------------------------------------------------------------------------------------------

    void skinMenu() {
        TempDataDir dir;
        const QString skin = dir.file(QStringLiteral("verde.skn"));
        const QByteArray sheet = "QMainWindow, QDialog { background-color: #00aa00; }\n"
                                 "QLabel { color: #ff00ff; background-color: #0000ff; }\n";
        QVERIFY(writeFile(skin, sheet));
        TestWindow w(dir.path());
        w.tray = false;
        QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(Appearance::builtInSkin()));
        QVERIFY(w.engine().options().Skin.isEmpty());
        QVERIFY(child<QMenu>(&w, "MenuSkin")->menuAction()->isEnabled());

        Dialogs::setNextAnswer(skin);
        child<QAction>(&w, "CargarSkin1")->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("open"));
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("Skins (*.skn)"));
        QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(QString::fromUtf8(sheet)));
        QCOMPARE(w.engine().options().Skin, Cp1252::fromUnicode(QFileInfo(skin).absoluteFilePath()));

        // Cancelling, or naming a file that is not there, keeps the chosen skin.
        for (const QString& other : {QString(), dir.file(QStringLiteral("no-existe.skn"))}) {
            Dialogs::setNextAnswer(other.isEmpty() ? QVariant() : QVariant(other));
            child<QAction>(&w, "CargarSkin1")->trigger();
            QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(QString::fromUtf8(sheet)));
            QCOMPARE(w.engine().options().Skin, Cp1252::fromUnicode(QFileInfo(skin).absoluteFilePath()));
        }

        child<QAction>(&w, "CargarSkinpordefecto1")->trigger();
        QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(Appearance::builtInSkin()));
        QVERIFY(w.engine().options().Skin.isEmpty());
    }

    void chosenSkinIsSavedAndUsedAtTheNextStart() {
        TempDataDir dir;
        const QString skin = dir.file(QStringLiteral("rojo.skn"));
        const QByteArray sheet = "QMainWindow { background-color: #aa0000; }\n";
        QVERIFY(writeFile(skin, sheet));
        {
            TestWindow w(dir.path());
            w.tray = false;
            Dialogs::setNextAnswer(skin);
            child<QAction>(&w, "CargarSkin1")->trigger();
        }
        QVERIFY(readFile(dir.file(QStringLiteral("config.ini")))
                    .contains("Skin=" + Cp1252::fromUnicode(QFileInfo(skin).absoluteFilePath())));
        qApp->setStyleSheet(QString());
        TestWindow again(dir.path());
        QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(QString::fromUtf8(sheet)));
    }

    void missingSkinFileGivesTheBuiltInSkin() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")),
                          "[Usuario]\r\nSkin=" + Cp1252::fromUnicode(dir.file(QStringLiteral("ido.skn"))) + "\r\n"));
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        TestWindow w(dir.path());
        w.tray = false;
        QCOMPARE(qApp->styleSheet(), Appearance::sheetFor(Appearance::builtInSkin()));
    }

    void skinLeavesTheCountersAlone() {
        TempDataDir dir;
        const QString skin = dir.file(QStringLiteral("labels.skn"));
        QVERIFY(writeFile(skin, "QLabel { color: #ff00ff; background-color: #0000ff; }\n"));
        TestWindow w(dir.path());
        w.tray = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Dialogs::setNextAnswer(skin);
        child<QAction>(&w, "CargarSkin1")->trigger();
        QCoreApplication::processEvents();

        // The skin reaches an ordinary label...
        QCOMPARE(drawnBackground(child<QLabel>(&w, "PanEnviados")), kBlue);
        // ...but not the counters, which carry the tag that keeps them unskinned.
        for (const char* name : kCounters) {
            auto* counter = child<QLabel>(&w, name);
            QCOMPARE(counter->property("tag").toInt(), 99);
            verifyScheme(counter, kBlack, kYellow);
            QCOMPARE(drawnBackground(counter), kBlack);
            QVERIFY2(drawsColour(counter, kYellow), name);
            QVERIFY2(!drawsColour(counter, QColor(255, 0, 255)), name);
        }
    }

    void skinKeepsTheWindowsReadable_data() {
        QTest::addColumn<int>("change"); // 0 none, 1 "Cargar skin por defecto", 2 "Cargar skin..."
        QTest::newRow("built-in skin at start") << 0;
        QTest::newRow("Cargar skin por defecto") << 1;
        QTest::newRow("Cargar skin...") << 2;
    }

    void skinKeepsTheWindowsReadable() {
        QFETCH(int, change);
        TempDataDir dir;
        const QString skin = dir.file(QStringLiteral("azul.skn"));
        QVERIFY(writeFile(skin, "QMainWindow, QDialog { background-color: #2d4a6b; }\nQLabel { color: #ffd27f; }\n"));
        TestWindow w(dir.path());
        w.tray = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QFont mainFont = child<QLabel>(&w, "PanNoEnviados")->font();
        if (change == 1) {
            child<QAction>(&w, "CargarSkinpordefecto1")->trigger();
        } else if (change == 2) {
            Dialogs::setNextAnswer(skin);
            child<QAction>(&w, "CargarSkin1")->trigger();
        }
        QCoreApplication::processEvents();
        // The skin restyles the controls; it neither changes the program's own fonts nor clips a caption.
        verifyNothingClipped(&w);
        QCOMPARE(child<QLabel>(&w, "PanNoEnviados")->font(), mainFont);
        QCOMPARE(child<QPushButton>(&w, "BotonPoneraCero")->font(), mainFont);

        // The same for the windows the program built after the skin was loaded.
        TFrmConfiguracion* cfg = w.configuracion();
        cfg->show();
        QVERIFY(QTest::qWaitForWindowExposed(cfg));
        verifyNothingClipped(cfg);
        QCOMPARE(child<QLabel>(cfg, "LabelContrasena")->font(), cfg->font());
        cfg->hide();
        verifyNothingClipped(w.adminPass());
    }

    // ---- Message editor -------------------------------------------------------------------------------------------

    void abbreviationsWhileTyping_data() {
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case off") << false << "xq q";
        QTest::newRow("case on") << true << "Porq QUE";
    }

    void abbreviationsWhileTyping() {
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        // The list takes effect only when the configuration window closes.
        w.configuracion()->setAbbreviationLines({QStringLiteral("que--->q"), QStringLiteral("por--->x")});
        QTest::keyClicks(msg, QStringLiteral("Porque QUE"));
        QCOMPARE(msg->toPlainText(), QStringLiteral("Porque QUE"));
        msg->clear();

        setAbbreviations(w, {QStringLiteral("que--->q"), QStringLiteral("por--->x")}, caseSensitive);
        QCOMPARE(w.engine().options().CaseSensitive, caseSensitive);
        QTest::keyClicks(msg, QStringLiteral("Porque QUE"));
        QCOMPARE(msg->toPlainText(), expected);
        QCOMPARE(child<QLabel>(&w, "TxtCaracteres")->text(), QStringLiteral(" %1").arg(104 - expected.size()));
    }

    void abbreviateOnDemand_data() {
        QTest::addColumn<bool>("throughTheMenu");
        QTest::newRow("Ab") << false;
        QTest::newRow("Acciones > Abreviar") << true;
    }

    void abbreviateOnDemand() {
        QFETCH(bool, throughTheMenu);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        setAbbreviations(w, {QStringLiteral("que--->q"), QStringLiteral("por--->x")}, false);
        QAction* whileTyping = child<QAction>(&w, "MenuAbreviar");
        QVERIFY(whileTyping->isChecked());
        whileTyping->trigger();
        QVERIFY(!w.engine().options().Abreviar);

        QTest::keyClicks(msg, QStringLiteral("Porque QUE"));
        QCOMPARE(msg->toPlainText(), QStringLiteral("Porque QUE"));
        if (throughTheMenu)
            child<QAction>(&w, "MenuAbrevio")->trigger();
        else
            QTest::mouseClick(child<QPushButton>(&w, "BotonAbreviar"), Qt::LeftButton);
        QCOMPARE(msg->toPlainText(), QStringLiteral("xq q"));
        QVERIFY(!whileTyping->isChecked());
        QVERIFY(!w.engine().options().Abreviar);

        msg->moveCursor(QTextCursor::End);
        QTest::keyClicks(msg, QStringLiteral(" que"));
        QCOMPARE(msg->toPlainText(), QStringLiteral("xq q que"));
    }

    void phraseKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("expected"); // typed "ab", caret between a and b, then the key and "X"
        QTest::newRow("F1") << int(Qt::Key_F1) << "TxtF1"
                            << "hola "
                            << "ahola Xb";
        QTest::newRow("F9") << int(Qt::Key_F9) << "TxtF9"
                            << "adios"
                            << "aadiosXb";
        QTest::newRow("F1 abbreviated") << int(Qt::Key_F1) << "TxtF1"
                                        << "porque "
                                        << "axq bX";
        QTest::newRow("F3 empty") << int(Qt::Key_F3) << "TxtF3"
                                  << ""
                                  << "aXb";
    }

    void phraseKeys() {
        QFETCH(int, key);
        QFETCH(QString, field);
        QFETCH(QString, phrase);
        QFETCH(QString, expected);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        setAbbreviations(w, {QStringLiteral("que--->q"), QStringLiteral("por--->x")}, false);
        // The phrase is read when the key is pressed, without closing the configuration window.
        w.configuracion()->findChild<QLineEdit*>(field)->setText(phrase);
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        QTest::keyClicks(msg, QStringLiteral("ab"));
        QTest::keyClick(msg, Qt::Key_Left);
        QTest::keyClick(msg, Qt::Key(key));
        QTest::keyClicks(msg, QStringLiteral("X"));
        QCOMPARE(msg->toPlainText(), expected);
    }

    void phraseThatDoesNotFit_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("fits exactly") << 55 << true;
        QTest::newRow("one too many") << 56 << false;
    }

    void phraseThatDoesNotFit() {
        QFETCH(int, length);
        QFETCH(bool, inserted);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        child<QAction>(&w, "MenuServidor11")->trigger(); // Marbella, 60
        child<QLineEdit>(w.configuracion(), "TxtF1")->setText(QStringLiteral("hola "));
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        const QString text(length, QLatin1Char('z'));
        msg->setPlainText(text);
        msg->moveCursor(QTextCursor::End);
        QTest::keyClick(msg, Qt::Key_F1);
        QCOMPARE(msg->toPlainText(), inserted ? text + QStringLiteral("hola ") : text);
        QCOMPARE(msg->textCursor().position(), int(msg->toPlainText().size()));
    }

    void emptyPhraseKeepsTheCaret() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        QTest::keyClicks(msg, QStringLiteral("abc"));
        QTest::keyClick(msg, Qt::Key_Left);
        QTest::keyClick(msg, Qt::Key_F3);
        QCOMPARE(msg->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(msg->textCursor().position(), 2);
    }

    void debugChord() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        auto* msg = child<QPlainTextEdit>(&w, "TxtMensaje");
        QTest::keyClicks(msg, QStringLiteral("hola"));
        QVERIFY(!w.engine().debugTrace());
        chord(msg, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.engine().debugTrace());
        QCOMPARE(statusText(w), QStringLiteral("Debug mode [ON]"));
        // Holding the keys down does not toggle it back and forth.
        chord(msg, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, true);
        QVERIFY(w.engine().debugTrace());
        QCOMPARE(statusText(w), QStringLiteral("Debug mode [ON]"));
        chord(msg, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w.engine().debugTrace());
        QCOMPARE(statusText(w), QStringLiteral("Debug mode [OFF]"));
        // Ctrl+D alone is no chord.
        chord(msg, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!w.engine().debugTrace());
        QCOMPARE(msg->toPlainText(), QStringLiteral("hola"));
    }

    void revealChords_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("revealed");
        const QStringList all{"MenuServidor8",  "MenuServidor9",  "MenuServidor1", "MenuServidor2",
                              "MenuServidor16", "MenuServidor18", "MenuServidor6"};
        QTest::newRow("Ctrl+Shift+O") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_O) << false
                                      << "Cheat Mode [ON] ;)" << all;
        QTest::newRow("Ctrl+S") << int(Qt::ControlModifier) << int(Qt::Key_S) << false << "SMS.ac [ON] ;)"
                                << QStringList{"MenuServidor9"};
        QTest::newRow("Ctrl+S repeated") << int(Qt::ControlModifier) << int(Qt::Key_S) << true << "Tarvelo 14/01/07"
                                         << QStringList();
        QTest::newRow("Shift+O") << int(Qt::ShiftModifier) << int(Qt::Key_O) << false << "Tarvelo 14/01/07"
                                 << QStringList();
    }

    void revealChords() {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, status);
        QFETCH(QStringList, revealed);
        TempDataDir dir;
        TestWindow w(dir.path());
        w.tray = false;
        auto* menu = child<QMenu>(&w, "MenuServidores");
        QStringList hiddenBefore;
        for (QAction* a : menu->actions()) {
            if (a->objectName().startsWith(QLatin1String("MenuServidor")) && !a->isVisible())
                hiddenBefore << a->objectName();
        }
        QCOMPARE(hiddenBefore.size(), 7);
        chord(child<QPlainTextEdit>(&w, "TxtMensaje"), Qt::Key(key), Qt::KeyboardModifiers(modifiers), autoRepeat);
        QCOMPARE(statusText(w), status);
        for (const QString& name : hiddenBefore)
            QVERIFY2(child<QAction>(&w, qPrintable(name))->isVisible() == revealed.contains(name), qPrintable(name));
        // The Samsung options are no services.
        QVERIFY(!child<QAction>(&w, "MenuConfigurarRemitenteSamsung")->isVisible());
    }

    void resetCounters_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void resetCounters() {
        QFETCH(bool, yes);
        TempDataDir dir;
        QVERIFY(
            writeFile(dir.file(QStringLiteral("config.ini")), "[Estadisticas]\r\nEnviados= 4\r\nNoEnviados= 2\r\n"));
        TestWindow w(dir.path());
        w.tray = false;
        w.answer = yes;
        QCOMPARE(child<QLabel>(&w, "TxtEnviados")->text(), QStringLiteral(" 4"));
        QCOMPARE(child<QLabel>(&w, "TxtNoEnviados")->text(), QStringLiteral(" 2"));
        QTest::mouseClick(child<QPushButton>(&w, "BotonPoneraCero"), Qt::LeftButton);
        QCOMPARE(w.questions.size(), 1);
        QCOMPARE(w.questions.first().text, QStringLiteral("¿Seguro que quieres poner los contadores a 0?"));
        QCOMPARE(w.questions.first().caption, QStringLiteral("Tarvelo"));
        QCOMPARE(w.questions.first().icon, Frontend::Icon::Question);
        QCOMPARE(child<QLabel>(&w, "TxtEnviados")->text(), yes ? QStringLiteral(" 0") : QStringLiteral(" 4"));
        QCOMPARE(child<QLabel>(&w, "TxtNoEnviados")->text(), yes ? QStringLiteral(" 0") : QStringLiteral(" 2"));
    }
};

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
