#include "allgateways.h"

#include "correoorange.h"
#include "danet.h"
#include "danup.h"
#include "marbella.h"
#include "mgm.h"
#include "noxtrum.h"
#include "quefuede.h"
#include "samsung.h"
#include "smsac.h"
#include "smsya.h"
#include "universia.h"
#include "wowlg.h"

GatewayList AllGateways() {
    GatewayList list;
    // One line per service, in menu order.
    list.add(std::make_unique<CorreoOrangeGateway>());
    list.add(std::make_unique<MgmGateway>());
    list.add(std::make_unique<SamsungGateway>());
    list.add(std::make_unique<DanetGateway>());
    list.add(std::make_unique<SmsAcGateway>());
    list.add(std::make_unique<SmsYaGateway>());
    list.add(std::make_unique<DanupGateway>());
    list.add(std::make_unique<QuefuedeGateway>());
    list.add(std::make_unique<UniversiaGateway>());
    list.add(std::make_unique<WowlgGateway>());
    list.add(std::make_unique<NoxtrumGateway>());
    list.add(std::make_unique<MarbellaGateway>());
    return list;
}
