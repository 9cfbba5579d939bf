#include "agendafile.h"

#include "base/atomicfile.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"

#include <QtEndian>

#include <cstring>

namespace {

const QByteArray kMagic = QByteArrayLiteral("000");
constexpr int kHeaderSize = 8;
constexpr int kValidationLength = 22;

// Reads the body from memory, trusting nothing: every count and length is checked against what is left.
class BodyReader {
public:
    BodyReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    qsizetype left() const { return m_end - m_p; }

    bool readInt(qint32& value) {
        if (left() < 4)
            return false;
        value = qFromLittleEndian<qint32>(m_p);
        m_p += 4;
        return true;
    }

    bool readText(QByteArray& text) {
        qint32 length = 0;
        if (!readInt(length) || length < 0 || length > left())
            return false;
        // A text ends at its first zero byte.
        const void* zero = std::memchr(m_p, 0, size_t(length));
        const qsizetype kept = zero ? static_cast<const char*>(zero) - m_p : length;
        text = QByteArray(m_p, kept);
        m_p += length;
        return true;
    }

private:
    const char* m_p;
    const char* m_end;
};

bool readRows(const char* begin, const char* end, AgendaRows& out) {
    BodyReader in(begin, end);
    qint32 count = 0;
    // Each row takes at least 8 bytes (its sub-text count and the name's length).
    if (!in.readInt(count) || count < 0 || count > in.left() / 8)
        return false;
    AgendaRows rows;
    rows.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        AgendaRow row;
        qint32 n = 0;
        if (!in.readInt(n) || n < 0 || n > in.left() / 4)
            return false;
        if (!in.readText(row.Name))
            return false;
        row.SubTexts.resize(n);
        for (QByteArray& sub : row.SubTexts) {
            if (!in.readText(sub))
                return false;
        }
        rows.append(std::move(row));
    }
    out = std::move(rows);
    return true;
}

bool opensWith(const QByteArray& body, const QByteArray& key, QByteArray& plain) {
    plain = Criptografia::DecryptBytes(body, key);
    return plain.startsWith(AddressBookValidationText());
}

} // namespace

QByteArray GuardarAgenda(const AgendaRows& rows, bool encrypted, const QByteArray& key) {
    const qsizetype validation = encrypted ? kValidationLength : 0;
    qsizetype size = kHeaderSize + validation + 4;
    for (const AgendaRow& r : rows) {
        size += 8 + r.Name.size();
        for (const QByteArray& s : r.SubTexts)
            size += 4 + s.size();
    }
    // One buffer of the final size, filled in place: a large book is written in one pass.
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    auto putInt = [&p](qint32 value) {
        qToLittleEndian(value, p);
        p += 4;
    };
    auto putText = [&](const QByteArray& text) {
        putInt(qint32(text.size()));
        std::memcpy(p, text.constData(), size_t(text.size()));
        p += text.size();
    };
    std::memcpy(p, kMagic.constData(), 3);
    p += 3;
    *p++ = char(encrypted ? 1 : 0);
    putInt(qint32(validation));
    if (encrypted) {
        std::memcpy(p, AddressBookValidationText().constData(), size_t(kValidationLength));
        p += kValidationLength;
    }
    putInt(qint32(rows.size()));
    for (const AgendaRow& r : rows) {
        putInt(qint32(r.SubTexts.size()));
        putText(r.Name);
        for (const QByteArray& s : r.SubTexts)
            putText(s);
    }
    if (encrypted) {
        const QByteArray body = QByteArray::fromRawData(out.constData() + kHeaderSize, size - kHeaderSize);
        const QByteArray enciphered = Criptografia::EncryptBytes(body, key);
        std::memcpy(out.data() + kHeaderSize, enciphered.constData(), size_t(enciphered.size()));
    }
    return out;
}

bool GuardarAgenda(const QString& path, const AgendaRows& rows, bool encrypted, const QByteArray& key) {
    return WriteFileAtomically(path, GuardarAgenda(rows, encrypted, key), true);
}

AgendaRead LeerAgenda(const QByteArray& bytes, const QByteArray& key, const AskAgendaKey& askKey, AgendaRows& rows,
                      bool* encrypted) {
    if (!bytes.startsWith(kMagic) || bytes.size() < kHeaderSize)
        return AgendaRead::Format;
    const bool flag = bytes.at(3) != 0;
    if (!flag) {
        if (!readRows(bytes.constData() + kHeaderSize, bytes.constData() + bytes.size(), rows))
            return AgendaRead::Format;
        if (encrypted)
            *encrypted = false;
        return AgendaRead::Ok;
    }
    // Any other validation length would let any key pass the check.
    const qint32 validationLength = qFromLittleEndian<qint32>(bytes.constData() + 4);
    const QByteArray body = bytes.mid(kHeaderSize);
    if (validationLength != kValidationLength || body.size() < kValidationLength + 4)
        return AgendaRead::Format;
    QByteArray plain;
    if (!opensWith(body, key, plain) && !(askKey && opensWith(body, askKey(), plain)))
        return AgendaRead::Password;
    if (!readRows(plain.constData() + kValidationLength, plain.constData() + plain.size(), rows))
        return AgendaRead::Format;
    if (encrypted)
        *encrypted = true;
    return AgendaRead::Ok;
}

AgendaRead LeerAgenda(const QString& path, const QByteArray& key, const AskAgendaKey& askKey, AgendaRows& rows,
                      bool* encrypted) {
    QByteArray bytes;
    switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing:
        return AgendaRead::Missing;
    case FileRead::Unreadable:
        return AgendaRead::Unreadable;
    case FileRead::Read:
        break;
    }
    return LeerAgenda(bytes, key, askKey, rows, encrypted);
}

AgendaRows ReadOlderAgendaText(const QByteArray& content) {
    static const QByteArray arrow = QByteArrayLiteral("--->");
    AgendaRows rows;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content.at(end) != '\r' && content.at(end) != '\n')
            ++end;
        const QByteArray line = content.mid(start, end - start);
        const qsizetype at = line.indexOf(arrow);
        if (at >= 0)
            rows.append(AgendaRow{line.left(at), {line.mid(at + arrow.size())}});
        else
            rows.append(AgendaRow{QByteArray(), {line.mid(3)}});
        // A line ends at CR LF, CR or LF.
        start = end + (end + 1 < content.size() && content.at(end) == '\r' && content.at(end + 1) == '\n' ? 2 : 1);
    }
    return rows;
}

AgendaAtStart LoadAgendaAtStart(const QByteArray& content, const QByteArray& programPassword) {
    AgendaAtStart result;
    // The older enciphered kind: a marker enciphered on its own, then the check word and the text lines.
    QByteArray older = content;
    const int markerLength = int(LegacyMarker().size());
    const bool legacy = Criptografia::DecryptBytes(content.left(markerLength), NoPasswordKey()) == LegacyMarker();
    if (legacy) {
        result.encrypted = true;
        const QByteArray rest = Criptografia::DecryptBytes(content.mid(markerLength), programPassword);
        if (!rest.startsWith(LegacyCheckWord())) {
            // Enciphered under another password: its bytes are no text lines, and the file is kept.
            result.keep = true;
            return result;
        }
        older = rest.mid(LegacyCheckWord().size());
    }
    bool encrypted = false;
    switch (LeerAgenda(content, programPassword, AskAgendaKey(), result.rows, &encrypted)) {
    case AgendaRead::Ok:
        result.encrypted = result.encrypted || encrypted;
        return result;
    case AgendaRead::Format:
    case AgendaRead::Password:
        // A book that does not open is no list of text lines; it stays as it is for a later try.
        if (!legacy && content.startsWith(kMagic)) {
            result.keep = true;
            result.encrypted = content.size() > 3 && content.at(3) != 0;
            return result;
        }
        break;
    case AgendaRead::Missing:
    case AgendaRead::Unreadable:
        break;
    }
    result.rows = ReadOlderAgendaText(older);
    return result;
}

AgendaAtStart LoadAgendaAtStart(const QString& path, const QByteArray& programPassword) {
    QByteArray content;
    switch (ReadWholeFile(path, content)) {
    case FileRead::Missing:
        return {};
    case FileRead::Unreadable: {
        AgendaAtStart kept;
        kept.keep = true;
        return kept;
    }
    case FileRead::Read:
        break;
    }
    return LoadAgendaAtStart(content, programPassword);
}
