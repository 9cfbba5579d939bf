#include "allsites.h"

#include "betasite.h"
#include "danetsite.h"
#include "danupsite.h"
#include "marbellasite.h"
#include "mgmsite.h"
#include "noxtrumsite.h"
#include "quefuedesite.h"
#include "samsungsite.h"
#include "simserver.h"
#include "smsacsite.h"
#include "smsyasite.h"
#include "soportesite.h"
#include "universiasite.h"
#include "updatesite.h"
#include "wowlgsite.h"

#include "settings/endpoints.h"

#include <memory>

void AddAllSites(SimServer& server, const EndpointDirectory& endpoints) {
    auto host = [&](const char* section) { return endpoints.get(QString::fromLatin1(section)).host.toLower(); };
    // One line per site.
    server.addSite({host("MGM")}, std::make_unique<MgmSite>());
    server.addSite({host("WOWLG"), host("WOWLGMiembros")}, std::make_unique<WowlgSite>());
    server.addSite({host("Noxtrum")}, std::make_unique<NoxtrumSite>());
    server.addSite({host("Danet")}, std::make_unique<DanetSite>());
    server.addSite({host("SMS.ac")}, std::make_unique<SmsAcSite>());
    server.addSite({host("DanUP")}, std::make_unique<DanupSite>());
    auto samsung = std::make_shared<SamsungSite::Club>(); // the two hosts share the members
    server.addSite({host("Samsung")}, std::make_unique<SamsungSite>(SamsungSite::Host::Main, samsung));
    server.addSite({host("SamsungComunidad")}, std::make_unique<SamsungSite>(SamsungSite::Host::Community, samsung));
    server.addSite({host("SMSya")}, std::make_unique<SmsYaSite>());
    server.addSite({host("Marbella")}, std::make_unique<MarbellaSite>());
    server.addSite({host("Universia"), host("UniversiaSMS")}, std::make_unique<UniversiaSite>());
    server.addSite({host("Quefuede")}, std::make_unique<QuefuedeSite>());
    // The web pages of servidores.ini name 127.0.0.1, so the support site also answers for the bare address.
    server.addSite({host("Soporte"), "127.0.0.1", "localhost"}, std::make_unique<SoporteSite>());
    server.addSite({host("Actualizacion")}, std::make_unique<UpdateSite>());
    server.addSite({host("Beta")}, std::make_unique<BetaSite>());
}
