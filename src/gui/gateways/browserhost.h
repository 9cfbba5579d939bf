#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the browser window needs of the program while it sends for a browser-driven service: what to open at each
// step of the service's own script, the login to post, the service's pages, the main window's number and message,
// and the outcome report. The window knows no service by name.
class BrowserHost {
public:
    // A page to open: posted with the login, or fetched.
    struct Load {
        enum class Kind { Nothing, Post, Get };
        Kind kind = Kind::Nothing;
        QByteArray path;
        bool noCachePragma = false; // a post with "pragma: nocache"
    };

    virtual ~BrowserHost() = default;

    // The window opened: its steps start again, and this is the first page.
    virtual Load opened() = 0;
    // A page of the site changed its title; onFirstPage: the window is at the first page. Unless nothing is to
    // happen, the page in the window stops and this one opens.
    virtual Load titleChanged(bool onFirstPage) = 0;
    // A finished page at this address says the message went out.
    virtual bool sentByAddress(const QUrl& address) const = 0;
    // Text that, found in a finished page, says the message went out; empty when the pages say nothing.
    virtual QString sentMarker() const = 0;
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
