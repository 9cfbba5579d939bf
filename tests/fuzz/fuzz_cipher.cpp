// The cipher's forms on any text and key: what is enciphered deciphers back, and deciphering text that was never
// enciphered stays within its bounds.
#include "protection/criptografia.h"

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
    if (size == 0)
        return 0;
    // First byte: the key's length (up to 17, the longest password the fields take); then the key; the rest is
    // the text.
    const qsizetype keyLength = qMin<qsizetype>(data[0] % 18, qsizetype(size) - 1);
    const QByteArray key(reinterpret_cast<const char*>(data) + 1, keyLength);
    const QByteArray text(reinterpret_cast<const char*>(data) + 1 + keyLength, qsizetype(size) - 1 - keyLength);

    const QByteArray bytes = Criptografia::EncryptBytes(text, key);
    check(bytes.size() == text.size(), "the byte form keeps the length");
    check(Criptografia::DecryptBytes(bytes, key) == text, "the byte form deciphers back");

    const QByteArray numeric = Criptografia::EncryptNumeric(text, true, key);
    check(Criptografia::DecryptNumeric(numeric, true, key) == text, "the numeric form deciphers back");
    if (!key.isEmpty() && !text.isEmpty())
        check(numeric.count('|') == text.size() + 1, "one number per character");

    // Stored values as a damaged or hostile file may hold them.
    const QByteArray read = Criptografia::DecryptNumeric(text, true, key);
    check(read.size() <= qMax<qsizetype>(text.count('|'), key.isEmpty() ? text.size() : 0),
          "no more characters than numbers");
    const QByteArray older = Criptografia::DecryptByVersion(text, true, key, 1);
    check(older.size() == text.size() || key.isEmpty(), "the older form keeps the length");
    check(Criptografia::DecryptByVersion(text, false, key, 1) == text, "switched off, the text stays");
    (void)Criptografia::KeySum(text);
    return 0;
}
