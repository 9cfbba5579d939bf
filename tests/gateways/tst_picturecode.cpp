// The picture codes as the gateways keep them: real JPEG and GIF pictures (from the simulator's encoders) decoded
// and written as codigo.bmp; bodies that are not pictures refused.
#include "codepicture.h"
#include "gateways/picturecode.h"
#include "tempdatadir.h"

#include <QFile>
#include <QtTest>

namespace {

QByteArray pictureAnswer(const QByteArray& type, const QByteArray& bytes) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(bytes.size()) +
           "\r\n\r\n" + bytes;
}

// Mean difference per channel between a decoded picture and the colours it was drawn with.
double meanError(const QImage& decoded, const CodePicture& drawn) {
    double sum = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb want = drawn.palette().at(drawn.pixels()[std::size_t(y * drawn.width() + x)]);
            const QRgb got = decoded.pixel(x, y);
            sum += qAbs(qRed(want) - qRed(got)) + qAbs(qGreen(want) - qGreen(got)) + qAbs(qBlue(want) - qBlue(got));
        }
    }
    return sum / (3.0 * drawn.width() * drawn.height());
}

bool samePixels(const QImage& decoded, const CodePicture& drawn) {
    if (decoded.size() != QSize(drawn.width(), drawn.height()))
        return false;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb want = drawn.palette().at(drawn.pixels()[std::size_t(y * drawn.width() + x)]);
            if ((decoded.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

// ---- Hostile pictures, made by hand ------------------------------------------------------------------------------

void appendWord(QByteArray& out, int value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// A GIF whose picture sits in a screen of its own size or not, and whose codes unfold as long as they can: every code
// names the entry it is about to make, so each gives one pixel more than the last, and once the table is full the
// longest entry is repeated. `codes` codes; a decoder that follows them all writes billions of pixels.
QByteArray unfoldingGif(int screenWidth, int screenHeight, int width, int height, int codes) {
    QByteArray gif = "GIF89a";
    appendWord(gif, screenWidth);
    appendWord(gif, screenHeight);
    gif += QByteArray("\x80\x00\x00", 3); // a global table of two colours
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    gif += ',';
    appendWord(gif, 0);
    appendWord(gif, 0);
    appendWord(gif, width);
    appendWord(gif, height);
    gif += '\0';
    const int minimum = 2;
    gif += char(minimum);
    QByteArray data;
    quint32 buffer = 0;
    int filled = 0;
    const auto put = [&](int code, int size) {
        buffer |= quint32(code) << filled;
        filled += size;
        while (filled >= 8) {
            data += char(buffer & 0xFF);
            buffer >>= 8;
            filled -= 8;
        }
    };
    int size = minimum + 1;
    int next = (1 << minimum) + 2;
    put(1 << minimum, size); // clear
    put(1, size);            // a first pixel
    for (int i = 0; i < codes; ++i) {
        if (next < 4096) {
            put(next, size);
            if (++next == (1 << size) && size < 12)
                ++size;
        } else {
            put(4095, 12);
        }
    }
    put((1 << minimum) + 1, size); // the end
    if (filled > 0)
        data += char(buffer & 0xFF);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    return gif + '\0' + ';';
}

// A progressive JPEG of one grey component made of `scans` scans of the DC coefficients that carry no data: each
// makes the decoder walk the whole picture again.
QByteArray endlessScansJpeg(int width, int height, int scans) {
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01'); // a table of ones
    jpeg += QByteArray("\xFF\xC2\x00\x0B\x08", 5);                          // progressive, 8 bits
    jpeg += char(height >> 8);
    jpeg += char(height & 0xFF);
    jpeg += char(width >> 8);
    jpeg += char(width & 0xFF);
    jpeg += QByteArray("\x01\x01\x11\x00", 4); // one component
    // A DC table with the one code "0" for a difference of 0.
    jpeg += QByteArray("\xFF\xC4\x00\x14\x00\x01", 6) + QByteArray(15, '\0') + QByteArray(1, '\0');
    const QByteArray scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    for (int i = 0; i < scans; ++i)
        jpeg += scan;
    return jpeg + QByteArray("\xFF\xD9", 2);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictureCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bodyAfterTheFirstHeaderEnd_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("usual") << QByteArray("HTTP/1.0 200 OK\r\nA: b\r\n\r\n\xFF\xD8") << QByteArray("\xFF\xD8");
        QTest::newRow("only the first") << QByteArray("H\r\n\r\nx\r\n\r\ny") << QByteArray("x\r\n\r\ny");
        QTest::newRow("bare line feeds are no header end") << QByteArray("H\n\nbody") << QByteArray();
        QTest::newRow("no header end") << QByteArray("HTTP/1.0 200 OK\r\n") << QByteArray();
        QTest::newRow("empty body") << QByteArray("H\r\n\r\n") << QByteArray("");
    }

    void bodyAfterTheFirstHeaderEnd() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QCOMPARE(PictureBody(answer), body);
    }

    void realJpegThroughLibjpeg() {
        const CodePicture drawn("K7pX2", 150, 50, 4);
        const QByteArray jpeg = drawn.toJpeg();
        QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
        const QImage decoded = DecodeJpeg(jpeg);
        QCOMPARE(decoded.size(), QSize(150, 50));
        // Lossy, but close to what was drawn.
        QVERIFY2(meanError(decoded, drawn) < 12, qPrintable(QString::number(meanError(decoded, drawn))));
    }

    void realGifThroughQImage_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("noise");
        QTest::newRow("Marbella's size") << 130 << 40 << false;
        QTest::newRow("one pixel") << 1 << 1 << false;
        // Random colours fill the code table many times over: every table reset must read back.
        QTest::newRow("noise fills the code table") << 400 << 300 << true;
    }

    void realGifThroughQImage() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, noise);
        if (!noise) {
            const CodePicture drawn("2WTdB", width, height, 3);
            QVERIFY(samePixels(DecodePicture(drawn.toGif(), PictureKind::Gif), drawn));
            return;
        }
        std::vector<std::uint8_t> pixels(std::size_t(width * height));
        QRandomGenerator random(7);
        for (std::uint8_t& p : pixels)
            p = std::uint8_t(random.bounded(16));
        QList<QRgb> palette;
        for (int i = 0; i < 16; ++i)
            palette << qRgb(i * 16, 255 - i * 16, (i * 77) % 256);
        const QImage decoded = DecodePicture(EncodeGif(width, height, pixels, palette), PictureKind::Gif);
        QCOMPARE(decoded.size(), QSize(width, height));
        bool same = true;
        for (int y = 0; y < height && same; ++y) {
            for (int x = 0; x < width && same; ++x)
                same = (decoded.pixel(x, y) & 0xFFFFFF) == (palette.at(pixels[std::size_t(y * width + x)]) & 0xFFFFFF);
        }
        QVERIFY(same);
    }

    void notAPicture_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        const QByteArray jpeg = CodePicture("ABC", 60, 20, 2).toJpeg();
        const QByteArray gif = CodePicture("ABC", 60, 20, 2).toGif();
        const int j = int(PictureKind::Jpeg);
        const int g = int(PictureKind::Gif);
        QTest::newRow("error page as JPEG") << QByteArray("<html><body>Error 500</body></html>") << j;
        QTest::newRow("error page as GIF") << QByteArray("<html><body>Error 500</body></html>") << g;
        QTest::newRow("empty as JPEG") << QByteArray() << j;
        QTest::newRow("empty as GIF") << QByteArray() << g;
        QTest::newRow("only the JPEG start") << QByteArray("\xFF\xD8\xFF\xE0") << j;
        QTest::newRow("JPEG header cut short") << jpeg.left(40) << j;
        QTest::newRow("a GIF where a JPEG belongs") << gif << j;
        QTest::newRow("a JPEG where a GIF belongs") << jpeg << g;
        // A GIF that claims 65535 x 65535 pixels is refused before anything is allocated.
        QByteArray huge = gif;
        huge[6] = huge[7] = huge[8] = huge[9] = char(0xFF);
        QTest::newRow("GIF of an absurd size") << huge << g;
    }

    void notAPicture() {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QVERIFY(DecodePicture(body, PictureKind(kind)).isNull());
        TempDataDir dir;
        QCOMPARE(SavePictureCode(pictureAnswer("text/html", body), PictureKind(kind), dir.path()),
                 PictureStatus::NotAPicture);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("codigo.bmp"))));
    }

    // Whatever the bytes, a picture is decoded or refused at once: a picture larger than its screen or than any
    // code, compressed data that goes on unfolding after the picture is full, a JPEG of endless scans.
    void hostileShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size"); // invalid: refused
        const int g = int(PictureKind::Gif);
        const int j = int(PictureKind::Jpeg);
        QTest::newRow("GIF picture far larger than its screen")
            << unfoldingGif(100, 100, 60000, 60000, 1600000) << g << QSize();
        QTest::newRow("GIF picture past the screen's edge") << unfoldingGif(100, 100, 101, 100, 100) << g << QSize();
        QTest::newRow("GIF screen over the pixel budget")
            << unfoldingGif(4096, 4096, 4096, 4096, 1600000) << g << QSize();
        QTest::newRow("GIF whose codes unfold long after the picture is full")
            << unfoldingGif(100, 100, 100, 100, 1600000) << g << QSize(100, 100);
        QTest::newRow("progressive JPEG of 4096 x 4096 in 30000 empty scans")
            << endlessScansJpeg(4096, 4096, 30000) << j << QSize();
        QTest::newRow("progressive JPEG of 1024 x 1024 in 30000 empty scans")
            << endlessScansJpeg(1024, 1024, 30000) << j << QSize();
        QTest::newRow("progressive JPEG in 10 scans") << endlessScansJpeg(160, 48, 10) << j << QSize(160, 48);
    }

    void hostileShapes() {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QSize, size);
        const QImage picture = DecodePicture(body, PictureKind(kind));
        QCOMPARE(picture.size(), size.isValid() ? size : QSize(0, 0));
        QCOMPARE(picture.isNull(), !size.isValid());
    }

    // Each picture replaces the file, as a real BMP.
    void savedAsCodigoBmp() {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("codigo.bmp"));
        QCOMPARE(PictureCodePath(dir.path()), path);
        const CodePicture first("AAAAA", 130, 40, 3);
        const CodePicture second("ZZZZZ", 130, 40, 3);
        QCOMPARE(SavePictureCode(pictureAnswer("image/gif", first.toGif()), PictureKind::Gif, dir.path()),
                 PictureStatus::Saved);
        const QByteArray bmp = readFile(path);
        QVERIFY(bmp.startsWith("BM"));
        QVERIFY(samePixels(QImage(path, "BMP"), first));
        QCOMPARE(SavePictureCode(pictureAnswer("image/gif", second.toGif()), PictureKind::Gif, dir.path()),
                 PictureStatus::Saved);
        QVERIFY(samePixels(QImage(path, "BMP"), second));
        QCOMPARE(SavePictureCode(pictureAnswer("image/jpeg", first.toJpeg()), PictureKind::Jpeg, dir.path()),
                 PictureStatus::Saved);
        QCOMPARE(QImage(path, "BMP").size(), QSize(130, 40));
        // A body that is not a picture leaves the last one in place.
        QCOMPARE(SavePictureCode(pictureAnswer("text/html", "<html>"), PictureKind::Jpeg, dir.path()),
                 PictureStatus::NotAPicture);
        QCOMPARE(QImage(path, "BMP").size(), QSize(130, 40));
    }

    // A bitmap has no transparency: transparent parts come out white.
    void transparentGifOnWhite() {
        const CodePicture drawn("K", 20, 14, 2);
        QByteArray gif = drawn.toGif();
        // A graphic control extension that makes colour 0 (the paper) transparent, before the image.
        const qsizetype image = 13 + 3 * 4;
        QCOMPARE(gif.at(image), ',');
        gif.insert(image, QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
        TempDataDir dir;
        QCOMPARE(SavePictureCode(pictureAnswer("image/gif", gif), PictureKind::Gif, dir.path()), PictureStatus::Saved);
        const QImage saved(PictureCodePath(dir.path()), "BMP");
        int paper = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const std::uint8_t p = drawn.pixels()[std::size_t(y * drawn.width() + x)];
                const QRgb want = p == 0 ? qRgb(255, 255, 255) : drawn.palette().at(p);
                QCOMPARE(saved.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF);
                paper += p == 0;
            }
        }
        QVERIFY(paper > 0);
    }

    void unwritableFolder() {
        TempDataDir dir;
        const QString missing = dir.file(QStringLiteral("no/such/folder"));
        QCOMPARE(SavePictureCode(pictureAnswer("image/gif", CodePicture("AB", 30, 10, 1).toGif()), PictureKind::Gif,
                                 missing),
                 PictureStatus::NotSaved);
        QVERIFY(PictureFailureDetail(PictureStatus::NotSaved) != PictureFailureDetail(PictureStatus::NotAPicture));
    }
};

QTEST_GUILESS_MAIN(TestPictureCode)
#include "tst_picturecode.moc"
