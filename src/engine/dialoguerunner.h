#pragma once

#include "gateway.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

// Runs the steps of a line dialogue over whatever the engine feeds it: writes each step's bytes, waits for one
// reply line where the step reads, and reports as it goes. It owns no socket; the engine writes what it asks for
// and stops it when the exchange ends, after which it says nothing more.
class DialogueRunner : public QObject {
    Q_OBJECT
public:
    // Lines longer than this are split, as the line reader of the TCP client does.
    static constexpr int kMaxLineLength = 16 * 1024;

    DialogueRunner(QList<DialogueStep> steps, int lineTimeoutMs);

    void start(); // the connection is up
    void feed(const QByteArray& chunk);
    void peerClosed();
    void stop();

Q_SIGNALS:
    void writeRequested(const QByteArray& bytes);
    void replyRead(const QByteArray& line);            // each line, without its line end
    void replyDone(int step, const QByteArray& reply); // the whole reply of a step, lines joined by CR LF
    void stepDone(int progress, const QByteArray& status);
    void finished();
    void failed();

private:
    void advance();
    bool takeLine(QByteArray& line);
    void fail();

    QList<DialogueStep> m_steps;
    QTimer m_lineTimer;
    QByteArray m_buffer;
    int m_next = 0;
    bool m_started = false;
    bool m_waiting = false; // the current step has written and waits for its reply
    QByteArray m_reply;     // the lines of that reply so far
    bool m_peerClosed = false;
    bool m_done = false;
};
