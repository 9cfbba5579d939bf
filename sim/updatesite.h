#pragma once

#include "simsite.h"

// The publisher's update host: the version page "/zond/sms.html", which announces a release newer than the
// program's, and that release, signed with the simulator's test key. The "release" is a page of text, not a
// program, so a hand-over to it starts nothing.
class UpdateSite : public SimSite {
public:
    struct Release {
        QByteArray version = "20/02/07";
        int build = 1;
        QByteArray notes;   // Windows-1252, without quotes or ">"
        QByteArray program; // the new executable's bytes
        QByteArray path = "/descargas/tarvelo.exe";
        QByteArray host;      // DescargaHost; empty: the host the page was asked from
        QByteArray signature; // Base64; empty: signed with the simulator's test key
        bool signed_ = true;  // false: the page's "Firma" is empty
        bool served = true;   // false: the download is not found
        int sizeKB = -1;      // "tamaño"; -1: the program's own size
        QByteArray quefuede = "123";
        QByteArray universia = "125";
    };

    UpdateSite();
    SimResponse handle(const SimRequest& request) override;

    // What the version page announces; tests change it.
    Release release;
};
