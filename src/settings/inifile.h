#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A profile (INI) file with the usual semantics: sections and keys without regard to (ASCII) case, blanks around
// values trimmed, a matching pair of quotes removed, values cut to 2047 characters, Windows-1252 bytes.
class IniFile {
public:
    IniFile() = default;

    // Reads a file. A missing file gives an empty profile and returns true; an unreadable one returns false.
    bool load(const QString& path);
    void parse(const QByteArray& bytes);

    bool hasKey(const QByteArray& section, const QByteArray& key) const;
    QByteArray readString(const QByteArray& section, const QByteArray& key, const QByteArray& def = {}) const;
    // true only for "TRUE" in any case; a missing key reads as def.
    bool readBool(const QByteArray& section, const QByteArray& key, bool def) const;
    // Decimal, "0x"/"0X" or "$" hexadecimal; anything else gives def.
    int readInteger(const QByteArray& section, const QByteArray& key, int def) const;
    // Plain decimal conversion; anything else gives def.
    int readStrictInteger(const QByteArray& section, const QByteArray& key, int def) const;

    // Writes keep the order in which sections and keys first appeared.
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);
    void clear();

    QByteArray serialize() const; // CR LF line ends
    // Replaces the file atomically (temporary file and rename), owner-only permissions.
    bool save(const QString& path) const;

    QList<QByteArray> sections() const;
    QList<QByteArray> keys(const QByteArray& section) const;

private:
    struct Entry {
        QByteArray key;
        QByteArray value;
    };
    struct Section {
        QByteArray name;
        QList<Entry> entries;
    };
    const Section* findSection(const QByteArray& name) const;
    Section* findSection(const QByteArray& name);
    QList<Section> m_sections;
};
