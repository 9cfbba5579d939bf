#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A control of a window by its object name; a missing one ends the test at once.
template <typename T> T* child(QObject* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("missing control %s", name);
    return c;
}
