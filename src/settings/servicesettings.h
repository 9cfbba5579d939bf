#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

// The values the services keep in sections of their own in the settings file (Samsung's sender, say), as the file
// holds them: text, and flags as "true" or "false". Which keys exist, and in which order they are written, the
// services declare.
class ServiceSettings {
public:
    struct Key {
        QByteArray section;
        QByteArray key;
        bool flag = false;
    };

    explicit ServiceSettings(QList<Key> keys = {}) : m_keys(std::move(keys)) {}

    const QList<Key>& keys() const { return m_keys; }

    QByteArray text(const QByteArray& section, const QByteArray& key) const {
        return m_values.value(qMakePair(section, key));
    }
    void setText(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
        m_values.insert(qMakePair(section, key), value);
    }
    bool flag(const QByteArray& section, const QByteArray& key) const { return text(section, key).toUpper() == "TRUE"; }
    void setFlag(const QByteArray& section, const QByteArray& key, bool on) {
        setText(section, key, on ? "true" : "false");
    }

    bool operator==(const ServiceSettings& o) const { return m_values == o.m_values; }

private:
    QList<Key> m_keys;
    QMap<QPair<QByteArray, QByteArray>, QByteArray> m_values;
};
