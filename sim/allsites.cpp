#include "allsites.h"

#include "marbellasite.h"
#include "mgmsite.h"
#include "simserver.h"
#include "smsyasite.h"
#include "soportesite.h"

#include "settings/endpoints.h"

#include <memory>

void AddAllSites(SimServer& server, const EndpointDirectory& endpoints) {
    auto host = [&](const char* section) { return endpoints.get(QString::fromLatin1(section)).host.toLower(); };
    // One line per site.
    server.addSite({host("MGM")}, std::make_unique<MgmSite>());
    server.addSite({host("SMSya")}, std::make_unique<SmsYaSite>());
    server.addSite({host("Marbella")}, std::make_unique<MarbellaSite>());
    // The web pages of servidores.ini name 127.0.0.1, so the support site also answers for the bare address.
    server.addSite({host("Soporte"), "127.0.0.1", "localhost"}, std::make_unique<SoporteSite>());
}
