#pragma once

#include "engine/frontend.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "plugins.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AccountMenu;
class BatchSend;
class BrowserHost;
class ChildWindows;
class MessageField;
class RecipientField;
class QDialog;
class QMenu;
class QSystemTrayIcon;
class QTemporaryFile;
class SelfUpdate;
class ServicesMenu;
class TFrmAgenda;
class TFrmCodigo;
class TFrmConfiguracion;
class TFrmDebug;
class TFrmHistorial;
class TFrmLog;
class TFrmVarios;
class TfrmAdminPass;
class TfrmAmena;
class TfrmPass;
class TrayIcon;
class UpdateControls;

namespace Ui {
class TFrmSms;
}

// The main window: message, recipient, service and the send buttons. It is the engine's windowed frontend: it asks
// the engine through its intent methods and shows the engine's view.
class TFrmSms : public QMainWindow, public Frontend {
    Q_OBJECT
public:
    explicit TFrmSms(const QString& dataDir, ConnectionFactory factory = TcpConnectionFactory(),
                     QWidget* parent = nullptr);
    ~TFrmSms() override;

    SmsEngine& engine() { return m_engine; }
    Session& session() { return m_session; }
    SelfUpdate& selfUpdate();
    Protection& protection() { return m_session.protection(); }
    bool accessGranted() const { return m_session.protection().AccessGranted; }
    // The end of the run: saves everything when access was granted and hands over to a downloaded update. Runs
    // once.
    void FormDestroy();
    // Saves everything now (the end of the desktop session), and can do so again later.
    void SaveAll();
    QString dataDir() const { return m_dataDir; }
    static QByteArray normalTitle() { return SmsEngine::idleText(); }
    // What the message and recipient fields hold, as a send takes them.
    QByteArray messageText() const;
    QByteArray recipientText() const;

    // Frontend
    void messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) override;
    bool passwordBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) override;
    void showDebug(const QByteArray& text) override;
    CodeAnswer AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) override;
    ScheduleAnswer askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) override;
    void showBrowser(const QByteArray& serviceName) override;
    void openConfiguration(int page) override;
    void setTrayAnimation(bool running) override;
    void bringToFront() override;
    void playSound(const QString& path) override;
    bool openUrl(const QByteArray& url) override;

    // Handlers under their design names.
    void BotonEnviarClick();
    void BotonPararClick();
    void BtnPuntosClick();
    void MenuEnvioClick();
    void PanServerClick();
    void TxtMensajeChange();
    void BotonAbreviarClick();
    void TxtMensajeKeyDown(QKeyEvent* event);
    void rebuildAbbreviationTable();
    void TxtTelefChange();
    void txtTelefDropDown();
    void MenuBorroClick();
    void MenuBorrarTelefClick();
    void MenuConfigClick();
    void BotonPoneraCeroClick();
    void CambiarColorFondo(unsigned background, unsigned text);
    void MenuIconoClick();
    void PopupAbrirClick();
    void MenuSalirClick();
    void MenuOnTopClick();
    void MenuHistorialClick();
    void MenuPassClick();
    void MenuLogClick();
    void MenuAgendaClick();
    void TxtTelefDblClick();
    void MenuCreditosClick();
    void AbrirWeb(const QByteArray& url);
    void CargarSkin1Click();
    // Whether the desktop shows notification-area icons, and how other programs are started; tests replace them.
    std::function<bool()> trayAvailable;
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Runs the start-up password prompt (modal by default); set before the window is built.
    static std::function<void(TfrmPass& prompt)> passwordPrompt;
    bool soundLoaded() const { return m_plugins.soundLoaded(); }
    QDialog* browserWindow() const { return m_plugins.existingBrowserWindow(); } // none before the first use
    // The tray icon exists and the desktop shows it: closing the window then only hides it.
    bool trayShown() const;
    QSystemTrayIcon* trayIcon() const;
    // The windows below are built at their first use.
    TFrmConfiguracion* configuracion();
    TfrmAdminPass* adminPass();
    TFrmHistorial* historial();
    TFrmCodigo* codigo();
    TFrmLog* logWindow();
    TFrmAgenda* agenda();
    TfrmAmena* amena();
    // "Envío a varios", built at the first send to several; nullptr before.
    TFrmVarios* varios() const;
    BatchSend& batch() { return *m_batch; }
    // One message to several recipients (numbers, contacts and groups as the recipient field takes them).
    void sendToSeveral(const QByteArray& recipients);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(bool askPassword);
    void setUpFields();
    void connectActions();
    void connectChildWindows();
    void LeerConfig();
    void applyOptions();
    void syncView();
    void keepOnTop(); // "Siempre visible" as its menu item says
    void syncHistory();
    SendRequest request(bool pointsOnly) const;
    void TxtTelefKeyDown(QKeyEvent* event);
    void setMessageText(const QByteArray& text);
    void agendaNumberChosen(const QByteArray& number);
    template <class Window> Window* painted(Window* window) const;

    std::unique_ptr<Ui::TFrmSms> ui;
    QString m_dataDir;
    SmsEngine m_engine;
    Session m_session;
    std::unique_ptr<BatchSend> m_batch;
    Plugins m_plugins{this};
    UpdateControls* m_update = nullptr;
    ChildWindows* m_windows = nullptr;
    MessageField* m_message = nullptr;
    RecipientField* m_recipient = nullptr;
    ServicesMenu* m_servicesMenu = nullptr;
    AccountMenu* m_accountMenu = nullptr;
    TrayIcon* m_tray = nullptr;
    std::unique_ptr<BrowserHost> m_browserHost;
    std::unique_ptr<QTemporaryFile> m_blankPage; // the empty page the browser opens without an address
    bool m_quitting = false;
    bool m_syncing = false;
    bool m_firstShow = true;
    bool m_destroyed = false;
};
