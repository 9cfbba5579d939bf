#include "tfrmsms.h"

#include "ui_TFrmSms.h"

#include "accountmenu.h"
#include "appearance.h"
#include "base/cp1252.h"
#include "childwindows.h"
#include "dialogs.h"
#include "editor/messageeditor.h"
#include "editor/recipient.h"
#include "editor/recipientlist.h"
#include "engine/batchsend.h"
#include "gateways/allgateways.h"
#include "gui/addressbook/tfrmagenda.h"
#include "gui/gateways/enginebrowserhost.h"
#include "gui/gateways/tfrmamena.h"
#include "gui/gateways/tfrmcodigo.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/protection/tfrmpass.h"
#include "gui/sendlog/tfrmhistorial.h"
#include "gui/sendlog/tfrmlog.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "messagefield.h"
#include "recipientfield.h"
#include "servicesmenu.h"
#include "shell/updatehandover.h"
#include "tfrmdebug.h"
#include "tfrmvarios.h"
#include "trayicon.h"
#include "updatecontrols.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <cstdio>

// Resources compiled into the static windows library are registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(tarvelo);
    Q_INIT_RESOURCE(skins);
}

namespace {

QString u(const QByteArray& bytes) {
    return Cp1252::toUnicode(bytes);
}
QByteArray b(const QString& text) {
    return Cp1252::fromUnicode(text);
}

QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

Dialogs::Icon dialogIcon(Frontend::Icon icon) {
    switch (icon) {
    case Frontend::Icon::Information:
        return Dialogs::Icon::Information;
    case Frontend::Icon::Warning:
        return Dialogs::Icon::Warning;
    case Frontend::Icon::Error:
        return Dialogs::Icon::Error;
    case Frontend::Icon::Question:
        return Dialogs::Icon::Question;
    case Frontend::Icon::None:
        break;
    }
    return Dialogs::Icon::None;
}

} // namespace

std::function<void(TfrmPass&)> TFrmSms::passwordPrompt;

TFrmSms::TFrmSms(const QString& dataDir, ConnectionFactory factory, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TFrmSms>()), m_dataDir(dataDir), m_engine(*this, AllGateways(), std::move(factory)),
      m_session(dataDir, m_engine), m_batch(std::make_unique<BatchSend>(m_engine)) {
    initResources();
    // The program's font belongs to the whole application, so that every window keeps it under a skin.
    QApplication::setFont(Appearance::programFont());
    // Stage 1 of the settings: the skin is in place before the first control exists, so that none is styled twice.
    const bool askPassword = m_session.begin();
    m_engine.options().Skin = Cp1252::fromUnicode(Appearance::applySkin(u(m_session.skin())));
    ui->setupUi(this);
    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    setWindowTitle(u(normalTitle()));
    m_windows = new ChildWindows(m_engine, m_session, this);
    m_message = new MessageField(m_engine, ui->TxtMensaje, ui->TxtCaracteres);
    m_recipient = new RecipientField(m_engine, ui->txtTelef);
    setUpFields();
    connectActions();
    connectChildWindows();
    m_servicesMenu = new ServicesMenu(m_engine, ui->MenuServidores);
    m_accountMenu = new AccountMenu(m_engine, this, ui->BotonConfig);
    connect(&m_engine, &SmsEngine::viewChanged, this, &TFrmSms::syncView);
    connect(m_batch.get(), &BatchSend::itemChanged, this, &TFrmSms::syncView);
    connect(m_batch.get(), &BatchSend::finished, this, &TFrmSms::syncView);
    connect(&m_engine, &SmsEngine::accountChosen, this, &TFrmSms::TxtMensajeChange);

    // Client area 415 x 154 below the menu bar.
    ui->centralwidget->setFixedSize(415, 137);
    setFixedSize(415, ui->Menus->sizeHint().height() + 137 + 17);

    FormCreate(askPassword);
    if (accessGranted()) {
        m_tray = new TrayIcon(this, {ui->MenuWeb, ui->MenuForo, ui->Nosabesusarme});
        connect(m_tray, &TrayIcon::openRequested, this, &TFrmSms::PopupAbrirClick);
        connect(m_tray, &TrayIcon::quitRequested, this, &TFrmSms::MenuSalirClick);
        LeerConfig();
    }
    syncView();
}

void TFrmSms::setUpFields() {
    // Liberation and DejaVu stand in for the Windows faces at the same pixel sizes.
    ui->PanServer->setFont(pixelFont(QStringLiteral("Liberation Sans"), 12, true));
    ui->PanTelef->setFont(pixelFont(QStringLiteral("Liberation Serif"), 12, true));
    ui->txtTelef->setFont(pixelFont(QStringLiteral("Liberation Sans"), 9));
    ui->TxtCaracteres->setFont(pixelFont(QStringLiteral("Liberation Sans"), 12));
    ui->TxtMensaje->setFont(pixelFont(QStringLiteral("DejaVu Sans"), 12, true));
    QPalette serverPalette = ui->PanServer->palette();
    serverPalette.setColor(QPalette::WindowText, Qt::blue);
    ui->PanServer->setPalette(serverPalette);
    ui->PanServer->installEventFilter(this);
    ui->txtTelef->lineEdit()->installEventFilter(this);
    ui->txtTelef->installEventFilter(this);
    ui->TxtMensaje->installEventFilter(this);

    auto* status = new QLabel(u(normalTitle()), ui->StatusBar);
    status->setObjectName(QStringLiteral("StatusPanel"));
    ui->StatusBar->addWidget(status, 1);
    ui->StatusBar->setFixedHeight(17);

    setWindowIcon(Appearance::icon(QStringLiteral("tarvelo")));
    ui->ToolButton3->setIcon(Appearance::icon(QStringLiteral("borrar")));
    ui->BotonConfig->setIcon(Appearance::icon(QStringLiteral("configurar")));

    auto* popupBorrar = new QMenu(this);
    popupBorrar->setObjectName(QStringLiteral("PopupBorrar"));
    popupBorrar->addAction(ui->PoPupBorrarMensaje);
    popupBorrar->addAction(ui->MenuBorrarTelef);
    popupBorrar->setDefaultAction(ui->PoPupBorrarMensaje);
    ui->ToolButton3->setMenu(popupBorrar);
    ui->ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);
}

void TFrmSms::connectActions() {
    connect(ui->BotonEnviar, &QPushButton::clicked, this, &TFrmSms::BotonEnviarClick);
    connect(ui->BotonParar, &QPushButton::clicked, this, &TFrmSms::BotonPararClick);
    connect(ui->BtnPuntos, &QPushButton::clicked, this, &TFrmSms::BtnPuntosClick);
    connect(ui->MenuPuntos, &QAction::triggered, this, &TFrmSms::BtnPuntosClick);
    connect(ui->MenuEnvio, &QAction::triggered, this, &TFrmSms::MenuEnvioClick);
    connect(ui->MenuParo, &QAction::triggered, this, &TFrmSms::BotonPararClick);
    connect(ui->MenuBorro, &QAction::triggered, this, &TFrmSms::MenuBorroClick);
    connect(ui->PoPupBorrarMensaje, &QAction::triggered, this, &TFrmSms::MenuBorroClick);
    connect(ui->MenuBorrarTelef, &QAction::triggered, this, &TFrmSms::MenuBorrarTelefClick);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TFrmSms::MenuBorroClick);
    connect(ui->MenuConfig, &QAction::triggered, this, &TFrmSms::MenuConfigClick);
    connect(ui->BotonConfig, &QToolButton::clicked, this, &TFrmSms::MenuConfigClick);
    connect(ui->BotonPoneraCero, &QPushButton::clicked, this, &TFrmSms::BotonPoneraCeroClick);
    connect(ui->MenuSalir, &QAction::triggered, this, &TFrmSms::MenuSalirClick);
    connect(ui->MenuIcono, &QAction::triggered, this, &TFrmSms::MenuIconoClick);
    connect(ui->MenuOnTop, &QAction::triggered, this, &TFrmSms::MenuOnTopClick);
    connect(ui->MenuHistorial, &QAction::triggered, this, &TFrmSms::MenuHistorialClick);
    connect(ui->MenuPass, &QAction::triggered, this, &TFrmSms::MenuPassClick);
    ui->MenuArchivo->insertAction(ui->MenuSaveLog, ui->MenuLog); // "Ver historial de envíos" above its option
    connect(ui->MenuLog, &QAction::triggered, this, &TFrmSms::MenuLogClick);
    connect(ui->MenuCreditos, &QAction::triggered, this, &TFrmSms::MenuCreditosClick);
    // A written update ends the run; the end of the run hands over to it.
    m_update = new UpdateControls(m_engine, this, ui->MenuActualizar, [this] {
        m_quitting = true;
        close();
    });
    connect(ui->CargarSkin1, &QAction::triggered, this, &TFrmSms::CargarSkin1Click);
    connect(ui->CargarSkinpordefecto1, &QAction::triggered, this, [this] {
        m_engine.options().Skin.clear();
        Appearance::applySkin(QString());
    });
    connect(ui->ConseguirSkins1, &QAction::triggered, this,
            [this] { AbrirWeb(m_engine.endpoints().web(QStringLiteral("Skins"))); });
    connect(ui->MenuWeb, &QAction::triggered, this,
            [this] { AbrirWeb(m_engine.endpoints().web(QStringLiteral("Programa"))); });
    connect(ui->MenuForo, &QAction::triggered, this,
            [this] { AbrirWeb(m_engine.endpoints().web(QStringLiteral("Foro"))); });
    connect(ui->Nosabesusarme, &QAction::triggered, this,
            [this] { AbrirWeb(m_engine.endpoints().web(QStringLiteral("Novatos"))); });
    connect(ui->TxtMensaje, &MessageEdit::keyDown, this, &TFrmSms::TxtMensajeKeyDown);
    connect(ui->BotonAbreviar, &QPushButton::clicked, this, &TFrmSms::BotonAbreviarClick);
    connect(ui->MenuAbrevio, &QAction::triggered, this, &TFrmSms::BotonAbreviarClick);
    connect(m_recipient, &RecipientField::changed, this,
            [this](const QByteArray& text) { setWindowTitle(u(TitleFor(normalTitle(), text))); });
    connect(m_recipient, &RecipientField::returnPressed, ui->TxtMensaje, qOverload<>(&QWidget::setFocus));
    connect(m_recipient, &RecipientField::doubleClicked, this, &TFrmSms::TxtTelefDblClick);
    connect(ui->MenuAgenda, &QAction::triggered, this, &TFrmSms::MenuAgendaClick);
    connect(ui->MenuCargarAgenda, &QAction::triggered, this, [this] { agenda()->BtnAbrirAgClick(); });
    connect(ui->MenuGuardarAgenda, &QAction::triggered, this, [this] { agenda()->BtnGuardarAgClick(); });

    // Options shown as menu check items.
    Options& o = m_engine.options();
    auto bindCheck = [this](QAction* a, bool& flag) {
        a->setChecked(flag);
        connect(a, &QAction::toggled, this, [&flag](bool on) { flag = on; });
    };
    bindCheck(ui->MenuAbreviar, o.Abreviar);
    bindCheck(ui->MenuAutocompletar, o.Autocompletar);
    bindCheck(ui->MenuAutoActualizar, o.Autoactualizar);
    bindCheck(ui->MenuProxy, o.UsarProxy);
    bindCheck(ui->MenuSaveLog, o.SaveLog);
    bindCheck(ui->MenuIcono, o.Tray);
    bindCheck(ui->MenuOnTop, o.SiempreVisible);
}

void TFrmSms::connectChildWindows() {
    connect(m_windows, &ChildWindows::historialClosed, this, &TFrmSms::MenuOnTopClick);
    connect(m_windows, &ChildWindows::contactChosen, this, [this](const QByteArray& number) {
        m_recipient->choose(number);
        ui->TxtMensaje->setFocus();
    });
    // "Enviar a los seleccionados" and "Enviar al grupo": the list goes into the field and is sent, unless there is
    // no message yet to send.
    connect(m_windows, &ChildWindows::recipientsChosen, this, [this](const QByteArray& recipients) {
        m_recipient->reuse(recipients, false);
        if (messageText().isEmpty())
            ui->TxtMensaje->setFocus();
        else
            BotonEnviarClick();
    });
    connect(m_windows, &ChildWindows::logRowReused, this,
            [this](const QByteArray& message, const QByteArray& recipient) {
                m_message->setText(message);
                m_recipient->reuse(recipient, ui->MenuAutocompletar->isChecked());
            });
    connect(m_windows, &ChildWindows::configurationClosed, this, [this] {
        rebuildAbbreviationTable();
        syncView();
    });
    connect(m_windows, &ChildWindows::soundTried, this, &TFrmSms::playSound);
    connect(m_windows, &ChildWindows::colorsChosen, this, &TFrmSms::CambiarColorFondo);
    connect(m_windows, &ChildWindows::useProxyChanged, this, [this] {
        const QSignalBlocker block(ui->MenuProxy); // the option is already set; the item only shows it
        ui->MenuProxy->setChecked(m_engine.options().UsarProxy);
    });
}

void TFrmSms::FormCreate(bool askPassword) {
    // The start-up password check.
    if (askPassword) {
        TfrmPass prompt(m_dataDir, protection());
        if (passwordPrompt)
            passwordPrompt(prompt);
        else
            prompt.exec();
    }
}

SelfUpdate& TFrmSms::selfUpdate() {
    return m_update->update();
}

TFrmConfiguracion* TFrmSms::configuracion() {
    return m_windows->configuracion();
}
TfrmAdminPass* TFrmSms::adminPass() {
    return m_windows->adminPass();
}
TFrmHistorial* TFrmSms::historial() {
    return m_windows->historial();
}
TFrmCodigo* TFrmSms::codigo() {
    return m_windows->codigo();
}
TFrmLog* TFrmSms::logWindow() {
    return m_windows->logWindow();
}
TFrmAgenda* TFrmSms::agenda() {
    return m_windows->agenda();
}
TfrmAmena* TFrmSms::amena() {
    return m_windows->amena();
}

bool TFrmSms::trayShown() const {
    // Without a notification area a hidden window could never come back, so it then closes for real.
    return m_tray && m_tray->icon()->isVisible() && trayAvailable();
}

QSystemTrayIcon* TFrmSms::trayIcon() const {
    return m_tray ? m_tray->icon() : nullptr;
}

void TFrmSms::MenuIconoClick() {
    if (m_tray)
        m_tray->setShown(ui->MenuIcono->isChecked());
}

void TFrmSms::PopupAbrirClick() {
    if (isHidden())
        show();
    if (!isEnabled())
        showMinimized();
    showNormal();
    raise();
    activateWindow();
}

void TFrmSms::MenuSalirClick() {
    m_engine.stop();
    m_update->drop();
    m_quitting = true;
    close();
}

void TFrmSms::MenuOnTopClick() {
    keepOnTop();
    CambiarColorFondo(m_engine.options().ColorFondo, m_engine.options().ColorLetra);
}

void TFrmSms::keepOnTop() {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, ui->MenuOnTop->isChecked());
    if (visible)
        show();
}

void TFrmSms::MenuHistorialClick() {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    historial()->showFor(this);
}

void TFrmSms::MenuPassClick() {
    adminPass()->exec();
}

void TFrmSms::MenuLogClick() {
    logWindow()->exec();
}

void TFrmSms::MenuAgendaClick() {
    agenda()->exec();
}

void TFrmSms::TxtTelefDblClick() {
    if (accessGranted())
        MenuAgendaClick();
}

void TFrmSms::MenuCreditosClick() {
    Dialogs::message(
        this,
        QStringLiteral("Tarvelo %1\n\nEnvía mensajes cortos (SMS) gratuitos a teléfonos móviles a través de los "
                       "servicios web de SMS gratuitos y de la pasarela de correo de Orange.\n\nEscriba el mensaje, "
                       "elija el destinatario y el servidor, y pulse \"Enviar\".")
            .arg(QString::fromLatin1(SmsEngine::VersionDate)),
        QStringLiteral("Acerca de Tarvelo"), Dialogs::Icon::Information);
}

void TFrmSms::AbrirWeb(const QByteArray& url) {
    openUrl(url);
}

void TFrmSms::CargarSkin1Click() {
    const QString path = Dialogs::openFile(this, QStringLiteral("Skins (*.skn)"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (Appearance::applySkin(full) == full)
        m_engine.options().Skin = b(full);
}

void TFrmSms::LeerConfig() {
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    m_session.load(screen, size());
    for (const QString& problem : m_session.startupProblems())
        Dialogs::message(this, problem, QStringLiteral("Tarvelo"), dialogIcon(Icon::Warning));
    if (!m_session.logMessage().isEmpty())
        Dialogs::message(this, m_session.logMessage(), QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
    if (!m_session.groupsMessage().isEmpty())
        Dialogs::message(this, m_session.groupsMessage(), QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
    rebuildAbbreviationTable();
    applyOptions();
}

void TFrmSms::applyOptions() {
    const Options& o = m_engine.options();
    ui->MenuAbreviar->setChecked(o.Abreviar);
    ui->MenuAutocompletar->setChecked(o.Autocompletar);
    ui->MenuAutoActualizar->setChecked(o.Autoactualizar);
    ui->MenuProxy->setChecked(o.UsarProxy);
    ui->MenuSaveLog->setChecked(o.SaveLog);
    ui->MenuIcono->setChecked(o.Tray);
    MenuIconoClick();
    ui->MenuOnTop->setChecked(o.SiempreVisible);
    keepOnTop(); // the colours follow once below
    m_servicesMenu->sync();
    CambiarColorFondo(o.ColorFondo, o.ColorLetra);
    if (TFrmConfiguracion* config = m_windows->builtConfiguracion())
        config->refreshFromModel();
}

void TFrmSms::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    move(m_engine.options().Left, m_engine.options().Top);
    if (accessGranted())
        m_update->firstShown();
    DeleteLeftOverDownload(QCoreApplication::applicationFilePath());
    // Start-up timing: the benchmark waits for this line.
    const QByteArray marker = qgetenv("TARVELO_STARTUP_MARKER");
    if (!marker.isEmpty()) {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        if (marker == "1")
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

void TFrmSms::closeEvent(QCloseEvent* event) {
    m_engine.options().Left = x();
    m_engine.options().Top = y();
    if (!m_quitting && trayShown()) {
        event->ignore();
        hide();
        return;
    }
    if (!m_quitting)
        m_update->drop();
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

void TFrmSms::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_batch->stop(); // no further send of a send to several starts while the program ends
    if (!accessGranted())
        return;
    SaveAll();
    m_update->handOver(startProgram);
}

void TFrmSms::SaveAll() {
    if (!accessGranted())
        return;
    if (isVisible()) {
        m_engine.options().Left = x();
        m_engine.options().Top = y();
    }
    const QStringList failed = m_session.save();
    // Nothing of the run may be lost silently: say which file could not be written, and where.
    for (const QString& file : failed)
        Dialogs::message(nullptr,
                         QStringLiteral("No se pudo guardar %1 en la carpeta %2. Los cambios de esta sesión en ese "
                                        "fichero se han perdido.")
                             .arg(file, QDir::toNativeSeparators(m_dataDir)),
                         QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
}

TFrmSms::~TFrmSms() {
    FormDestroy();
    delete m_windows->builtLog();             // its list reads the engine's rows, which end before the children
    delete m_plugins.existingBrowserWindow(); // before the engine it works for
}

// ---- Frontend ---------------------------------------------------------------------------------------------------

QByteArray TFrmSms::messageText() const {
    return m_message->text();
}

QByteArray TFrmSms::recipientText() const {
    return m_recipient->text();
}

SendRequest TFrmSms::request(bool pointsOnly) const {
    SendRequest r;
    r.recipient = recipientText();
    r.message = messageText();
    r.pointsOnly = pointsOnly;
    return r;
}

void TFrmSms::BotonEnviarClick() {
    if (m_batch->running())
        return;
    const QByteArray recipients = recipientText();
    if (NamesSeveral(recipients, m_engine.profile().groups))
        sendToSeveral(recipients);
    else
        m_engine.send(request(false));
}

void TFrmSms::sendToSeveral(const QByteArray& recipients) {
    if (m_batch->running() || !m_engine.idle())
        return;
    const SendRequest r = request(false);
    const BatchPlan plan = m_batch->plan(r, recipients);
    if (!plan.refusal.isEmpty()) {
        messageBox(plan.refusal, "Tarvelo", Icon::Warning);
        return;
    }
    m_batch->start(r, plan, recipients);
    // Refused at the first send (an empty message, no account): its box has said why and nothing went.
    if (m_batch->refused() && !m_batch->running())
        return;
    TFrmVarios* window = m_windows->varios(*m_batch);
    window->rebuild();
    window->show();
    window->raise();
}

TFrmVarios* TFrmSms::varios() const {
    return m_windows->builtVarios();
}

void TFrmSms::BotonPararClick() {
    if (m_batch->running())
        m_batch->stop();
    else
        m_engine.stop();
}

void TFrmSms::BtnPuntosClick() {
    if (m_engine.view().enviarEnabled && m_engine.view().puntosEnabled && !m_batch->running())
        m_engine.send(request(true));
}

void TFrmSms::MenuEnvioClick() {
    if (m_engine.view().enviarEnabled)
        BotonEnviarClick();
}

void TFrmSms::PanServerClick() {
    const QByteArray url = m_engine.serviceUrl();
    if (!url.isEmpty())
        openUrl(url);
}

void TFrmSms::syncView() {
    if (m_syncing)
        return;
    m_syncing = true;
    const EngineView& v = m_engine.view();
    // Between the sends of a send to several the engine is idle, but the send is not over.
    const bool several = m_batch->running();
    ui->BotonEnviar->setEnabled(v.enviarEnabled && !several);
    ui->BotonParar->setEnabled(v.pararEnabled || several);
    ui->TxtMensaje->setEnabled(v.mensajeEnabled);
    ui->txtTelef->setEnabled(v.telefEnabled);
    ui->BtnPuntos->setEnabled(v.puntosEnabled && !several);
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
    m_servicesMenu->sync();
    m_accountMenu->sync();
    m_recipient->syncHistory();
    if (TFrmConfiguracion* config = m_windows->builtConfiguracion(); config && config->isVisible())
        config->refreshFromModel();
    m_syncing = false;
}

void TFrmSms::messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) {
    Dialogs::message(this, u(text), u(caption), dialogIcon(icon));
}

bool TFrmSms::askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) {
    return Dialogs::question(this, u(text), u(caption), dialogIcon(icon));
}

bool TFrmSms::inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) {
    QString typed = u(value);
    if (!Dialogs::input(this, u(caption), u(prompt), typed))
        return false;
    value = b(typed);
    return true;
}

bool TFrmSms::passwordBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) {
    QString typed;
    if (!Dialogs::input(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this, u(caption),
                        u(prompt), typed, true))
        return false;
    value = b(typed);
    return true;
}

void TFrmSms::showDebug(const QByteArray& text) {
    m_windows->debug()->showTrace(u(text));
}

Frontend::CodeAnswer TFrmSms::AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) {
    QString kept;
    const QString result = codigo()->AskCode(picturePath, reloadAllowed, kept);
    code = b(kept);
    if (result == QLatin1String("Aceptar"))
        return CodeAnswer::Entered;
    return result == QLatin1String("Recargar") ? CodeAnswer::Reload : CodeAnswer::Cancelled;
}

Frontend::ScheduleAnswer TFrmSms::askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) {
    // The window keeps its own last choice.
    return amena()->ask(date, hour, minute);
}

void TFrmSms::showBrowser(const QByteArray&) {
    // The web engine is loaded the first time a browser-driven send needs it, never at start-up.
    if (!m_browserHost)
        m_browserHost = std::make_unique<EngineBrowserHost>(m_engine);
    QString error;
    QDialog* browser = m_plugins.browserWindow(*m_browserHost, &error);
    if (!browser) {
        messageBox(b(QStringLiteral("No se puede abrir el navegador de Tarvelo: %1.").arg(error)), "Tarvelo",
                   Icon::Error);
        return;
    }
    browser->exec();
}

void TFrmSms::openConfiguration(int page) {
    configuracion()->showPage(page);
}

void TFrmSms::setTrayAnimation(bool running) {
    if (m_tray)
        m_tray->setAnimated(running);
}

void TFrmSms::bringToFront() {
    if (isActiveWindow())
        return;
    PopupAbrirClick();
}

void TFrmSms::playSound(const QString& path) {
    m_plugins.playSound(path);
}

bool TFrmSms::openUrl(const QByteArray& url) {
    // No address: the browser opens on an empty page of our own, a fresh private file kept for the run.
    QUrl target(u(url));
    if (url.isEmpty()) {
        if (!m_blankPage) {
            m_blankPage =
                std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("TempHtm-XXXXXX.html")));
            m_blankPage->open();
            m_blankPage->close();
        }
        target = QUrl::fromLocalFile(m_blankPage->fileName());
    }
    const bool ok = QDesktopServices::openUrl(target);
    if (!ok)
        Dialogs::message(this, QStringLiteral("Error al abrir el navegador!"), QStringLiteral("Tarvelo"),
                         Dialogs::Icon::Warning);
    return ok;
}

// ---- Message and recipient --------------------------------------------------------------------------------------

void TFrmSms::TxtMensajeChange() {
    m_message->change();
}

void TFrmSms::BotonAbreviarClick() {
    m_message->abbreviateNow();
}

void TFrmSms::rebuildAbbreviationTable() {
    m_message->rebuildAbbreviations();
}

void TFrmSms::TxtMensajeKeyDown(QKeyEvent* event) {
    const ChordAction chord = ClassifyEditorKey(event->key(), event->modifiers(), event->isAutoRepeat());
    if (chord.debugToggle) {
        m_engine.setDebugTrace(!m_engine.debugTrace());
        m_engine.showStatus(m_engine.debugTrace() ? "Debug mode [ON]" : "Debug mode [OFF]");
    }
    switch (chord.action) {
    case EditorChord::BetaDownload:
        m_update->betaDownload();
        break;
    case EditorChord::ForcedDownload:
        m_update->forcedDownload();
        break;
    case EditorChord::RevealAll:
        m_engine.showStatus("Cheat Mode [ON] ;)");
        m_engine.revealServices(true);
        break;
    case EditorChord::RevealSmsAc:
        m_engine.showStatus("SMS.ac [ON] ;)");
        m_engine.revealServices(false);
        break;
    case EditorChord::Phrase:
        m_message->insertPhrase(chord.phrase);
        break;
    case EditorChord::None:
    case EditorChord::DebugToggle:
        break;
    }
}

void TFrmSms::TxtTelefChange() {
    m_recipient->change();
}

void TFrmSms::txtTelefDropDown() {
    m_recipient->dropDown();
}

bool TFrmSms::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->PanServer && event->type() == QEvent::MouseButtonRelease) {
        PanServerClick();
        return true;
    }
    // Ctrl+A opens the address book from every field, before the fields take it for "select all".
    if (event->type() == QEvent::ShortcutOverride &&
        QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()) == ui->MenuAgenda->shortcut())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TFrmSms::MenuBorroClick() {
    if (!m_engine.view().enviarEnabled)
        return;
    ui->TxtMensaje->clear();
    ui->TxtMensaje->setFocus();
}

void TFrmSms::MenuBorrarTelefClick() {
    m_recipient->clearHistory();
}

void TFrmSms::MenuConfigClick() {
    TFrmConfiguracion* config = configuracion();
    config->showPage(config->currentPage());
}

void TFrmSms::BotonPoneraCeroClick() {
    if (!askYesNo(W("¿Seguro que quieres poner los contadores a 0?"), "Tarvelo", Icon::Question))
        return;
    m_engine.resetCounters();
    ui->TxtMensaje->setFocus();
}

void TFrmSms::CambiarColorFondo(unsigned background, unsigned text) {
    for (QWidget* w : {static_cast<QWidget*>(ui->TxtMensaje), static_cast<QWidget*>(ui->txtTelef),
                       static_cast<QWidget*>(ui->TxtCaracteres), static_cast<QWidget*>(ui->TxtEnviados),
                       static_cast<QWidget*>(ui->TxtNoEnviados)})
        Appearance::paint(w, background, text);
    m_windows->paint(background, text);
    TxtMensajeChange();
}
