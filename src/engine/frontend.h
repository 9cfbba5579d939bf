#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// Everything the engine asks of the person or shows them. The main window, the command-line tool and the tests
// each provide one. Texts are Windows-1252 bytes.
class Frontend {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class CodeAnswer { Entered, Reload, Cancelled };

    virtual ~Frontend() = default;

    virtual void messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) = 0;
    virtual bool askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) = 0;
    // Returns false when cancelled.
    virtual bool inputBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) = 0;
    // The same for a password: what is typed is not shown. value starts empty.
    virtual bool passwordBox(const QByteArray& caption, const QByteArray& prompt, QByteArray& value) = 0;
    // Modal: returns when the person closed it.
    virtual void showDebug(const QByteArray& text) = 0;
    // The picture-code window: shows the picture saved at picturePath ("codigo.bmp") and asks for the code in it.
    // Reload asks for a new picture (only offered when reloadAllowed). code goes out as the code text the window
    // keeps, whatever the answer.
    virtual CodeAnswer AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) = 0;
    // The scheduled-send window: a day from today to today + 60 and an hour and minute ("00".."23", "00".."55"),
    // or send now, or cancel. date comes in as today, hour and minute as last chosen; all three go out as chosen.
    enum class ScheduleAnswer { Now, At, Cancelled };
    virtual ScheduleAnswer askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) = 0;
    // The browser window that sends for a browser-driven service (modal; the send has already been stopped).
    virtual void showBrowser(const QByteArray& serviceName) = 0;
    virtual void openConfiguration(int page) = 0;
    virtual void setTrayAnimation(bool running) = 0;
    // Called after an outcome when the option asks for it.
    virtual void bringToFront() = 0;
    virtual void playSound(const QString& path) = 0;
    virtual bool openUrl(const QByteArray& url) = 0;
};
