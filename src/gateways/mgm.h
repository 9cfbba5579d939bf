#pragma once

#include "gateway.h"

// MGM: a login that proves the account and states the credit, then one send.
class MgmGateway : public Gateway {
public:
    QString name() const override { return QStringLiteral("MGM"); }
    QString accountSection() const override { return QStringLiteral("MGM"); }
    SmsObject& record(SmsEngine& engine) const override;
    void Envia(SmsEngine& engine) override { EnviaMGM(engine); }
    void Desconecta(SmsEngine& engine) override { DesconectaMGM(engine); }

    static void EnviaMGM(SmsEngine& e);
    static void DesconectaMGM(SmsEngine& e);
};
