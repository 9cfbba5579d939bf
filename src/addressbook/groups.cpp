#include "addressbook/groups.h"

#include "base/cp1252.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

QByteArray asciiLower(QByteArray s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return s;
}

} // namespace

int Groups::Find(const GroupList& groups, const QByteArray& name) {
    const QByteArray wanted = asciiLower(name);
    for (int i = 0; i < groups.size(); ++i) {
        if (asciiLower(groups.at(i).name) == wanted)
            return i;
    }
    return -1;
}

void Groups::SortByName(GroupList& groups) {
    const QCollator collator{QLocale()};
    std::stable_sort(groups.begin(), groups.end(), [&collator](const Group& a, const Group& b) {
        return collator.compare(Cp1252::toUnicode(a.name), Cp1252::toUnicode(b.name)) < 0;
    });
}
