// The recipient field's text: the number check and the helpers around it.
#include "editor/recipient.h"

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

bool allDigits(const QByteArray& s) {
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return !s.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int numberClass = data[0] % 4; // 3 stands for a class no service has
    const bool confirm = data[0] & 0x80;
    const QByteArray field(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);

    RTelefono r;
    QByteArray recipient;
    const NumberCheck result = TelefValido(field, numberClass, 4, r, recipient, [confirm] { return confirm; });
    check(r.Valid == (result == NumberCheck::Valid), "Valid tells the result");
    if (result == NumberCheck::Valid) {
        check(allDigits(recipient), "a valid number is digits only");
        check(recipient.size() <= 17, "at most the country code and 15 digits");
        check(r.ServiceIndex == 4, "the service is kept");
        if (numberClass == 0) {
            check(recipient.size() == 9 && recipient.startsWith('6'), "a national number is a Spanish mobile");
            check(r.Prefix == recipient.left(3), "the prefix is its first three digits");
        }
        if (numberClass == 1)
            check(recipient.size() >= 9, "an international number has nine digits or more");
        // Checking the result again gives it back.
        RTelefono again;
        QByteArray second;
        if (numberClass < 2) {
            check(TelefValido(recipient, numberClass, 4, again, second, {}) == NumberCheck::Valid, "stable");
            check(second == recipient, "the normal form is a fixed point");
        }
    }

    const QByteArray op = OperatorOf(field);
    check(op.isEmpty() || op == "Vodafone" || op == "Orange" || op == "Movistar", "a known operator or none");
    const QByteArray title = TitleFor("Tarvelo 14/01/07", field);
    check(title.startsWith("Tarvelo 14/01/07"), "the title keeps its base");
    const QByteArray number = NumberPart(field);
    check(number.size() <= field.size(), "the number part is part of the field");
    (void)ExtraeNumero(field);
    return 0;
}
