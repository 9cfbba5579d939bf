#pragma once

#include "browserhost.h"

class SmsEngine;

// The browser window's view of the engine: the service's browser script, its login and pages, the number and the
// message of the send that opened the window, and the outcome report.
class EngineBrowserHost : public BrowserHost {
public:
    explicit EngineBrowserHost(SmsEngine& engine) : m_engine(engine) {}

    Load opened() override;
    Load titleChanged(bool onFirstPage) override;
    bool sentByAddress(const QUrl& address) const override;
    QString sentMarker() const override;
    QByteArray loginBody() const override;
    QUrl pageUrl(const QByteArray& path) const override;
    QString recipientText() const override;
    QString messageText() const override;
    void openJavaPage() override;
    void reportSent() override;

private:
    SmsEngine& m_engine;
};
