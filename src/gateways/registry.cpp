#include "registry.h"

#include "engine/cp1252.h"
#include "mgm.h"

GatewayRegistry GatewayRegistry::withAllGateways() {
    GatewayRegistry r;
    r.add(std::make_unique<MgmGateway>());
    return r;
}

void GatewayRegistry::add(std::unique_ptr<Gateway> gateway) {
    m_gateways.push_back(std::move(gateway));
}

Gateway* GatewayRegistry::find(const QByteArray& serviceName) const {
    const QString name = Cp1252::toUnicode(serviceName);
    for (const auto& g : m_gateways) {
        if (g->name() == name)
            return g.get();
    }
    return nullptr;
}
