#include "codepicture.h"

#include <QRandomGenerator>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <unordered_map>

#include <jpeglib.h>

namespace {

struct Glyph {
    char ch;
    const char* rows[7]; // 5 columns each, '#' = ink
};

// A 5 x 7 font of the characters codes use; lower-case letters sit on the same base line.
const Glyph kFont[] = {
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
};

const Glyph* glyphOf(char ch) {
    for (const Glyph& g : kFont) {
        if (g.ch == ch)
            return &g;
    }
    return nullptr;
}

enum : std::uint8_t { Paper, Ink, Line, Speck };

int bounded(int n) {
    return n > 0 ? QRandomGenerator::global()->bounded(n) : 0;
}

// ---- JPEG through libjpeg ----

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

struct JpegBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

// Plain data only in this frame, so that the jump out of libjpeg skips no destructor.
bool encodeJpegInto(int width, int height, const std::uint8_t* rgb, int quality, JpegBuffer* out) {
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out->data, &out->size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(info.next_scanline) * std::size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// ---- GIF: LZW codes packed from the lowest bit, in sub-blocks of at most 255 bytes ----

class CodeWriter {
public:
    void put(int code, int size) {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish() {
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

QByteArray lzw(const std::vector<std::uint8_t>& pixels, int minSize) {
    const int clear = 1 << minSize;
    const int end = clear + 1;
    constexpr int kMaxCodes = 4096;
    std::unordered_map<std::uint32_t, int> table;
    int next = end + 1;
    int size = minSize + 1;
    CodeWriter out;
    out.put(clear, size);
    if (pixels.empty()) {
        out.put(end, size);
        return out.finish();
    }
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        const std::uint32_t key = std::uint32_t(prefix) << 8 | std::uint32_t(k);
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, size);
        if (next < kMaxCodes) {
            table.emplace(key, next++);
            // The reader widens its codes one entry later than it adds them; this matches it.
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            out.put(clear, size);
            table.clear();
            next = end + 1;
            size = minSize + 1;
        }
        prefix = k;
    }
    out.put(prefix, size);
    out.put(end, size);
    return out.finish();
}

void appendLe16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

} // namespace

QByteArray EncodeGif(int width, int height, const std::vector<std::uint8_t>& pixels, const QList<QRgb>& palette) {
    int bits = 1;
    while ((1 << bits) < palette.size() && bits < 8)
        ++bits;
    QByteArray out("GIF89a");
    appendLe16(out, width);
    appendLe16(out, height);
    out.append(char(0x80 | (bits - 1) << 4 | (bits - 1))); // global colour table of 2^bits entries
    out.append('\0');                                      // background colour index
    out.append('\0');                                      // no aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < palette.size() ? palette.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe16(out, width);
    appendLe16(out, height);
    out.append('\0'); // no local colour table, not interlaced
    const int minSize = bits < 2 ? 2 : bits;
    out.append(char(minSize));
    const QByteArray data = lzw(pixels, minSize);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

QByteArray EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality) {
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        return {};
    JpegBuffer buffer;
    const bool ok = encodeJpegInto(width, height, rgb.data(), quality, &buffer);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.size));
    std::free(buffer.data);
    return out;
}

QByteArray CodePicture::randomCode(int length) {
    QByteArray code;
    const int glyphs = int(sizeof(kFont) / sizeof(kFont[0]));
    for (int i = 0; i < length; ++i)
        code.append(kFont[bounded(glyphs)].ch);
    return code;
}

CodePicture::CodePicture(const QByteArray& code, int width, int height, int scale)
    : m_width(width), m_height(height), m_pixels(std::size_t(width) * std::size_t(height), Paper),
      m_palette({qRgb(0xF4, 0xF1, 0xE4), qRgb(0x1C, 0x2E, 0x6B), qRgb(0xA9, 0xB4, 0xC8), qRgb(0xC9, 0x8A, 0x7E)}) {
    auto plot = [this](int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = colour;
    };
    // Specks and a few thin lines behind the characters.
    for (int i = 0; i < m_width * m_height / 25; ++i)
        plot(bounded(m_width), bounded(m_height), Speck);
    for (int l = 0; l < 3; ++l) {
        const int y0 = bounded(m_height);
        const int y1 = bounded(m_height);
        for (int x = 0; x < m_width; ++x)
            plot(x, y0 + (y1 - y0) * x / qMax(1, m_width - 1), Line);
    }
    // The characters, each at its own height, spread over the width.
    const int cell = 5 * scale;
    const int gap = code.isEmpty() ? 0 : qMax(scale, (m_width - int(code.size()) * cell) / int(code.size() + 1));
    int x = qMax(0, (m_width - int(code.size()) * (cell + gap) + gap) / 2);
    for (const char ch : code) {
        const Glyph* g = glyphOf(ch);
        const int room = qMax(0, m_height - 7 * scale);
        const int top = room / 4 + bounded(room / 2 + 1);
        for (int row = 0; g && row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (g->rows[row][col] != '#')
                    continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx)
                        plot(x + col * scale + dx, top + row * scale + dy, Ink);
                }
            }
        }
        x += cell + gap + bounded(scale + 1) - scale / 2;
    }
}

QByteArray CodePicture::toJpeg(int quality) const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(m_pixels.size() * 3);
    for (const std::uint8_t p : m_pixels) {
        const QRgb c = m_palette.at(p);
        rgb.push_back(std::uint8_t(qRed(c)));
        rgb.push_back(std::uint8_t(qGreen(c)));
        rgb.push_back(std::uint8_t(qBlue(c)));
    }
    return EncodeJpeg(m_width, m_height, rgb, quality);
}

QByteArray CodePicture::toGif() const {
    return EncodeGif(m_width, m_height, m_pixels, m_palette);
}
