#include "allsites.h"

#include "betasite.h"
#include "mgmsite.h"
#include "noxtrumsite.h"
#include "simserver.h"
#include "soportesite.h"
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
    // The web pages of servidores.ini name 127.0.0.1, so the support site also answers for the bare address.
    server.addSite({host("Soporte"), "127.0.0.1", "localhost"}, std::make_unique<SoporteSite>());
    server.addSite({host("Actualizacion")}, std::make_unique<UpdateSite>());
    server.addSite({host("Beta")}, std::make_unique<BetaSite>());
}
