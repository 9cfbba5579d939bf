#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class PageAbreviaturas;
class PageColores;
class PageFrases;
class PageProxy;
class PageRegistros;
class PageSonidos;
class SmsEngine;
namespace Ui {
class TFrmConfiguracion;
}

// The options window: one page per tab. It is created once and only hidden when closed. Its pages edit the
// engine's options, profile and account editor directly, so the engine always reads what the window shows.
class TFrmConfiguracion : public QDialog {
    Q_OBJECT
public:
    // Tab indexes. Inside this class the names stand for the indexes; the page classes are ::PageFrases and so on.
    enum Page { PageFrases, PageAbreviaturas, PageRegistros, PageColores, PageProxy, PageSonidos };

    explicit TFrmConfiguracion(SmsEngine& engine, QWidget* parent = nullptr);
    ~TFrmConfiguracion() override;

    // Shows the window modally on the given tab.
    void showPage(int index);
    int currentPage() const;
    // The show handler: colour panels, abbreviation editor reset, account editor on the current service.
    void FormShow();
    // Runs on every close: stores the account fields and lets the message editor take up the abbreviations.
    void FormClose();
    // Shows again what the engine holds, without running any handler.
    void refreshFromModel();
    // Background and text colour of the window's edit fields, lists and drop-down boxes.
    void applyColors(unsigned back, unsigned text);

    // The abbreviation list as shown; setting it replaces the profile's list, sorted.
    QStringList abbreviationLines() const;
    void setAbbreviationLines(const QStringList& lines);

    ::PageProxy* proxyPage() const { return m_proxy; }

Q_SIGNALS:
    void closed();
    void abbreviationsChanged();
    void colorsChanged(unsigned back, unsigned text);
    void playSound(const QString& path);
    void useProxyChanged(bool on);

public:
    // Every way of closing ends here: the close box, Escape, accept and reject.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmConfiguracion> ui;
    SmsEngine& m_engine;
    ::PageFrases* m_frases = nullptr;
    ::PageAbreviaturas* m_abreviaturas = nullptr;
    ::PageRegistros* m_registros = nullptr;
    ::PageColores* m_colores = nullptr;
    ::PageProxy* m_proxy = nullptr;
    ::PageSonidos* m_sonidos = nullptr;
};
