#include "terminalfrontend.h"

#include "base/cp1252.h"
#include "editor/recipient.h"
#include "engine/smsengine.h"

#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

QString TerminalFrontend::toLocal(const QByteArray& cp1252) {
    return Cp1252::toUnicode(cp1252);
}

QByteArray TerminalFrontend::fromLocal(const QByteArray& local) {
    QString text = QString::fromLocal8Bit(local);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); // the program's line breaks
    return Cp1252::fromUnicode(text);
}

void TerminalFrontend::err(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void TerminalFrontend::out(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

bool TerminalFrontend::readRawLine(QString& line, std::istream& in, qsizetype maxBytes) {
    std::string s;
    if (maxBytes > 0) {
        char c = 0;
        bool any = false;
        while (in.get(c)) {
            any = true;
            if (c == '\n')
                break;
            if (qsizetype(s.size()) <= maxBytes)
                s.push_back(c);
        }
        if (!any)
            return false;
    } else if (!std::getline(in, s)) {
        return false;
    }
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    line = QString::fromLocal8Bit(QByteArray::fromStdString(s));
    return true;
}

bool TerminalFrontend::readLine(QString& line, std::istream& in) {
    if (!readRawLine(line, in))
        return false;
    line = line.trimmed();
    return true;
}

bool TerminalFrontend::readSecretLine(QString& line, std::istream& in, qsizetype maxBytes) {
    if (&in != &std::cin || !isatty(STDIN_FILENO))
        return readRawLine(line, in, maxBytes);
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    const bool ok = readRawLine(line, in, maxBytes);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    err(QString());
    return ok;
}

QByteArray TerminalFrontend::windowCaption() const {
    return TitleFor(SmsEngine::idleText(), recipient);
}

void TerminalFrontend::stateChanged() {
    if (!engine || engine->view.status == m_lastStatus)
        return;
    m_lastStatus = engine->view.status;
    err(toLocal(m_lastStatus));
}

void TerminalFrontend::messageBox(const QByteArray& text, const QByteArray&, Icon icon) {
    boxes.append({text, icon});
}

bool TerminalFrontend::askYesNo(const QByteArray& text, const QByteArray&, Icon) {
    err(toLocal(text));
    if (assumeYes) {
        err(QStringLiteral("(sí)"));
        return true;
    }
    err(QStringLiteral("¿Sí o no? [s/n]"));
    QString answer;
    if (!readLine(answer, *input))
        return false;
    return answer.startsWith(QLatin1Char('s'), Qt::CaseInsensitive) ||
           answer.startsWith(QLatin1Char('y'), Qt::CaseInsensitive);
}

bool TerminalFrontend::inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) {
    // As in the window, the proposed text stands until something else is typed: an empty line keeps it.
    err(toLocal(caption) + QStringLiteral(": ") + toLocal(prompt));
    if (!value.isEmpty())
        err(QStringLiteral("[%1]").arg(toLocal(value)));
    QString answer;
    if (!readLine(answer, *input))
        return false;
    if (!answer.isEmpty())
        value = Cp1252::fromUnicode(answer);
    return true;
}

bool TerminalFrontend::passwordBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) {
    err(toLocal(caption) + QStringLiteral(": ") + toLocal(prompt));
    QString answer;
    if (!readSecretLine(answer, *input))
        return false;
    value = Cp1252::fromUnicode(answer);
    return true;
}

void TerminalFrontend::showDebug(const QByteArray& text) {
    err(toLocal(text));
}

Frontend::CodeAnswer TerminalFrontend::AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) {
    // The picture is already in the data folder; its name goes to standard output for whoever reads the code.
    out(QDir::toNativeSeparators(picturePath));
    err(reloadAllowed ? QStringLiteral("Escriba el código de la imagen (línea vacía: otra imagen):")
                      : QStringLiteral("Escriba el código de la imagen:"));
    QString answer;
    if (!readLine(answer, *input))
        return CodeAnswer::Cancelled;
    if (answer.isEmpty())
        return reloadAllowed ? CodeAnswer::Reload : CodeAnswer::Cancelled;
    code = Cp1252::fromUnicode(answer);
    return CodeAnswer::Entered;
}

Frontend::ScheduleAnswer TerminalFrontend::askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) {
    // --schedule stands for the window; without it the message goes now.
    if (!schedule.isValid())
        return ScheduleAnswer::Now;
    date = schedule.date();
    hour = QByteArray::number(schedule.time().hour()).rightJustified(2, '0');
    minute = QByteArray::number(schedule.time().minute()).rightJustified(2, '0');
    return ScheduleAnswer::At;
}

void TerminalFrontend::showBrowser(const QByteArray&) {
    err(QStringLiteral("Este servidor se usa desde la ventana de Tarvelo."));
}

void TerminalFrontend::openConfiguration(int) {
    err(QStringLiteral("Abra la ventana de configuración de Tarvelo para completar los datos."));
}

bool TerminalFrontend::openUrl(const QByteArray& url) {
    out(toLocal(url));
    return true;
}
