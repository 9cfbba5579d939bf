#include "picturecode.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "engine/frontend.h"
#include "engine/gateway.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

namespace {

// Larger pictures are not codes; refusing them keeps a hostile answer from taking the memory.
constexpr int kMaxSide = 4096;

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {} // a truncated picture still shows what arrived; nothing goes to the terminal

// Only plain data lives in this frame, so the jump out of libjpeg skips no destructor; the picture belongs to the
// caller.
bool decodeJpegInto(const unsigned char* data, unsigned long size, QImage* out) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    errors.base.output_message = jpegQuiet;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > JDIMENSION(kMaxSide) ||
        info.image_height > JDIMENSION(kMaxSide)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB; // grey pictures come out as RGB too
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

QImage decodeGif(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    return reader.read();
}

// A bitmap has no transparency: transparent parts of the picture show white.
QImage toBitmap(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            line[x] = qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
        }
    }
    return argb.convertToFormat(QImage::Format_RGB32);
}

QByteArray resultWord(Frontend::CodeAnswer answer) {
    switch (answer) {
    case Frontend::CodeAnswer::Entered:
        return "Aceptar";
    case Frontend::CodeAnswer::Reload:
        return "Recargar";
    case Frontend::CodeAnswer::Cancelled:
        break;
    }
    return "Cancelar";
}

} // namespace

QByteArray PictureBody(const QByteArray& answer) {
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

QImage DecodeJpeg(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QImage picture;
    if (!decodeJpegInto(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<unsigned long>(bytes.size()), &picture))
        return {};
    return picture;
}

QImage DecodePicture(const QByteArray& bytes, PictureKind kind) {
    return kind == PictureKind::Jpeg ? DecodeJpeg(bytes) : decodeGif(bytes);
}

QString PictureCodePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("codigo.bmp"));
}

PictureStatus SavePictureCode(const QByteArray& answer, PictureKind kind, const QString& dataDir) {
    const QImage picture = DecodePicture(PictureBody(answer), kind);
    if (picture.isNull())
        return PictureStatus::NotAPicture;
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    if (!toBitmap(picture).save(&bmp, "BMP"))
        return PictureStatus::NotSaved;
    return WriteFileAtomically(PictureCodePath(dataDir), bmp.data(), false) ? PictureStatus::Saved
                                                                            : PictureStatus::NotSaved;
}

QByteArray PictureFailureDetail(PictureStatus status) {
    if (status == PictureStatus::NotSaved)
        return W(" No se pudo guardar la imagen del código (codigo.bmp) en la carpeta de datos");
    return W(" El servidor no envió una imagen del código válida");
}

CodeAsked AskPictureCode(SendContext& c, PictureKind kind, bool reloadAllowed, CodeReply& reply) {
    const PictureStatus saved = SavePictureCode(c.answer(), kind, c.dataDir());
    if (saved != PictureStatus::Saved) {
        c.Enviado(false, false, PictureFailureDetail(saved));
        return CodeAsked::Failed;
    }
    const int step = c.step();
    QByteArray code = reply.code;
    Frontend::CodeAnswer answer = c.frontend().AskCode(PictureCodePath(c.dataDir()), reloadAllowed, code);
    // Parar (or the end of the program) while the window was open has already ended the send.
    if (c.step() != step)
        return CodeAsked::Stopped;
    if (answer == Frontend::CodeAnswer::Reload && !reloadAllowed)
        answer = Frontend::CodeAnswer::Cancelled;
    reply.word = resultWord(answer);
    reply.code = code;
    return CodeAsked::Answered;
}
