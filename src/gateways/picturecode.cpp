#include "picturecode.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "engine/frontend.h"
#include "engine/gateway.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

namespace {

// Larger pictures are not codes; refusing them keeps a hostile answer from taking the memory and the time.
constexpr int kMaxSide = 4096;
constexpr qint64 kMaxPixels = 1024 * 1024;
// A progressive JPEG has about ten scans; every scan walks the whole picture again.
constexpr int kMaxScans = 100;

bool withinBudget(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {} // a truncated picture still shows what arrived; nothing goes to the terminal

// Called all along the decoding: a picture made of endless scans is given up.
void jpegProgress(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        jpegFailed(info);
}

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
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !withinBudget(info.image_width, info.image_height)) {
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

// The GIF up to the end of its first picture, checked: the picture must lie within the screen, the screen within
// the pixel budget, and its compressed data is cut where it has given every pixel. A hostile stream whose codes
// go on unfolding long after the picture is full would otherwise keep the decoder busy for minutes. Empty when
// the bytes are no such GIF.
class GifFirstFrame {
public:
    explicit GifFirstFrame(const QByteArray& bytes) : m_in(bytes) {}

    QByteArray take() {
        if (!m_in.startsWith("GIF87a") && !m_in.startsWith("GIF89a"))
            return {};
        m_at = 6;
        int screenWidth = 0;
        int screenHeight = 0;
        int flags = 0;
        if (!word(screenWidth) || !word(screenHeight) || !byte(flags) || !skip(2) ||
            !withinBudget(screenWidth, screenHeight) || ((flags & 0x80) && !skip(3 << ((flags & 7) + 1))))
            return {};
        for (;;) {
            int kind = 0;
            if (!byte(kind))
                return {};
            if (kind == 0x21) { // an extension: its label, then sub-blocks
                if (!skip(1) || !skipSubBlocks())
                    return {};
            } else if (kind == 0x2C) {
                return image(screenWidth, screenHeight);
            } else {
                return {}; // the trailer before any picture, or no GIF
            }
        }
    }

private:
    QByteArray image(int screenWidth, int screenHeight) {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int flags = 0;
        int minimum = 0;
        if (!word(left) || !word(top) || !word(width) || !word(height) || !byte(flags) ||
            ((flags & 0x80) && !skip(3 << ((flags & 7) + 1))) || !byte(minimum))
            return {};
        if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight || minimum < 1 ||
            minimum > 11)
            return {};
        QByteArray out = m_in.left(m_at);
        const QByteArray data = unfoldedData(qint64(width) * height, minimum);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out += char(block.size());
            out += block;
        }
        return out + '\0' + ';';
    }

    // The data sub-blocks joined, up to the byte that holds the code which gives the last pixel.
    QByteArray unfoldedData(qint64 pixels, int minimum) {
        QByteArray data;
        int length = 0;
        while (byte(length) && length > 0) {
            const QByteArray block = m_in.mid(m_at, length);
            m_at += block.size();
            data += block;
            if (block.size() < length)
                break;
        }
        const int clear = 1 << minimum;
        std::array<quint16, 4096> lengths{};
        std::fill(lengths.begin(), lengths.begin() + clear, quint16(1));
        int next = clear + 2;
        int size = minimum + 1;
        int previous = -1;
        qint64 given = 0;
        qint64 bit = 0;
        const qint64 bits = qint64(data.size()) * 8;
        while (bit + size <= bits) {
            int code = 0;
            for (int i = 0; i < size; ++i, ++bit)
                code |= ((quint8(data.at(qsizetype(bit >> 3))) >> (bit & 7)) & 1) << i;
            if (code == clear) {
                next = clear + 2;
                size = minimum + 1;
                previous = -1;
                continue;
            }
            if (code == clear + 1 || code > next || (code == next && previous < 0))
                break; // the end, or codes no decoder can follow
            given += code < next ? lengths[size_t(code)] : lengths[size_t(previous)] + 1;
            if (previous >= 0 && next < 4096) {
                lengths[size_t(next)] = quint16(qMin(lengths[size_t(previous)] + 1, 4096));
                if (++next == (1 << size) && size < 12)
                    ++size;
            }
            previous = code;
            if (given >= pixels)
                break;
        }
        return data.left(qsizetype((bit + 7) / 8));
    }

    bool byte(int& value) {
        if (m_at >= m_in.size())
            return false;
        value = quint8(m_in.at(m_at++));
        return true;
    }
    bool word(int& value) {
        int low = 0;
        int high = 0;
        if (!byte(low) || !byte(high))
            return false;
        value = low | (high << 8);
        return true;
    }
    bool skip(qsizetype n) {
        if (m_in.size() - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    bool skipSubBlocks() {
        int length = 0;
        while (byte(length) && length > 0) {
            if (!skip(length))
                return false;
        }
        return m_at <= m_in.size() && length == 0;
    }

    const QByteArray& m_in;
    qsizetype m_at = 0;
};

QImage decodeGif(const QByteArray& bytes) {
    const QByteArray checked = GifFirstFrame(bytes).take();
    if (checked.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(checked);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    const QSize size = reader.size();
    if (!size.isValid() || !withinBudget(size.width(), size.height()))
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
        c.finish(Report::notSent(PictureFailureDetail(saved)));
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
