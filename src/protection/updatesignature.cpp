#include "updatesignature.h"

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

QByteArray DecodeBase64Strict(const QByteArray& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signatureBase64,
                           const QByteArray& publicKeyBase64) {
    const QByteArray key = DecodeBase64Strict(publicKeyBase64);
    const QByteArray signature = DecodeBase64Strict(signatureBase64);
    if (key.size() != 32 || signature.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size())));
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Ed25519 signs the message itself in one pass; an empty message is still a message.
    static const unsigned char empty = 0;
    const unsigned char* bytes = data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.constData());
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), bytes, size_t(data.size())) == 1;
}
