#pragma once

#include "simsite.h"

// The publisher's beta host: "/tarvelo/beta.exe" and its signature "/tarvelo/beta.exe.sig" (the Base64 text made
// with the simulator's test key). The beta is a page of text, not a program.
class BetaSite : public SimSite {
public:
    BetaSite();
    SimResponse handle(const SimRequest& request) override;

    QByteArray program;   // the beta's bytes
    QByteArray signature; // Base64; empty: signed with the simulator's test key
    bool signatureServed = true;
};
