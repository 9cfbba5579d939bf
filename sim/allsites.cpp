#include "allsites.h"

#include "mgmsite.h"
#include "noxtrumsite.h"
#include "quefuedesite.h"
#include "simserver.h"
#include "soportesite.h"
#include "universiasite.h"
#include "wowlgsite.h"

#include "settings/endpoints.h"

#include <memory>

void AddAllSites(SimServer& server, const EndpointDirectory& endpoints) {
    auto host = [&](const char* section) { return endpoints.get(QString::fromLatin1(section)).host.toLower(); };
    // One line per site.
    server.addSite({host("MGM")}, std::make_unique<MgmSite>());
    server.addSite({host("WOWLG"), host("WOWLGMiembros")}, std::make_unique<WowlgSite>());
    server.addSite({host("Noxtrum")}, std::make_unique<NoxtrumSite>());
    server.addSite({host("Universia"), host("UniversiaSMS")}, std::make_unique<UniversiaSite>());
    server.addSite({host("Quefuede")}, std::make_unique<QuefuedeSite>());
    // The web pages of servidores.ini name 127.0.0.1, so the support site also answers for the bare address.
    server.addSite({host("Soporte"), "127.0.0.1", "localhost"}, std::make_unique<SoporteSite>());
}
