#pragma once

#include "gateway.h"

#include <QByteArray>
#include <memory>
#include <vector>

// Service name -> gateway; used both to start a send and to hand each answer to its service.
class GatewayRegistry {
public:
    static GatewayRegistry withAllGateways();

    void add(std::unique_ptr<Gateway> gateway);
    Gateway* find(const QByteArray& serviceName) const; // exact, case-sensitive

private:
    std::vector<std::unique_ptr<Gateway>> m_gateways;
};
