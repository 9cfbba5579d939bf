#include "simsite.h"

QByteArray simHtmlEscape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

SimResponse SimResponse::html(const QByteArray& body, int status) {
    SimResponse r;
    r.status = status;
    r.headers << "Content-Type: text/html; charset=iso-8859-1";
    r.body = body;
    return r;
}

SimResponse SimResponse::notFound(const QByteArray& path) {
    return html("<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title></head><body>\r\n<h1>Not Found</h1>\r\n"
                "<p>The requested URL " +
                    simHtmlEscape(path) + " was not found on this server.</p>\r\n</body></html>\r\n",
                404);
}

void SimSite::deliver(const Delivery& delivery) const {
    if (m_sink)
        m_sink(delivery);
}
