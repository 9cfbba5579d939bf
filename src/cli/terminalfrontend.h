#pragma once

#include "engine/frontend.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <iostream>

// The engine's frontend on a terminal: status texts go to standard error as they change, boxes are collected
// so the tool can print the outcome, questions are asked on the terminal (or answered Yes). A scheduled send is
// chosen on the command line: asked here, the message goes now.
class TerminalFrontend : public Frontend {
public:
    bool assumeYes = false;
    std::istream* input = &std::cin; // the answers to questions and picture codes

    struct Box {
        QByteArray text;
        Icon icon;
    };
    QList<Box> boxes;

    // The engine's status text, printed when it changes.
    void showStatus(const QByteArray& status);
    void messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) override;
    bool inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) override;
    bool passwordBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) override;
    void showDebug(const QByteArray& text) override;
    CodeAnswer AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) override;
    ScheduleAnswer askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) override;
    void showBrowser(const QByteArray& serviceName) override;
    void openConfiguration(int page) override;
    void setTrayAnimation(bool) override {}
    void bringToFront() override {}
    void playSound(const QString&) override {}
    bool openUrl(const QByteArray& url) override;

    static QString toLocal(const QByteArray& cp1252);
    static QByteArray fromLocal(const QByteArray& local);
    static void err(const QString& line);
    static void out(const QString& line);
    // Lines of input are read up to this many bytes; the rest of a longer line is dropped unread into memory.
    static constexpr int kMaxInputLine = 4096;
    // One line of input; false at end of input.
    static bool readLine(QString& line, std::istream& in = std::cin);
    // The same without trimming (a password may begin or end with blanks); only a trailing CR goes. At most
    // maxBytes + 1 bytes of the line are kept and the rest is skipped: a longer line is seen without holding all
    // of it.
    static bool readRawLine(QString& line, std::istream& in = std::cin, qsizetype maxBytes = kMaxInputLine);
    // A password: without echo when standard input is a terminal, else the next line of input.
    static bool readSecretLine(QString& line, std::istream& in = std::cin, qsizetype maxBytes = kMaxInputLine);

private:
    QByteArray m_lastStatus;
};
