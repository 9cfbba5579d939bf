#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRandomGenerator>

// A random text of `length` characters drawn from `alphabet`, for session ids and tokens.
inline QByteArray SimRandomText(const char* alphabet, int length) {
    const int size = int(qstrlen(alphabet));
    QByteArray text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(alphabet[QRandomGenerator::global()->bounded(size)]);
    return text;
}

// The sessions a site keeps by id. The table is bounded: past its limit the oldest sessions are forgotten, so that
// a client logging in without end cannot grow the simulator's memory.
template <class Value> class SimSessions {
public:
    static constexpr int kLimit = 5000;

    // Keeps `value` under a fresh id that `newId` makes, and returns the id.
    template <class MakeId> QByteArray open(const Value& value, MakeId newId) {
        QByteArray id = newId();
        while (m_values.contains(id))
            id = newId();
        put(id, value);
        return id;
    }

    // Keeps `value` under `id`, replacing what was there.
    void put(const QByteArray& id, const Value& value) {
        if (!m_values.contains(id))
            m_order.append(id);
        m_values.insert(id, value);
        while (m_order.size() > kLimit)
            m_values.remove(m_order.takeFirst());
    }

    bool contains(const QByteArray& id) const { return m_values.contains(id); }
    Value value(const QByteArray& id, const Value& missing) const { return m_values.value(id, missing); }
    Value* find(const QByteArray& id) {
        const auto it = m_values.find(id);
        return it == m_values.end() ? nullptr : &it.value();
    }
    const Value* find(const QByteArray& id) const {
        const auto it = m_values.constFind(id);
        return it == m_values.constEnd() ? nullptr : &it.value();
    }
    void close(const QByteArray& id) {
        if (m_values.remove(id))
            m_order.removeAll(id);
    }

private:
    QHash<QByteArray, Value> m_values;
    QList<QByteArray> m_order; // oldest first
};
