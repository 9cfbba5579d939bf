// A picture code as any server may send it: the first byte picks the decoder ("G" GIF, anything else JPEG), the rest
// is the picture. Whatever the bytes, the decoder returns, and what it returns stays within the size limits; a
// picture that takes long is a finding (the script runs the target with a time-out per input).
#include "gateways/picturecode.h"

#include <QCoreApplication>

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
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // QImageReader looks for its readers through the application
    const PictureKind kind = data[0] == 'G' ? PictureKind::Gif : PictureKind::Jpeg;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QImage picture = DecodePicture(bytes, kind);
    if (!picture.isNull()) {
        check(picture.width() <= 4096 && picture.height() <= 4096, "no side beyond 4096");
        check(qint64(picture.width()) * picture.height() <= 1024 * 1024, "no picture beyond the pixel budget");
    }
    return 0;
}
