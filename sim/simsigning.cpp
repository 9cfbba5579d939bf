#include "simsigning.h"

#include <openssl/evp.h>

#include <memory>

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

QByteArray SignEd25519(const QByteArray& data, const QByteArray& privateKeyBase64) {
    const QByteArray seed = QByteArray::fromBase64(privateKeyBase64);
    if (seed.size() != 32)
        return {};
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.constData()), size_t(seed.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    unsigned char signature[64];
    size_t length = sizeof signature;
    static const unsigned char empty = 0;
    const unsigned char* bytes = data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.constData());
    if (EVP_DigestSign(ctx.get(), signature, &length, bytes, size_t(data.size())) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length)).toBase64();
}

QByteArray SimTestPrivateKey() {
    // TEST KEY, public on purpose: never sign anything real with it.
    return "8ChtSmsBKixzjzuhVziG1vrBRKbA9fvcQtDOn2cA+5U=";
}

QByteArray SignWithSimKey(const QByteArray& data) {
    return SignEd25519(data, SimTestPrivateKey());
}
