#pragma once

#include <QByteArray>

class EndpointDirectory;
class Accounts;

// "http://host[:port]" for an endpoint section.
QByteArray EndpointRoot(const EndpointDirectory& endpoints, const char* section);
// The Samsung login path on the main web host; the community host names where the login leads.
QByteArray SamsungLoginPath(const QByteArray& communityHost, const QByteArray& user, const QByteArray& password);
// The web page a click on the service name opens; empty for a name in no row.
QByteArray ServicePageUrl(const QByteArray& serviceName, const EndpointDirectory& endpoints, const Accounts& accounts);
