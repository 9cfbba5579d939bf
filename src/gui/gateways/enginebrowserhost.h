#pragma once

#include "browserhost.h"

class SmsEngine;

// The browser window's view of the engine: the send state, the accounts, the Quefuede record's login pieces, the
// endpoints and the outcome report; the number and the message through the engine's frontend.
class EngineBrowserHost : public BrowserHost {
public:
    explicit EngineBrowserHost(SmsEngine& engine) : m_engine(engine) {}

    QByteArray serviceName() const override;
    int step() const override;
    void setStep(int step) override;
    QByteArray loginBody() const override;
    QUrl pageUrl(const QByteArray& path) const override;
    QString recipientText() const override;
    QString messageText() const override;
    void openJavaPage() override;
    void reportSent() override;

private:
    SmsEngine& m_engine;
};
