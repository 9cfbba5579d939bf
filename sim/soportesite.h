#pragma once

#include "simsite.h"

// The program's support host: home page, forum, beginners' guide, skins, Java page, the mail web page and the pieces
// of Quefuede's login form ("/tarvelo/quefuede.html"). Any other path gets a plain page too, so that a link never
// ends in an error.
class SoporteSite : public SimSite {
public:
    SimResponse handle(const SimRequest& request) override;
};
