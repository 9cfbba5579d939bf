#include "servicepages.h"

#include "engine/httpfunctions.h"
#include "settings/accounts.h"
#include "settings/endpoints.h"

QByteArray EndpointRoot(const EndpointDirectory& endpoints, const char* section) {
    const Endpoint e = endpoints.get(QString::fromLatin1(section));
    QByteArray root = "http://" + e.host;
    if (e.port != 80)
        root += ":" + QByteArray::number(e.port);
    return root;
}

QByteArray SamsungLoginPath(const QByteArray& communityHost, const QByteArray& user, const QByteArray& password) {
    const QByteArray r = "http%3A%2F%2F" + communityHost + "%2F";
    const QByteArray g = "http%3A%2F%2F" + communityHost + "%2Findex.jsp";
    return "/login.jsp?url_root=" + r + "&PAGE_MENU1=main&goPage=" + g + "&id=" + FormValue(user) +
           "&password=" + FormValue(password) + "&x=8&y=7";
}

QByteArray ServicePageUrl(const QByteArray& name, const EndpointDirectory& endpoints, const Accounts& accounts) {
    if (name == "Correo Orange")
        return endpoints.get(QStringLiteral("CorreoOrange")).url;
    if (name == "Samsung") {
        const QByteArray user = accounts.selectedUser(QStringLiteral("Samsung"));
        const QByteArray pass = accounts.selectedPassword(QStringLiteral("Samsung"));
        if (!user.isEmpty() && !pass.isEmpty()) {
            const QByteArray community = endpoints.get(QStringLiteral("SamsungComunidad")).host;
            return EndpointRoot(endpoints, "Samsung") + SamsungLoginPath(community, user, pass);
        }
        return EndpointRoot(endpoints, "Samsung") + "/esp/index.jsp";
    }
    struct Page {
        const char* name;
        const char* section;
        const char* path;
    };
    static const Page pages[] = {
        {"Universia", "Universia", "/"},
        {"Noxtrum", "Noxtrum", "/"},
        {"WOWLG", "WOWLG", "/enjoy/main.jsp"},
        {"Marbella", "Marbella", "/free-sms.asp"},
        {"MGM", "MGM", "/"},
        {"SMS.ac", "SMS.ac", "/"},
        {"Quefuede", "Quefuede", "/"},
        {"SMSya", "SMSya", "/privado/"},
        {"DanUP", "DanUP", "/"},
        {"Danet", "Danet", "/"},
    };
    for (const Page& p : pages) {
        if (name == p.name)
            return EndpointRoot(endpoints, p.section) + p.path;
    }
    return {};
}
