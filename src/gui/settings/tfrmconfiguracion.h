#pragma once

#include "settings/systemproxy.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class SmsEngine;
namespace Ui {
class TFrmConfiguracion;
}

// The options window. It is created once and only hidden when closed. Its fields edit the engine's Options and
// account editor directly, so the engine always reads what the window shows.
class TFrmConfiguracion : public QDialog {
    Q_OBJECT
public:
    enum Page { PageFrases, PageAbreviaturas, PageRegistros, PageColores, PageProxy, PageSonidos };

    explicit TFrmConfiguracion(SmsEngine& engine, QWidget* parent = nullptr);
    ~TFrmConfiguracion() override;

    // The colour scheme in effect (0x00BBGGRR); the main window sets them after reading the settings.
    unsigned CurrentBackColour = 0;
    unsigned CurrentTextColour = 65535;

    // The dialogs that ask for a colour and a sound file; tests replace them. An empty result means cancelled.
    std::function<std::optional<unsigned>()> askColour;
    std::function<QString()> askSoundFile;
    // The open and save dialogs of the abbreviation list's menu (empty: cancelled), and the report of a file that
    // could not be read or written; tests replace them.
    std::function<QString()> askOpenAbbreviations;
    std::function<QString()> askSaveAbbreviations;
    std::function<void(const QString& message)> showFileError;
    // What "use the system's settings" reads; tests replace it.
    std::function<SystemProxy()> readSystemProxy;

    // Shows the window modally on the given tab.
    void showPage(int index);
    int currentPage() const;
    // The show handler: colour panels, abbreviation editor reset, account editor on the current service.
    void FormShow();
    // Runs on every close: stores the account fields and copies the fields into the options.
    void FormClose();
    // Re-reads every field from the engine without running any handler.
    void refreshFromModel();
    // Background and text colour of the window's edit fields, lists and drop-down boxes.
    void applyColors(unsigned back, unsigned text);

    // The abbreviation list in its order; setting it sorts the lines.
    QStringList abbreviationLines() const;
    void setAbbreviationLines(const QStringList& lines);

    static QColor toQColor(unsigned bgr);
    static unsigned fromQColor(const QColor& colour);

Q_SIGNALS:
    void closed();
    void abbreviationsChanged();
    void colorsChanged(unsigned back, unsigned text);
    void playSound(const QString& path);
    void useProxyChanged(bool on);
    // The start-up tick found "Autoactualizar" on: the version check of the self-update should start.
    void versionCheckRequested();

public:
    // Every way of closing ends here: the close box, Escape, accept and reject.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshAccounts();
    void storeFieldsIntoEditor();
    void copyFieldsIntoOptions();

    void ComboServerChange(int index);
    void ComboCuentaChange(int index);

    void ListAbrClick();
    void BotonAnadirClick();
    void BotonModificarClick();
    void BotonBorrarClick();
    void MenuCargarAbrClick();
    void MenuGuardarAbrClick();
    QList<QByteArray> listLines() const;
    void showLines(const QList<QByteArray>& sortedLines);

    void PanColorFondoClick();
    void PanColorLetraClick();
    void BotonRestablecerClick();
    void setColours(unsigned back, unsigned text);
    void showPanels(unsigned back, unsigned text);

    void BtnAutoProxyClick();
    void browseSound(bool sent);

    void TimerActualizarTimer();

    std::unique_ptr<Ui::TFrmConfiguracion> ui;
    SmsEngine& m_engine;
    QTimer* TimerActualizar = nullptr;
    unsigned m_panelBack = 0;
    unsigned m_panelText = 65535;
};
