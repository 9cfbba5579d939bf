#include "simrequest.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray firstValue(const QList<QPair<QByteArray, QByteArray>>& pairs, const QByteArray& name, bool* found) {
    for (const auto& p : pairs) {
        if (p.first == name) {
            if (found)
                *found = true;
            return p.second;
        }
    }
    if (found)
        *found = false;
    return QByteArray();
}

} // namespace

QByteArray SimRequest::header(const QByteArray& name) const {
    const QByteArray lname = name.toLower();
    for (const auto& h : headers) {
        if (h.first.toLower() == lname)
            return h.second;
    }
    return QByteArray();
}

bool SimRequest::hasHeader(const QByteArray& name) const {
    const QByteArray lname = name.toLower();
    for (const auto& h : headers) {
        if (h.first.toLower() == lname)
            return true;
    }
    return false;
}

QByteArray SimRequest::cookie(const QByteArray& name) const {
    // A client may send several Cookie headers; look through all of them.
    for (const auto& h : headers) {
        if (h.first.toLower() != "cookie")
            continue;
        const QList<QByteArray> parts = h.second.split(';');
        for (const QByteArray& part : parts) {
            const QByteArray item = part.trimmed();
            const qsizetype eq = item.indexOf('=');
            if (eq > 0 && item.left(eq).trimmed() == name)
                return item.mid(eq + 1).trimmed();
        }
    }
    return QByteArray();
}

QByteArray SimRequest::formValue(const QByteArray& name) const {
    return firstValue(parseForm(body), name, nullptr);
}

bool SimRequest::hasFormValue(const QByteArray& name) const {
    bool found = false;
    firstValue(parseForm(body), name, &found);
    return found;
}

QByteArray SimRequest::queryValue(const QByteArray& name) const {
    return firstValue(parseForm(query), name, nullptr);
}

QByteArray SimRequest::decodeFormComponent(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text.at(i + 1)) >= 0 && hexDigit(text.at(i + 2)) >= 0) {
            out.append(char(hexDigit(text.at(i + 1)) * 16 + hexDigit(text.at(i + 2))));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QList<QPair<QByteArray, QByteArray>> SimRequest::parseForm(const QByteArray& text) {
    QList<QPair<QByteArray, QByteArray>> pairs;
    if (text.isEmpty())
        return pairs;
    const QList<QByteArray> items = text.split('&');
    for (const QByteArray& item : items) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0)
            pairs.append({decodeFormComponent(item), QByteArray()});
        else
            pairs.append({decodeFormComponent(item.left(eq)), decodeFormComponent(item.mid(eq + 1))});
    }
    return pairs;
}
