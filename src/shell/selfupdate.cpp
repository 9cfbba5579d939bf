#include "selfupdate.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "engine/smsengine.h"
#include "protection/buildconstants.h"
#include "protection/updatesignature.h"

#include <QDir>
#include <QFileDevice>
#include <QSaveFile>
#include <QtGlobal>

namespace {

const QByteArray kBetaPath = "/tarvelo/beta.exe";
const char kAdvice[] = ". Accede al foro del programa y bájate la última versión manualmente";
const char kPackaged[] =
    "Tarvelo se instaló con un paquete: las actualizaciones llegan por el gestor de paquetes del sistema.";

QByteArray refusal(const char* what) {
    return W(what) + W(kAdvice);
}

// A host from the version page becomes the Host header and the address: anything but a plain host name is refused.
QByteArray SafeHost(const QByteArray& host) {
    for (const char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            return {};
    }
    return host;
}

// Written beside the program, runnable, replacing an older download in one step.
bool WriteExecutable(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther;
    if (!out.setPermissions(mode) || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace

SelfUpdate::SelfUpdate(SmsEngine& engine, const QString& target) : m_engine(engine), m_target(target) {
    m_timerVel.setInterval(1000);
    connect(&m_timerVel, &QTimer::timeout, this, &SelfUpdate::TimerVelTimer);
    // "Parar" in the middle of the update ends it: nothing is left to hand over.
    connect(&m_engine, &SmsEngine::sendFinished, this, &SelfUpdate::stopped);
    m_engine.setUpdate(this);
}

SelfUpdate::~SelfUpdate() {
    m_engine.setUpdate(nullptr);
}

QDate SelfUpdate::ReadReleaseDate(const QByteArray& text) {
    const QList<QByteArray> parts = text.trimmed().split('/');
    if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 ||
        (parts[2].size() != 2 && parts[2].size() != 4))
        return {};
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (const char c : parts[i]) {
            if (c < '0' || c > '9')
                return {};
        }
        numbers[i] = parts[i].toInt();
    }
    const int year = parts[2].size() == 2 ? 2000 + numbers[2] : numbers[2];
    return QDate(year, numbers[1], numbers[0]); // invalid for a day that does not exist
}

bool SelfUpdate::IsStatus200(const QByteArray& answer) {
    qsizetype end = answer.indexOf('\n');
    if (end < 0)
        end = answer.size();
    const QList<QByteArray> words = answer.left(end).trimmed().split(' ');
    return words.size() >= 2 && words[0].startsWith("HTTP/") && words[1] == "200";
}

QByteArray SelfUpdate::AnswerBody(const QByteArray& answer) {
    const qsizetype at = answer.indexOf("\r\n\r\n");
    return at < 0 ? QByteArray() : answer.mid(at + 4);
}

// ---- The ways in ------------------------------------------------------------------------------------------------

bool SelfUpdate::idle() const {
    return m_engine.idle();
}

void SelfUpdate::MenuActualizarClick() {
    if (!idle())
        return;
    m_step = VersionPage;
    EnviaActualizar();
}

void SelfUpdate::checkAtStart() {
    // With the step as start-up left it: the version page.
    if (!idle())
        return;
    EnviaActualizar();
}

void SelfUpdate::ForcedDownload() {
    if (!idle() || !m_haveCheck)
        return;
    startDownload(m_checked);
}

void SelfUpdate::BetaDownload() {
    if (!idle())
        return;
    Download beta;
    beta.path = kBetaPath;
    beta.host = m_engine.endpoints().get(QStringLiteral("Beta")).host;
    beta.beta = true;
    startDownload(beta);
}

void SelfUpdate::startDownload(const Download& d) {
    if (installedByPackage) {
        m_engine.frontend().messageBox(W(kPackaged), "Tarvelo", Frontend::Icon::Information);
        return;
    }
    // A page without a usable address would send a request that cannot be right.
    if (d.host.isEmpty() || d.path.isEmpty()) {
        refuse(refusal("La dirección de descarga no es válida"));
        return;
    }
    m_current = d;
    m_body.clear();
    m_step = Program;
    aimAt(d, {});
    EnviaActualizar();
}

// Path, hosts and size check of a download. The publisher's own hosts are reached where the endpoint directory says
// (the simulator, a test server); any other host on port 80.
void SelfUpdate::aimAt(const Download& d, const QByteArray& pathSuffix) {
    SmsObject& r = m_record;
    r.Path = d.path + pathSuffix;
    r.HostHeader = d.host;
    r.ConnectHost = d.host;
    r.Port = 80;
    for (const QString& section : {QStringLiteral("Actualizacion"), QStringLiteral("Beta")}) {
        const Endpoint e = m_engine.endpoints().get(section);
        if (!d.host.isEmpty() && d.host.toLower() == e.host.toLower()) {
            r.ConnectHost = e.connectHost();
            r.Port = e.port;
            break;
        }
    }
    m_checkSize = d.checkSize;
}

// ---- Step function ----------------------------------------------------------------------------------------------

void SelfUpdate::EnviaActualizar() {
    UpdateMode = true;
    m_result = Result::None;
    SmsObject& r = m_record;
    r.Version = " HTTP/1.0";
    m_engine.beginUpdate();

    QByteArray status;
    if (m_step == VersionPage) {
        PointAt(r, m_engine.endpoints(), QStringLiteral("Actualizacion"));
        status = W("Buscando nueva versión...");
        r.Path = "/zond/sms.html";
    } else {
        // The download, or the beta's signature; the path and hosts were set by whoever started it.
        status = "Descargando Tarvelo.exe";
        if (m_step == Program)
            DownloadSeconds = 0;
    }
    r.Method = "GET ";
    r.Referer.clear();
    r.Body.clear();
    r.Cookie.clear();
    r.ExtraHeader.clear();
    r.Multipart = false;
    // A failed build has stopped the engine and said why; the stop has ended the update.
    if (!m_engine.updateExchange(r, status) && UpdateMode)
        end(Result::Failed);
}

// ---- Answer function --------------------------------------------------------------------------------------------

void SelfUpdate::DesconectaActualizar() {
    switch (m_step) {
    case VersionPage:
        answerVersionPage();
        break;
    case Program:
        answerDownload();
        break;
    case BetaSignature:
        answerSignature();
        break;
    default:
        stopWith(SmsEngine::idleText(), Result::Failed);
        break;
    }
}

void SelfUpdate::answerVersionPage() {
    const QByteArray& page = m_engine.answer();
    bool buildOk = false;
    bool sizeOk = false;
    const QDate date = ReadReleaseDate(FieldValue(page, "version"));
    const int build = FieldValue(page, "build").trimmed().toInt(&buildOk);
    const int size = FieldValue(page, W("tamaño")).trimmed().toInt(&sizeOk);
    if (!IsStatus200(page) || !date.isValid() || !buildOk || !sizeOk) {
        stopWith(W("Error al comprobar versión"), Result::Failed);
        return;
    }
    RemoteVersionDate = date;
    RemoteBuild = build;
    UpdateSizeKB = size;

    // The download is kept by the update, not in the record other services use between now and a later Ctrl+Shift+A.
    m_checked = Download();
    m_checked.checkSize = true;
    m_checked.path = RequestTarget(FieldValue(page, "DescargaURL"));
    m_checked.host = SafeHost(FieldValue(page, "DescargaHost"));
    m_checked.signature = FieldValue(page, "Firma");
    m_haveCheck = true;
    const QByteArray notes = FieldValue(page, "Novedades");
    takeLimits(page);

    const QDate running = ReadReleaseDate(SmsEngine::VersionDate);
    if (running > RemoteVersionDate || (running == RemoteVersionDate && ReleaseBuild >= RemoteBuild)) {
        stopWith(W("Tienes la última versión."), Result::UpToDate);
        return;
    }
    const QByteArray shownDate = RemoteVersionDate.toString(QStringLiteral("dd/MM/yy")).toLatin1();
    const QByteArray caption = W("Hay una versión más moderna");
    m_offer = W("¿Desea descargar la versión con fecha de: ") + shownDate + "?\r\n" + W("Tamaño: ") +
              QByteArray::number(UpdateSizeKB) + " KB\r\n\r\nNovedades:\r\n" + notes;
    if (installedByPackage) {
        // Nothing to offer for download: the release is told of, and where it will come from.
        m_engine.frontend().messageBox(W("Hay una versión con fecha de: ") + shownDate + "\r\n\r\nNovedades:\r\n" +
                                           notes + "\r\n\r\n" + W(kPackaged),
                                       caption, Frontend::Icon::Information);
    } else if (m_engine.frontend().askYesNo(m_offer, caption, Frontend::Icon::Question)) {
        startDownload(m_checked);
        return;
    }
    UpdateMode = false;
    m_engine.endUpdate({});
    end(Result::Declined);
}

void SelfUpdate::takeLimits(const QByteArray& page) {
    // A value that is missing or no number leaves that service as it is.
    for (int i = 0; i < m_engine.gateways().size(); ++i) {
        const ServiceDescriptor& d = m_engine.gateways().at(i).descriptor();
        if (!d.versionPageLimit)
            continue;
        bool ok = false;
        const int limit = FieldValue(page, d.versionPageLimit).trimmed().toInt(&ok);
        if (ok && limit > 0)
            m_engine.setVersionPageLimit(d.versionPageLimit, limit);
    }
}

void SelfUpdate::answerDownload() {
    const QByteArray& answer = m_engine.answer();
    if (!IsStatus200(answer)) {
        refuse(refusal("No se ha podido descargar la nueva versión"));
        return;
    }
    const QByteArray body = AnswerBody(answer);
    if (m_checkSize && UpdateSizeKB > 0) {
        const double kb = double(body.size()) / 1024.0;
        if (qAbs(double(UpdateSizeKB) - kb) * 100.0 / double(UpdateSizeKB) > 0.3) {
            refuse(refusal("El fichero descargado parece corrupto"));
            return;
        }
    }
    if (m_current.beta) {
        // The beta's signature lies beside it.
        m_body = body;
        m_step = BetaSignature;
        aimAt(m_current, ".sig");
        EnviaActualizar();
        return;
    }
    finishDownload(body, m_current.signature);
}

void SelfUpdate::answerSignature() {
    const QByteArray& answer = m_engine.answer();
    const QByteArray signature = IsStatus200(answer) ? AnswerBody(answer) : QByteArray();
    const QByteArray body = m_body;
    m_body.clear();
    finishDownload(body, signature);
}

void SelfUpdate::finishDownload(const QByteArray& body, const QByteArray& signature) {
    if (signature.trimmed().isEmpty()) {
        refuse(refusal("El fichero descargado no está firmado. No se ha instalado nada"));
        return;
    }
    if (!VerifyUpdateSignature(body, signature, UpdatePublicKey())) {
        refuse(refusal("La firma del fichero descargado no es válida. No se ha instalado nada"));
        return;
    }
    if (!WriteExecutable(m_target, body)) {
        refuse(W("No se puede crear el archivo \"") + Cp1252::fromUnicode(QDir::toNativeSeparators(m_target)) +
               W("\". No se ha instalado nada"));
        return;
    }
    DownloadWritten = true;
    m_result = Result::Written;
    Q_EMIT finished();
    // UpdateMode stays set: the end of the run hands over to the new program.
    if (terminate)
        terminate();
}

// ---- Endings ----------------------------------------------------------------------------------------------------

void SelfUpdate::end(Result result) {
    m_timerVel.stop();
    UpdateMode = false; // nothing stale is started at the end of the run
    m_result = result;
    Q_EMIT finished();
}

// Every ending clears UpdateMode before it stops the engine, so that only a stop by the person reaches stopped().
void SelfUpdate::stopWith(const QByteArray& status, Result result) {
    UpdateMode = false;
    m_engine.endUpdate(status);
    end(result);
}

void SelfUpdate::refuse(const QByteArray& text) {
    UpdateMode = false;
    m_engine.refuseUpdate(text);
    end(Result::Failed);
}

void SelfUpdate::stopped() {
    if (UpdateMode && !DownloadWritten)
        end(Result::Failed);
}

void SelfUpdate::updateFailed(const QByteArray& host) {
    stopWith("Error al conectar con " + host, Result::Failed);
}

bool SelfUpdate::downloading() const {
    return UpdateMode && m_step == Program;
}

void SelfUpdate::answerTooLarge(qsizetype limit) {
    if (!downloading()) {
        stopWith(W("Error al comprobar versión"), Result::Failed);
        return;
    }
    refuse(W("La nueva versión es demasiado grande (más de ") + QByteArray::number(limit / (1024 * 1024)) +
           W(" MB). No se ha instalado nada") + W(kAdvice));
}

// ---- Progress and speed -----------------------------------------------------------------------------------------

void SelfUpdate::readingStarted() {
    if (m_step == Program)
        m_timerVel.start();
}

void SelfUpdate::answerGrew(qint64 answerSize) {
    if (m_step == Program && UpdateSizeKB > 0)
        m_engine.showProgress(int(qMin<qint64>(answerSize * 100 / (qint64(UpdateSizeKB) * 1024), 100)));
}

void SelfUpdate::readingEnded() {
    m_timerVel.stop();
}

void SelfUpdate::sendStarting() {
    UpdateMode = false;
    m_timerVel.stop();
}

void SelfUpdate::TimerVelTimer() {
    ++DownloadSeconds;
    const double speed = double(m_engine.answer().size()) / 1024.0 / double(DownloadSeconds);
    m_engine.showStatus("Descargando Tarvelo.exe " + QByteArray::number(speed, 'f', 2) + " KB/s");
}
