#pragma once

#include "engine/frontend.h"
#include "engine/smsengine.h"
#include "protection/passwordcheck.h"
#include "settings/settingsfile.h"

#include <QList>
#include <QMainWindow>
#include <memory>

class QAction;
class QAudioOutput;
class QMediaPlayer;
class QMenu;
class TFrmConfiguracion;
class TFrmDebug;

namespace Ui {
class TFrmSms;
}

// The main window: message, recipient, service and the send buttons. It is the engine's windowed frontend.
class TFrmSms : public QMainWindow, public Frontend {
    Q_OBJECT
public:
    explicit TFrmSms(const QString& dataDir, ConnectionFactory factory = TcpConnectionFactory(),
                     QWidget* parent = nullptr);
    ~TFrmSms() override;

    SmsEngine& engine() { return m_engine; }
    Protection& protection() { return m_protection; }
    bool accessGranted() const { return m_protection.AccessGranted; }
    // The end of the run: saves everything when access was granted. Runs once.
    void FormDestroy();
    TFrmConfiguracion* configuracion() const { return m_config; }
    QString dataDir() const { return m_dataDir; }
    static QByteArray normalTitle() { return SmsEngine::idleText(); }

    // Frontend
    QByteArray messageText() const override;
    QByteArray recipientText() const override;
    QByteArray windowCaption() const override;
    void stateChanged() override;
    void messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) override;
    void showDebug(const QByteArray& text) override;
    void openConfiguration(int page) override;
    void setTrayAnimation(bool running) override;
    void bringToFront() override;
    void playSound(const QString& path) override;
    bool openUrl(const QByteArray& url) override;

    // Handlers under their design names.
    void TxtMensajeChange();
    void TxtTelefChange();
    void txtTelefDropDown();
    void MenuBorroClick();
    void MenuBorrarTelefClick();
    void MenuConfigClick();
    void BotonPoneraCeroClick();
    void CambiarColorFondo(unsigned background, unsigned text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void createWindows();
    void LeerConfig();
    void applyOptions();
    void buildServersMenu();
    void buildAccountMenus();
    void syncView();
    void syncHistory();
    void TxtTelefKeyDown(QKeyEvent* event);
    void setMessageText(const QByteArray& text);

    std::unique_ptr<Ui::TFrmSms> ui;
    QString m_dataDir;
    SmsEngine m_engine;
    TFrmConfiguracion* m_config = nullptr;
    TFrmDebug* m_debug = nullptr;
    QMenu* m_popupBorrar = nullptr;
    QMenu* m_popupCuentas = nullptr;
    QList<QAction*> m_cuentaActions;   // Ctrl1..Ctrl10 of PopupCuentas
    QList<QAction*> m_registroActions; // Registro11..Registro101, the hidden group
    QList<QAction*> m_serverActions;   // one per catalogue position
    QAudioOutput* m_audio = nullptr;
    QMediaPlayer* m_player = nullptr;
    bool m_completionAllowed = false;
    bool m_completionShown = false;
    bool m_syncing = false;
    bool m_firstShow = true;
    bool m_destroyed = false;
    unsigned m_backColour = 0;
    unsigned m_textColour = 65535;
    Protection m_protection;
    SettingsReadResult m_read;
    QList<QByteArray> m_abbreviationsAtStart;
    bool m_abbreviationsLoadFailed = false;
};
