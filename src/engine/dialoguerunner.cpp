#include "dialoguerunner.h"

#include <cctype>

DialogueRunner::DialogueRunner(QList<DialogueStep> steps, int lineTimeoutMs) : m_steps(std::move(steps)) {
    m_lineTimer.setSingleShot(true);
    m_lineTimer.setInterval(lineTimeoutMs);
    connect(&m_lineTimer, &QTimer::timeout, this, &DialogueRunner::fail);
}

void DialogueRunner::start() {
    if (m_started || m_done)
        return;
    m_started = true;
    advance();
}

void DialogueRunner::feed(const QByteArray& chunk) {
    if (m_done)
        return;
    m_buffer += chunk;
    if (m_started)
        advance();
}

void DialogueRunner::peerClosed() {
    if (m_done)
        return;
    m_peerClosed = true;
    if (m_started)
        advance();
    else
        fail();
}

void DialogueRunner::stop() {
    m_done = true;
    m_lineTimer.stop();
}

void DialogueRunner::fail() {
    if (m_done)
        return;
    stop();
    Q_EMIT failed();
}

bool DialogueRunner::takeLine(QByteArray& line) {
    const qsizetype lf = m_buffer.indexOf('\n');
    if (lf < 0 || lf > kMaxLineLength) {
        if (m_buffer.size() < kMaxLineLength)
            return false;
        line = m_buffer.left(kMaxLineLength);
        m_buffer.remove(0, kMaxLineLength);
        return true;
    }
    line = m_buffer.left(lf);
    m_buffer.remove(0, lf + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

namespace {

// "250-..." announces another line of the same reply.
bool continues(const QByteArray& line) {
    return line.size() >= 4 && line.at(3) == '-' && std::isdigit(static_cast<unsigned char>(line.at(0))) &&
           std::isdigit(static_cast<unsigned char>(line.at(1))) && std::isdigit(static_cast<unsigned char>(line.at(2)));
}

} // namespace

// Every signal may end the dialogue (the engine stops it), so each one is followed by a check.
void DialogueRunner::advance() {
    while (!m_done && m_next < m_steps.size()) {
        const DialogueStep& step = m_steps.at(m_next);
        if (!m_waiting) {
            if (!step.write.isEmpty()) {
                // Whatever came before the command cannot answer it: a server that talks ahead is not believed.
                m_buffer.clear();
                Q_EMIT writeRequested(step.write);
                if (m_done)
                    return;
            }
            if (step.readReply) {
                m_waiting = true;
                m_reply.clear();
                m_lineTimer.start(); // one time-out per reply line, however it trickles in
            }
        }
        while (m_waiting) {
            QByteArray line;
            if (!takeLine(line)) {
                if (m_peerClosed)
                    fail();
                return;
            }
            m_lineTimer.stop();
            if (!m_reply.isEmpty())
                m_reply += "\r\n";
            m_reply += line;
            Q_EMIT replyRead(line);
            if (m_done)
                return;
            if (continues(line)) {
                m_lineTimer.start();
                continue;
            }
            m_waiting = false;
            Q_EMIT replyDone(int(m_next), m_reply);
            if (m_done)
                return;
        }
        ++m_next;
        Q_EMIT stepDone(step.progress, step.status);
    }
    if (!m_done) {
        stop();
        Q_EMIT finished();
    }
}
