#include "childwindows.h"

#include "tfrmdebug.h"
#include "tfrmvarios.h"

#include "engine/session.h"
#include "engine/smsengine.h"
#include "gui/addressbook/tfrmagenda.h"
#include "gui/gateways/tfrmamena.h"
#include "gui/gateways/tfrmcodigo.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/sendlog/tfrmhistorial.h"
#include "gui/sendlog/tfrmlog.h"
#include "gui/settings/tfrmconfiguracion.h"

ChildWindows::ChildWindows(SmsEngine& engine, Session& session, QWidget* owner)
    : QObject(owner), m_engine(engine), m_session(session), m_owner(owner) {}

// A window built after the colours were chosen takes them at once.
template <class Window> Window* ChildWindows::painted(Window* window) const {
    if (m_colors)
        window->applyColors(m_colors->first, m_colors->second);
    return window;
}

TFrmHistorial* ChildWindows::historial() {
    if (!m_historial) {
        m_historial = painted(new TFrmHistorial(m_owner));
        connect(m_historial, &TFrmHistorial::closed, this, &ChildWindows::historialClosed);
    }
    return m_historial;
}

TfrmAdminPass* ChildWindows::adminPass() {
    if (!m_adminPass) {
        m_adminPass = new TfrmAdminPass(m_session.protection(), m_owner);
        m_adminPass->setAgendaChoice(&m_engine.profile().encryptAgenda);
        m_adminPass->bindEncryptLog(m_engine.profile().encryptLog);
        m_adminPass->setPasswordKeeper(&m_session.passwords());
    }
    return m_adminPass;
}

TFrmAgenda* ChildWindows::agenda() {
    if (!m_agenda) {
        m_agenda = painted(new TFrmAgenda(m_engine, m_session, m_owner));
        connect(m_agenda, &TFrmAgenda::numberChosen, this, &ChildWindows::contactChosen);
        connect(m_agenda, &TFrmAgenda::sendTo, this, &ChildWindows::recipientsChosen);
    }
    return m_agenda;
}

TFrmLog* ChildWindows::logWindow() {
    if (!m_log) {
        Profile& profile = m_engine.profile();
        m_log = painted(new TFrmLog(profile.sendLog, profile.contacts, m_engine.options(), m_owner));
        connect(m_log, &TFrmLog::reuse, this, &ChildWindows::logRowReused);
        connect(&m_engine, &SmsEngine::sendFinished, m_log, &TFrmLog::rowsChanged);
    }
    return m_log;
}

TFrmConfiguracion* ChildWindows::configuracion() {
    if (!m_config) {
        m_config = painted(new TFrmConfiguracion(m_engine, m_owner));
        connect(m_config, &TFrmConfiguracion::closed, this, &ChildWindows::configurationClosed);
        connect(m_config, &TFrmConfiguracion::playSound, this, &ChildWindows::soundTried);
        connect(m_config, &TFrmConfiguracion::colorsChanged, this, &ChildWindows::colorsChosen);
        connect(m_config, &TFrmConfiguracion::useProxyChanged, this, &ChildWindows::useProxyChanged);
    }
    return m_config;
}

TfrmAmena* ChildWindows::amena() {
    if (!m_amena)
        m_amena = new TfrmAmena(m_owner);
    return m_amena;
}

TFrmCodigo* ChildWindows::codigo() {
    if (!m_codigo)
        m_codigo = new TFrmCodigo(m_owner);
    return m_codigo;
}

TFrmDebug* ChildWindows::debug() {
    if (!m_debug)
        m_debug = new TFrmDebug(m_owner);
    return m_debug;
}

TFrmVarios* ChildWindows::varios(BatchSend& batch) {
    if (!m_varios)
        m_varios = painted(new TFrmVarios(batch, m_owner));
    return m_varios;
}

void ChildWindows::paint(unsigned background, unsigned text) {
    m_colors = std::make_pair(background, text);
    if (m_config)
        m_config->applyColors(background, text);
    if (m_historial)
        m_historial->applyColors(background, text);
    if (m_log)
        m_log->applyColors(background, text);
    if (m_agenda)
        m_agenda->applyColors(background, text);
    if (m_varios)
        m_varios->applyColors(background, text);
}
