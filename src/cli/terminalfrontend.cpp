#include "terminalfrontend.h"

#include "base/cp1252.h"

#include <QDir>

#include <cstdio>
#include <iostream>
#include <limits>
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
    // One byte more than the bound is kept of a longer line, so that the caller can tell it was cut; the rest is
    // read past without being kept.
    maxBytes = qBound(qsizetype(1), maxBytes, qsizetype(kMaxInputLine));
    std::string s(size_t(maxBytes) + 2, '\0');
    in.getline(s.data(), std::streamsize(s.size()));
    const std::streamsize got = in.gcount();
    std::streamsize kept = got;
    if (in.bad()) {
        return false;
    } else if (in.fail()) {
        if (got == 0)
            return false; // the end of input
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (!in.eof()) {
        kept = got - 1; // the line end was taken, not stored
    }
    s.resize(size_t(kept));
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

void TerminalFrontend::showStatus(const QByteArray& status) {
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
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

Frontend::ScheduleAnswer TerminalFrontend::askSchedule(QDate&, QByteArray&, QByteArray&) {
    return ScheduleAnswer::Now; // --schedule answers before the question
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
