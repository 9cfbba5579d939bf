// The Windows-1252 codec both ways: every byte string comes back unchanged, and text from outside (read as
// UTF-16) is either held exactly or reported character by character.
#include "base/cp1252.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Cp1252::toUnicode(bytes);
    check(text.size() == bytes.size(), "one character per byte");
    check(Cp1252::fromUnicode(text) == bytes, "bytes come back unchanged");
    check(Cp1252::unrepresentable(text).isEmpty(), "what came from the code page fits it");

    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        utf16[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    const QByteArray encoded = Cp1252::fromUnicode(utf16);
    check(encoded.size() == qsizetype(utf16.toUcs4().size()), "one byte per character, a pair being one");
    const QStringList refused = Cp1252::unrepresentable(utf16);
    check(refused.isEmpty() == (Cp1252::toUnicode(encoded) == utf16), "refused exactly when it does not come back");
    for (const QString& c : refused)
        check(Cp1252::fromUnicode(c) == "?" && c != QLatin1String("?"), "each refused character becomes ?");
    return 0;
}
