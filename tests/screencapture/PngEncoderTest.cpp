#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <random>

#include "PngEncoder.h"
#include "platform/internal/BandedPng.h"

namespace {
struct Case {
    int width;
    int height;
    double scale;
};

// Random runs of flat colour and noise: both the run-length and the literal paths of the compressor.
QImage patchy(int width, int height, uint32_t seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    QRgb colour = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (random() % 16 == 0) colour = 0xff000000u | (random() & 0xffffffu);
            row[x] = (random() % 4 == 0) ? (0xff000000u | (random() & 0xffffffu)) : colour;
        }
    }
    return image;
}
}  // namespace

// Sizes from one pixel to many bands of rows, each decoded by Qt's own PNG reader (which checks the
// chunk CRCs and the zlib checksum) back to the exact pixels, with the scale in the resolution.
TEST(PngEncoder, RoundTripsThroughQtAtAnySize) {
    const std::vector<Case> cases = {{1, 1, 1.0},    {3, 2, 2.0},      {1, 700, 1.5},
                                     {700, 1, 1.25}, {257, 1000, 1.0}, {1920, 37, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QImage source = patchy(c.width, c.height, static_cast<uint32_t>(c.width * 31 + c.height));
        const std::vector<uint8_t> png =
            PngEncoder(c.width, c.height, c.scale).encode([&](int y, uint8_t* rgb) {
                const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int x = 0; x < c.width; ++x) {
                    *rgb++ = static_cast<uint8_t>(qRed(row[x]));
                    *rgb++ = static_cast<uint8_t>(qGreen(row[x]));
                    *rgb++ = static_cast<uint8_t>(qBlue(row[x]));
                }
            });
        const QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
        for (const QImage& decoded : {QImage::fromData(bytes, "PNG"), platform::BandedPng::Decode(bytes)}) {
            ASSERT_FALSE(decoded.isNull());
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), source);
            EXPECT_EQ(decoded.dotsPerMeterX(), static_cast<int>(PngEncoder::dotsPerMeter(c.scale)));
            EXPECT_NEAR(decoded.dotsPerMeterY() * 0.0254 / 96.0, c.scale, 1e-3);
        }
    }
}

// The platform's banded reader takes only what it can read whole; anything else goes to Qt's reader.
TEST(PngEncoder, TheBandedReaderRefusesWhatItCannotReadWhole) {
    // 390 rows: whatever the number of threads, the last band has fewer rows than the others.
    const QImage source = patchy(300, 390, 7);
    const std::vector<uint8_t> png = PngEncoder(300, 390, 1.0).encode([&](int y, uint8_t* rgb) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < 300; ++x) {
            *rgb++ = static_cast<uint8_t>(qRed(row[x]));
            *rgb++ = static_cast<uint8_t>(qGreen(row[x]));
            *rgb++ = static_cast<uint8_t>(qBlue(row[x]));
        }
    });
    const QByteArray whole(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    QByteArray bandsChunkRenamed = whole;
    bandsChunkRenamed.replace("bnDS", "xxDS");
    const qsizetype firstBand = whole.indexOf("IDAT", whole.indexOf("IDAT") + 4);
    const qsizetype lastBand = whole.lastIndexOf("IDAT", whole.lastIndexOf("IDAT") - 1);
    auto chunkSize = [&](qsizetype type) {
        return 12 + qFromBigEndian<quint32>(whole.constData() + type - 4);
    };
    QByteArray bandDamaged = whole;
    bandDamaged[firstBand + 40] ^= 0x5a;
    QByteArray checksumDamaged = whole;
    checksumDamaged[firstBand + chunkSize(firstBand) - 5] ^= 0x5a;
    QByteArray bandShort = whole;
    bandShort.replace(firstBand - 4, chunkSize(firstBand), whole.mid(lastBand - 4, chunkSize(lastBand)));
    QBuffer qtWritten;
    source.save(&qtWritten, "PNG");
    const struct {
        const char* what;
        QByteArray png;
    } refused[] = {{"no band chunk", bandsChunkRenamed},
                   {"a damaged band", bandDamaged},
                   {"a band's checksum damaged", checksumDamaged},
                   {"a band of too few rows", bandShort},
                   {"cut short", whole.left(whole.size() / 2)},
                   {"written by Qt", qtWritten.data()},
                   {"not a PNG", "GIF89a"}};
    for (const auto& r : refused) EXPECT_TRUE(platform::BandedPng::Decode(r.png).isNull()) << r.what;
}

// A few bytes that claim the largest picture in one band are refused before its rows are allocated: the
// clipboard's owner is another program, and gigabytes zeroed for nothing can end the run for want of memory.
TEST(PngEncoder, TheBandedReaderRefusesBandsTooShortForTheirRowsWithoutAllocatingThem) {
    const std::vector<uint8_t> png =
        PngEncoder(1, 1, 1.0).encode([](int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; });
    QByteArray lie(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    const qsizetype header = lie.indexOf("IHDR") + 4;
    const qsizetype bands = lie.indexOf("bnDS") + 4;
    for (const qsizetype at : {header, header + 4, bands}) qToBigEndian<quint32>(32767, lie.data() + at);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(platform::BandedPng::Decode(lie).isNull());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
}
