#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the browser window needs of the program while it sends for a browser-driven service: the service in use,
// the send state's step (the window's own state, which a reported success sets back to 1), the login to post,
// the service's pages, the main window's number and message, and the outcome report.
class BrowserHost {
public:
    virtual ~BrowserHost() = default;

    virtual QByteArray serviceName() const = 0;
    virtual int step() const = 0;
    virtual void setStep(int step) = 0;
    // The login body of the service in use, Windows-1252 bytes as they go on the wire.
    virtual QByteArray loginBody() const = 0;
    // A page of the service's site, as the browser reaches it.
    virtual QUrl pageUrl(const QByteArray& path) const = 0;
    virtual QString recipientText() const = 0; // the number field as shown
    virtual QString messageText() const = 0;
    virtual void openJavaPage() = 0;
    // One message sent: counters, sound and log, no box.
    virtual void reportSent() = 0;
};
