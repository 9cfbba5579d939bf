#include "tfrmsms.h"

#include "ui_TFrmSms.h"

#include "engine/cp1252.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/protection/tfrmpass.h"
#include "settings/inifile.h"
#include "tfrmdebug.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QAudioOutput>
#include <QDesktopServices>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>

namespace {

QString u(const QByteArray& bytes) { return Cp1252::toUnicode(bytes); }
QByteArray b(const QString& text) { return Cp1252::fromUnicode(text); }

QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Colours are stored as 0x00BBGGRR.
QColor colour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void paint(QWidget* w, unsigned background, unsigned text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour(background));
    p.setColor(QPalette::Window, colour(background));
    p.setColor(QPalette::Text, colour(text));
    p.setColor(QPalette::WindowText, colour(text));
    p.setColor(QPalette::ButtonText, colour(text));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QMessageBox::Icon boxIcon(Frontend::Icon icon) {
    switch (icon) {
    case Frontend::Icon::Information:
        return QMessageBox::Information;
    case Frontend::Icon::Warning:
        return QMessageBox::Warning;
    case Frontend::Icon::Error:
        return QMessageBox::Critical;
    case Frontend::Icon::Question:
        return QMessageBox::Question;
    case Frontend::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TFrmSms::TFrmSms(const QString& dataDir, ConnectionFactory factory, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFrmSms>()), m_dataDir(dataDir),
      m_engine(*this, std::move(factory)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(u(normalTitle()));

    // Fonts: Liberation and DejaVu stand in for the Windows faces at the same pixel sizes.
    const QFont base = pixelFont(QStringLiteral("Liberation Sans"), 11);
    setFont(base);
    ui->PanServer->setFont(pixelFont(QStringLiteral("Liberation Sans"), 12, true));
    ui->PanTelef->setFont(pixelFont(QStringLiteral("Liberation Serif"), 12, true));
    ui->txtTelef->setFont(pixelFont(QStringLiteral("Liberation Sans"), 9 + 3)); // 9-pixel characters, 12-pixel font
    ui->TxtCaracteres->setFont(pixelFont(QStringLiteral("Liberation Sans"), 12));
    ui->TxtMensaje->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, true));
    QPalette serverPalette = ui->PanServer->palette();
    serverPalette.setColor(QPalette::WindowText, Qt::blue);
    ui->PanServer->setPalette(serverPalette);
    ui->PanServer->installEventFilter(this);
    ui->txtTelef->setCompleter(nullptr);
    ui->txtTelef->lineEdit()->installEventFilter(this);
    ui->txtTelef->installEventFilter(this);

    auto* status = new QLabel(u(normalTitle()), ui->StatusBar);
    status->setObjectName(QStringLiteral("StatusPanel"));
    ui->StatusBar->addWidget(status, 1);
    ui->StatusBar->setFixedHeight(17);

    ui->ToolButton3->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    ui->BotonConfig->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));


    // Send controls.
    connect(ui->BotonEnviar, &QPushButton::clicked, this, [this] { m_engine.BotonEnviarClick(); });
    connect(ui->BotonParar, &QPushButton::clicked, this, [this] { m_engine.BotonPararClick(); });
    connect(ui->BtnPuntos, &QPushButton::clicked, this, [this] { m_engine.BtnPuntosClick(); });
    connect(ui->MenuPuntos, &QAction::triggered, this, [this] { m_engine.BtnPuntosClick(); });
    connect(ui->MenuEnvio, &QAction::triggered, this, [this] { m_engine.MenuEnvioClick(); });
    connect(ui->MenuParo, &QAction::triggered, this, [this] { m_engine.MenuParoClick(); });
    connect(ui->MenuBorro, &QAction::triggered, this, &TFrmSms::MenuBorroClick);
    connect(ui->PoPupBorrarMensaje, &QAction::triggered, this, &TFrmSms::MenuBorroClick);
    connect(ui->MenuBorrarTelef, &QAction::triggered, this, &TFrmSms::MenuBorrarTelefClick);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TFrmSms::MenuBorroClick);
    connect(ui->MenuConfig, &QAction::triggered, this, &TFrmSms::MenuConfigClick);
    connect(ui->BotonConfig, &QToolButton::clicked, this, &TFrmSms::MenuConfigClick);
    connect(ui->BotonPoneraCero, &QPushButton::clicked, this, &TFrmSms::BotonPoneraCeroClick);
    connect(ui->MenuSalir, &QAction::triggered, this, [this] {
        m_engine.BotonPararClick();
        close();
    });
    connect(ui->TxtMensaje, &QPlainTextEdit::textChanged, this, &TFrmSms::TxtMensajeChange);
    connect(ui->txtTelef, &QComboBox::textActivated, this, [this] { TxtTelefChange(); });
    connect(ui->txtTelef->lineEdit(), &QLineEdit::textEdited, this, [this] { TxtTelefChange(); });
    connect(ui->txtTelef, &RecipientCombo::aboutToDropDown, this, &TFrmSms::txtTelefDropDown);

    // Options shown as menu check items.
    Options& o = m_engine.options;
    auto bindCheck = [this](QAction* a, bool& flag) {
        a->setChecked(flag);
        connect(a, &QAction::toggled, this, [&flag](bool on) { flag = on; });
    };
    bindCheck(ui->MenuAbreviar, o.Abreviar);
    bindCheck(ui->MenuAutocompletar, o.Autocompletar);
    bindCheck(ui->MenuAutoActualizar, o.Autoactualizar);
    bindCheck(ui->MenuProxy, o.UsarProxy);
    bindCheck(ui->MenuSaveLog, o.SaveLog);

    m_popupBorrar = new QMenu(this);
    m_popupBorrar->setObjectName(QStringLiteral("PopupBorrar"));
    m_popupBorrar->addAction(ui->PoPupBorrarMensaje);
    m_popupBorrar->addAction(ui->MenuBorrarTelef);
    m_popupBorrar->setDefaultAction(ui->PoPupBorrarMensaje);
    ui->ToolButton3->setMenu(m_popupBorrar);
    ui->ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);

    buildServersMenu();
    buildAccountMenus();

    // Client area 415 x 154 below the menu bar.
    ui->centralwidget->setFixedSize(415, 137);
    setFixedSize(415, ui->Menus->sizeHint().height() + 137 + 17);

    m_engine.endpoints.loadOverrides(dataDir);
    FormCreate();
    if (m_protection.AccessGranted) {
        createWindows();
        LeerConfig();
    }
    syncView();
}

void TFrmSms::FormCreate() {
    // Stage 1 of the settings and the start-up password check.
    IniFile ini;
    ini.load(QDir(m_dataDir).filePath(QStringLiteral("config.ini")));
    m_engine.options.Skin = ini.readString("Usuario", "Skin");
    if (StartupCheck(ini, m_protection)) {
        TfrmPass prompt(m_dataDir, m_protection);
        prompt.exec();
    }
    if (m_protection.AccessGranted)
        m_engine.Step = 1;
}

void TFrmSms::createWindows() {
    m_config = new TFrmConfiguracion(m_engine, this);
    connect(m_config, &TFrmConfiguracion::closed, this, [this] { syncView(); });
    connect(m_config, &TFrmConfiguracion::playSound, this, &TFrmSms::playSound);
    connect(m_config, &TFrmConfiguracion::colorsChanged, this, &TFrmSms::CambiarColorFondo);
    connect(m_config, &TFrmConfiguracion::useProxyChanged, this, [this](bool on) { ui->MenuProxy->setChecked(on); });
    m_debug = new TFrmDebug(this);
}

void TFrmSms::LeerConfig() {
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    m_read = ::LeerConfig(m_dataDir, m_engine, m_protection, screen, size());
    QList<QByteArray> lines;
    m_abbreviationsLoadFailed =
        !LoadAbbreviationFile(QDir(m_dataDir).filePath(QStringLiteral("Abreviaturas.ini")), lines);
    m_abbreviationsAtStart = lines;
    QStringList shown;
    for (const QByteArray& l : lines)
        shown << u(l);
    m_config->setAbbreviationLines(shown);
    applyOptions();
}

void TFrmSms::applyOptions() {
    const Options& o = m_engine.options;
    ui->MenuAbreviar->setChecked(o.Abreviar);
    ui->MenuAutocompletar->setChecked(o.Autocompletar);
    ui->MenuAutoActualizar->setChecked(o.Autoactualizar);
    ui->MenuProxy->setChecked(o.UsarProxy);
    ui->MenuSaveLog->setChecked(o.SaveLog);
    for (int i = 0; i < m_serverActions.size(); ++i) {
        const CatalogueEntry& e = m_engine.catalogue.at(i);
        if (e.kind == CatalogueEntry::Kind::Option)
            m_serverActions[i]->setChecked(e.name == Catalogue::kSamsungSenderOption ? o.SamsungRemitente
                                                                                      : o.SamsungProgramar);
    }
    m_config->CurrentBackColour = o.ColorFondo;
    m_config->CurrentTextColour = o.ColorLetra;
    CambiarColorFondo(o.ColorFondo, o.ColorLetra);
    m_config->refreshFromModel();
}

void TFrmSms::showEvent(QShowEvent* event) {
    move(m_engine.options.Left, m_engine.options.Top);
    if (m_firstShow) {
        m_firstShow = false;
        if (m_config)
            m_config->FormShow();
    }
    QMainWindow::showEvent(event);
}

void TFrmSms::closeEvent(QCloseEvent* event) {
    m_engine.options.Left = x();
    m_engine.options.Top = y();
    QMainWindow::closeEvent(event);
}

void TFrmSms::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (!m_protection.AccessGranted)
        return;
    if (isVisible()) {
        m_engine.options.Left = x();
        m_engine.options.Top = y();
    }
    m_engine.options.ColorFondo = m_backColour;
    m_engine.options.ColorLetra = m_textColour;
    QList<QByteArray> lines;
    for (const QString& l : m_config->abbreviationLines())
        lines << b(l);
    SaveAbbreviationFile(m_dataDir, lines, m_abbreviationsLoadFailed, m_abbreviationsAtStart);
    SaveSettings(m_dataDir, m_engine, m_protection, m_read);
}

TFrmSms::~TFrmSms() { FormDestroy(); }

void TFrmSms::buildServersMenu() {
    for (int i = 0; i < m_engine.catalogue.size(); ++i) {
        const CatalogueEntry& e = m_engine.catalogue.at(i);
        QAction* a = nullptr;
        if (e.kind == CatalogueEntry::Kind::Separator) {
            a = ui->MenuServidores->addSeparator();
        } else {
            a = ui->MenuServidores->addAction(u(e.caption));
            a->setEnabled(e.enabled);
            if (e.kind == CatalogueEntry::Kind::Service) {
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, i] { m_engine.menuServidorClick(i); });
            } else if (e.kind == CatalogueEntry::Kind::Option) {
                a->setCheckable(true);
                const bool sender = e.name == Catalogue::kSamsungSenderOption;
                bool& flag = sender ? m_engine.options.SamsungRemitente : m_engine.options.SamsungProgramar;
                connect(a, &QAction::toggled, this, [&flag](bool on) { flag = on; });
            }
        }
        a->setObjectName(QString::fromLatin1(e.name));
        m_serverActions << a;
    }
}

void TFrmSms::buildAccountMenus() {
    m_popupCuentas = new QMenu(this);
    m_popupCuentas->setObjectName(QStringLiteral("PopupCuentas"));
    auto* group = new QActionGroup(this);
    auto* dd1 = new QMenu(QStringLiteral("Registros"), this); // the hidden group that keeps Alt+1..Alt+0 alive
    dd1->setObjectName(QStringLiteral("dd1"));
    for (int i = 0; i < 10; ++i) {
        const QKeySequence keys(Qt::ALT | Qt::Key(Qt::Key_0 + (i + 1) % 10));
        QAction* entry = m_popupCuentas->addAction(QStringLiteral("Registro%1").arg(i + 1));
        entry->setObjectName(QStringLiteral("Ctrl%1").arg(i + 1));
        entry->setCheckable(true);
        entry->setShortcut(keys);
        entry->setShortcutContext(Qt::WidgetShortcut); // the window-wide shortcut is the hidden entry's
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, i] { m_engine.PinchaMenuCuentas(i, true); });
        m_cuentaActions << entry;

        QAction* hidden = dd1->addAction(QStringLiteral("Registro%1").arg(i + 1));
        hidden->setObjectName(QStringLiteral("Registro%1").arg((i + 1) * 10 + 1));
        hidden->setShortcut(keys);
        connect(hidden, &QAction::triggered, this, [this, i] { m_engine.PinchaMenuCuentas(i, true); });
        addAction(hidden);
        m_registroActions << hidden;
    }
}

// ---- Frontend ---------------------------------------------------------------------------------------------------

QByteArray TFrmSms::messageText() const { return ui->TxtMensaje->text8(); }

QByteArray TFrmSms::recipientText() const { return b(ui->txtTelef->currentText()); }

QByteArray TFrmSms::windowCaption() const { return b(windowTitle()); }

void TFrmSms::stateChanged() { syncView(); }

void TFrmSms::syncView() {
    if (m_syncing)
        return;
    m_syncing = true;
    const SmsEngine::View& v = m_engine.view;
    ui->BotonEnviar->setEnabled(v.enviarEnabled);
    ui->BotonParar->setEnabled(v.pararEnabled);
    ui->TxtMensaje->setEnabled(v.mensajeEnabled);
    ui->txtTelef->setEnabled(v.telefEnabled);
    ui->BtnPuntos->setEnabled(v.puntosEnabled);
    ui->MenuPuntos->setEnabled(true);
    findChild<QLabel*>(QStringLiteral("StatusPanel"))->setText(u(v.status));
    ui->BarraProgreso->setValue(v.progress);
    ui->TxtEnviados->setText(QStringLiteral(" %1").arg(v.sent));
    ui->TxtNoEnviados->setText(QStringLiteral(" %1").arg(v.notSent));
    if (ui->PanServer->text() != u(v.panServer) || ui->TxtMensaje->maxLength() != v.maxLength) {
        ui->PanServer->setText(u(v.panServer));
        ui->TxtMensaje->setMaxLength(v.maxLength);
        m_syncing = false;
        TxtMensajeChange();
        m_syncing = true;
    }
    for (int i = 0; i < m_serverActions.size(); ++i) {
        const CatalogueEntry& e = m_engine.catalogue.at(i);
        QAction* a = m_serverActions[i];
        a->setVisible(e.visible);
        if (e.kind == CatalogueEntry::Kind::Service) {
            a->setText(u(e.caption));
            a->setChecked(e.checked);
        }
    }
    const AccountEditor& ed = m_engine.accountEditor;
    for (int i = 0; i < 10; ++i) {
        m_cuentaActions[i]->setText(u(ed.popupCaptions[i]));
        m_cuentaActions[i]->setChecked(i == ed.popupChecked);
    }
    ui->BotonConfig->setMenu(ed.configDropDown ? m_popupCuentas : nullptr);
    ui->BotonConfig->setPopupMode(ed.configDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    syncHistory();
    if (m_config && m_config->isVisible())
        m_config->refreshFromModel();
    m_syncing = false;
}

void TFrmSms::syncHistory() {
    QStringList items;
    for (const QByteArray& h : m_engine.RecipientHistory)
        items << u(h);
    QStringList shown;
    for (int i = 0; i < ui->txtTelef->count(); ++i)
        shown << ui->txtTelef->itemText(i);
    if (items == shown)
        return;
    const QString text = ui->txtTelef->currentText();
    const QSignalBlocker block(ui->txtTelef);
    ui->txtTelef->clear();
    ui->txtTelef->addItems(items);
    ui->txtTelef->setCurrentIndex(-1);
    ui->txtTelef->setEditText(text);
}

void TFrmSms::messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) {
    QMessageBox box(boxIcon(icon), u(caption), u(text), QMessageBox::Ok, this);
    box.exec();
}

bool TFrmSms::askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) {
    QMessageBox box(boxIcon(icon), u(caption), u(text), QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

bool TFrmSms::inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, u(caption), u(prompt), QLineEdit::Normal, u(value), &ok);
    if (ok)
        value = b(answer);
    return ok;
}

void TFrmSms::showDebug(const QByteArray& text) {
    if (m_debug)
        m_debug->showTrace(u(text));
}

void TFrmSms::openConfiguration(int page) {
    if (m_config)
        m_config->showPage(page);
}

void TFrmSms::setTrayAnimation(bool) {}

void TFrmSms::bringToFront() {
    if (isActiveWindow())
        return;
    show();
    showMinimized();
    showNormal();
    raise();
    activateWindow();
}

void TFrmSms::playSound(const QString& path) {
    if (path.isEmpty())
        return;
    if (!m_player) {
        m_audio = new QAudioOutput(this);
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(m_audio);
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path)); // the path is a file, never part of a command
    m_player->play();
}

bool TFrmSms::openUrl(const QByteArray& url) {
    const bool ok = QDesktopServices::openUrl(QUrl(u(url)));
    if (!ok)
        QMessageBox::warning(this, QStringLiteral("Tarvelo"), QStringLiteral("Error al abrir el navegador!"));
    return ok;
}

// ---- Message and recipient --------------------------------------------------------------------------------------

void TFrmSms::TxtMensajeChange() {
    const int left = m_engine.view.maxLength - ui->TxtMensaje->length8();
    ui->TxtCaracteres->setText(QStringLiteral(" %1").arg(left));
    QPalette p = ui->TxtCaracteres->palette();
    p.setColor(QPalette::WindowText, left < 0 ? QColor(255, 0, 0) : colour(m_textColour));
    ui->TxtCaracteres->setPalette(p);
}

void TFrmSms::setMessageText(const QByteArray& text) { ui->TxtMensaje->setText8(text); }

void TFrmSms::TxtTelefChange() {
    const QByteArray text = b(ui->txtTelef->currentText());
    if (CompletionRuns(m_completionAllowed, m_engine.options.Autocompletar, text)) {
        QLineEdit* edit = ui->txtTelef->lineEdit();
        const CompletionState st = Complete(text, edit->cursorPosition(), m_engine.contacts, m_completionShown);
        m_completionShown = st.shown;
        const QSignalBlocker block(ui->txtTelef);
        if (st.text != text)
            ui->txtTelef->setEditText(u(st.text));
        if (st.selLength > 0)
            edit->setSelection(st.selStart, st.selLength);
        else
            edit->setCursorPosition(st.selStart);
    }
    setWindowTitle(u(TitleFor(normalTitle(), b(ui->txtTelef->currentText()))));
}

void TFrmSms::TxtTelefKeyDown(QKeyEvent* event) {
    m_completionShown = false;
    if (m_engine.options.Autocompletar)
        m_completionAllowed = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ui->TxtMensaje->setFocus();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_completionAllowed = false;
        break;
    default:
        break;
    }
}

void TFrmSms::txtTelefDropDown() {
    const QList<QByteArray> annotated = AnnotateHistory(m_engine.RecipientHistory, m_engine.contacts);
    const QString text = ui->txtTelef->currentText();
    const QSignalBlocker block(ui->txtTelef);
    for (int i = 0; i < annotated.size() && i < ui->txtTelef->count(); ++i)
        ui->txtTelef->setItemText(i, u(annotated[i]));
    m_engine.RecipientHistory = annotated;
    ui->txtTelef->setEditText(text);
}

bool TFrmSms::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->PanServer && event->type() == QEvent::MouseButtonRelease) {
        m_engine.PanServerClick();
        return true;
    }
    if ((watched == ui->txtTelef || watched == ui->txtTelef->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TxtTelefKeyDown(key);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            m_completionAllowed = false;
            return true; // the history is not stepped through with the arrow keys
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmSms::MenuBorroClick() {
    if (!m_engine.view.enviarEnabled)
        return;
    ui->TxtMensaje->clear();
    ui->TxtMensaje->setFocus();
}

void TFrmSms::MenuBorrarTelefClick() {
    m_engine.RecipientHistory.clear();
    const QSignalBlocker block(ui->txtTelef);
    ui->txtTelef->clear();
    ui->txtTelef->setEditText(QString());
    TxtTelefChange();
}

void TFrmSms::MenuConfigClick() {
    m_config->showPage(m_config->findChild<QTabWidget*>(QStringLiteral("Tabs"))->currentIndex());
}

void TFrmSms::BotonPoneraCeroClick() {
    if (!askYesNo(W("¿Seguro que quieres poner los contadores a 0?"), "Tarvelo", Icon::Question))
        return;
    m_engine.view.sent = 0;
    m_engine.view.notSent = 0;
    syncView();
    ui->TxtMensaje->setFocus();
}

void TFrmSms::CambiarColorFondo(unsigned background, unsigned text) {
    m_backColour = background;
    m_textColour = text;
    for (QWidget* w : {static_cast<QWidget*>(ui->TxtMensaje), static_cast<QWidget*>(ui->txtTelef),
                       static_cast<QWidget*>(ui->TxtCaracteres), static_cast<QWidget*>(ui->TxtEnviados),
                       static_cast<QWidget*>(ui->TxtNoEnviados)})
        paint(w, background, text);
    if (m_config)
        m_config->applyColors(background, text);
    TxtMensajeChange();
}
