#pragma once

#include <QObject>
#include <optional>
#include <utility>

class BatchSend;
class QWidget;
class Session;
class SmsEngine;
class TFrmAgenda;
class TFrmCodigo;
class TFrmConfiguracion;
class TFrmDebug;
class TFrmHistorial;
class TFrmLog;
class TfrmAdminPass;
class TfrmAmena;
class TFrmVarios;

// The main window's other windows, each built the first time it is used so that the start shows the main window
// sooner, and each painted in the colour scheme chosen before it was built.
class ChildWindows : public QObject {
    Q_OBJECT
public:
    ChildWindows(SmsEngine& engine, Session& session, QWidget* owner);

    TFrmConfiguracion* configuracion();
    TfrmAdminPass* adminPass();
    TFrmHistorial* historial();
    TFrmCodigo* codigo();
    TFrmLog* logWindow();
    TFrmAgenda* agenda();
    TfrmAmena* amena();
    TFrmDebug* debug();
    TFrmVarios* varios(BatchSend& batch);
    // Those built so far, or nullptr.
    TFrmConfiguracion* builtConfiguracion() const { return m_config; }
    TFrmLog* builtLog() const { return m_log; }
    TFrmDebug* builtDebug() const { return m_debug; }
    TFrmVarios* builtVarios() const { return m_varios; }

    // The colour scheme of the windows built and those still to come.
    void paint(unsigned background, unsigned text);

Q_SIGNALS:
    // What the owner does when one of them asks.
    void configurationClosed();
    void colorsChosen(unsigned background, unsigned text);
    void soundTried(const QString& path);
    void useProxyChanged();
    void historialClosed();
    void contactChosen(const QByteArray& number);
    void recipientsChosen(const QByteArray& recipients);
    void logRowReused(const QByteArray& message, const QByteArray& recipient);

private:
    template <class Window> Window* painted(Window* window) const;

    SmsEngine& m_engine;
    Session& m_session;
    QWidget* m_owner;
    std::optional<std::pair<unsigned, unsigned>> m_colors; // background and text, once chosen
    TFrmConfiguracion* m_config = nullptr;
    TFrmCodigo* m_codigo = nullptr;
    TFrmDebug* m_debug = nullptr;
    TfrmAmena* m_amena = nullptr;
    TFrmHistorial* m_historial = nullptr;
    TfrmAdminPass* m_adminPass = nullptr;
    TFrmLog* m_log = nullptr;
    TFrmAgenda* m_agenda = nullptr;
    TFrmVarios* m_varios = nullptr;
};
