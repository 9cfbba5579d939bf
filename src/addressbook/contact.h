#pragma once

#include <QByteArray>
#include <QList>

// A (name, number) pair as the recipient field completes and looks up names; Windows-1252.
struct Contact {
    QByteArray Name;
    QByteArray Number;
};
using ContactList = QList<Contact>;
