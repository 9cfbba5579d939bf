#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <vector>

// The simulator's picture codes: a random code drawn with its own small bitmap font on a noisy background, written
// as a real JPEG (libjpeg) or GIF (its own LZW encoder).
class CodePicture {
public:
    // A new random code of `length` characters that read apart in the font (no 0/O, 1/l/I).
    static QByteArray randomCode(int length);
    // The code drawn on a width x height picture, each font pixel scale x scale.
    CodePicture(const QByteArray& code, int width, int height, int scale);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Palette index per pixel, row by row.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    const QList<QRgb>& palette() const { return m_palette; }

    QByteArray toJpeg(int quality = 85) const;
    QByteArray toGif() const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    QList<QRgb> m_palette;
};

// GIF89a of an indexed picture with at most 256 colours, LZW-compressed.
QByteArray EncodeGif(int width, int height, const std::vector<std::uint8_t>& pixels, const QList<QRgb>& palette);
// Baseline JPEG of an RGB picture (3 bytes per pixel, rows without padding) through libjpeg; empty on failure.
QByteArray EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality);
