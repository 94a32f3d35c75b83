/*
 * Checks the two embedded images: the resource table, the PNG layout of each file, and where
 * features sit in the background and knob pixels. readChunks walks the raw bytes on its own,
 * without JUCE, to report the header fields and the chunk order. The pixel tests load images
 * through ImageCache and read them with `at`, which maps window points onto a background drawn at
 * twice window scale. aroundCircle samples rings of such points, and isFaceYellow and isGreyMetal
 * sort the colours it finds.
 */
#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Filled by readChunks; every field keeps its zero or empty value when the signature check fails.
struct Png
{
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    std::vector<std::string> chunks;
    bool endsAfterIend = false;
};

// Reads four bytes as one unsigned big-endian value, for example 00 00 02 58 gives 600.
uint32_t bigEndian (const unsigned char* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
}

// Chunks are laid out as a 4-byte length, a 4-byte type, the data and a 4-byte CRC. Input shorter
// than the 8-byte signature, or with a different signature, yields an empty Png.
Png readChunks (const char* data, int size)
{
    Png png;
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    if (size < 8 || std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8) != 0)
        return png;

    // Stops once fewer than 12 bytes remain, the size of a chunk with no data.
    for (size_t at = 8; at + 12 <= (size_t) size;)
    {
        const auto length = bigEndian (bytes + at);
        png.chunks.emplace_back (reinterpret_cast<const char*> (bytes + at + 4), 4);
        if (png.chunks.back() == "IHDR")
        {
            // IHDR data starts at at + 8; bytes 18 and 19 (compression and filter) are not read.
            png.width = bigEndian (bytes + at + 8);
            png.height = bigEndian (bytes + at + 12);
            png.bitDepth = bytes[at + 16];
            png.colourType = bytes[at + 17];
            png.interlace = bytes[at + 20];
        }
        // The 12 covers the length, type and CRC fields; the CRC is never checked.
        at += 12 + length;
        // Set again for every chunk, so only the last chunk decides it: any trailing byte after
        // IEND leaves it false.
        png.endsAfterIend = png.chunks.back() == "IEND" && at == (size_t) size;
    }
    return png;
}

juce::Image background() { return juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize); }
juce::Image knob()       { return juce::ImageCache::getFromMemory (BinaryData::knob_png, BinaryData::knob_pngSize); }

// Background pixel under a window point.
juce::Colour at (const juce::Image& image, double wx, double wy)
{
    // Doubling maps window point (150, 334) to pixel (300, 668); floor picks the pixel that holds
    // a fractional point.
    return image.getPixelAt ((int) std::floor (wx * 2.0), (int) std::floor (wy * 2.0));
}

// Samples a window-pixel circle of the background in 5° steps.
template <typename Check>
void aroundCircle (const juce::Image& image, double cx, double cy, double radius, Check check)
{
    // 72 samples per ring.
    for (int degrees = 0; degrees < 360; degrees += 5)
    {
        const auto a = degrees * M_PI / 180.0;
        SCOPED_TRACE (testing::Message() << "r " << radius << " at " << degrees << " degrees");
        // 0 degrees is straight up and 90 degrees is to the right, because image y grows downward.
        check (at (image, cx + radius * std::sin (a), cy - radius * std::cos (a)));
    }
}

// Yellow means red above 120 and at least 61 more red than blue.
bool isFaceYellow (juce::Colour c)  { return c.getRed() > 120 && c.getRed() > c.getBlue() + 60; }
// Grey means red and blue within 44 of each other, with red above 45.
bool isGreyMetal (juce::Colour c)   { return std::abs (c.getRed() - c.getBlue()) < 45 && c.getRed() > 45; }
} // namespace

// Order matters: index 0 must be the background, index 1 the knob.
TEST (Artwork, ResourceTable)
{
    EXPECT_EQ (BinaryData::namedResourceListSize, 2);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "background_png");
    EXPECT_STREQ (BinaryData::namedResourceList[1], "knob_png");
    EXPECT_STREQ (BinaryData::originalFilenames[0], "background.png");
    EXPECT_STREQ (BinaryData::originalFilenames[1], "knob.png");
}

TEST (Artwork, PlainPngFormats)
{
    const struct
    {
        const char* name;
        const char* data;
        int size;
        uint32_t side[2];
        int colourType;
        bool oneIdat;
    } cases[] {
        { "background", BinaryData::background_png, BinaryData::background_pngSize, { 600, 920 }, 2, false },
        { "knob", BinaryData::knob_png, BinaryData::knob_pngSize, { 120, 120 }, 6, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto png = readChunks (c.data, c.size);
        EXPECT_EQ (png.width, c.side[0]);
        EXPECT_EQ (png.height, c.side[1]);
        EXPECT_EQ (png.bitDepth, 8);
        EXPECT_EQ (png.colourType, c.colourType);
        EXPECT_EQ (png.interlace, 0);
        EXPECT_TRUE (png.endsAfterIend);

        // At least IHDR, one IDAT and IEND.
        ASSERT_GE (png.chunks.size(), 3u);
        EXPECT_EQ (png.chunks.front(), "IHDR");
        EXPECT_EQ (png.chunks.back(), "IEND");
        // Every chunk between the first and last must be IDAT, so any ancillary chunk fails here.
        for (size_t i = 1; i + 1 < png.chunks.size(); ++i)
            EXPECT_EQ (png.chunks[i], "IDAT") << "no ancillary chunks";
        if (c.oneIdat)
            EXPECT_EQ (png.chunks.size(), 3u);
    }
}

TEST (Artwork, LensLiesUnderTheLed)
{
    const auto image = background();
    // 600 by 920 pixels is a 300 by 460 window at the doubling used by `at`.
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 600, 920));

    // The lit dot is 11 across at (150, 334): the unlit lens fills exactly that.
    for (auto r : { 0.0, 2.5, 4.75 })
        aroundCircle (image, 150, 334, r, [] (juce::Colour c)
        {
            EXPECT_GT (c.getRed(), 45);
            EXPECT_LT (c.getRed(), 100);
            EXPECT_GT (c.getRed(), 3 * c.getGreen());
        });

    // From the lens outward: a dark ring at radius 6, then metal at 8.75.
    aroundCircle (image, 150, 334, 6.0, [] (juce::Colour c) { EXPECT_LT (c.getRed(), 40) << "dark ring"; });
    aroundCircle (image, 150, 334, 8.75, [] (juce::Colour c) { EXPECT_TRUE (isGreyMetal (c)) << "bezel"; });
}

TEST (Artwork, FootswitchPlateSurroundsTheHitCircle)
{
    const auto image = background();

    // Nut and button well inside the hit circle of radius 27 ...
    aroundCircle (image, 150, 395, 8.0, [] (juce::Colour c) { EXPECT_GT (c.getBrightness(), 0.45f) << "button"; });
    aroundCircle (image, 150, 395, 19.0, [] (juce::Colour c) { EXPECT_TRUE (isGreyMetal (c)) << "nut"; });
    // ... the nut's flats at 20.75 and corners at 24: plate between them only
    // off the corners, and plate everywhere from 25 out to the rim at 29.
    EXPECT_TRUE (isGreyMetal (at (image, 150 + 22.0, 395)));
    // The point above the centre, off a nut corner, may be no more than 0.01 darker than the point
    // to the right.
    EXPECT_GT (at (image, 150, 395 - 22.0).getBrightness(), at (image, 150 + 22.0, 395).getBrightness() - 0.01f);
    for (auto r : { 25.5, 27.25, 27.9 })
        aroundCircle (image, 150, 395, r, [] (juce::Colour c)
        {
            EXPECT_TRUE (isGreyMetal (c)) << "plate";
            EXPECT_FALSE (isFaceYellow (c));
        });
    // Past the rim at 29, radius 35 must already be the yellow face.
    aroundCircle (image, 150, 395, 35.0, [] (juce::Colour c) { EXPECT_TRUE (isFaceYellow (c)) << "face"; });
}

TEST (Artwork, KnobWellsSitUnderTheKnobs)
{
    const auto image = background();
    const double xs[] { 45, 115, 185, 255 };

    for (auto x : xs)
    {
        SCOPED_TRACE (x);
        for (auto r : { 0.0, 5.0, 10.5 })
            aroundCircle (image, x, 70, r, [] (juce::Colour c)
            {
                // The three channels are each checked to within 6 of a fixed dark brown.
                EXPECT_NEAR (c.getRed(), 24, 6);
                EXPECT_NEAR (c.getGreen(), 18, 6);
                EXPECT_NEAR (c.getBlue(), 14, 6);
            });
        // The shadow, dark up to the knob's rim at 25, which hides the well.
        for (auto r : { 13.0, 20.0, 23.0 })
            aroundCircle (image, x, 70, r, [] (juce::Colour c) { EXPECT_LT (c.getBrightness(), 0.12f); });
    }
}

// The band from radius 47.5 to 50 is left unchecked, so the disc edge may be antialiased.
TEST (Artwork, KnobDiscIsCentredOpaqueAndPointsUp)
{
    const auto image = knob();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 120, 120));
    ASSERT_TRUE (image.hasAlphaChannel());

    double alphaSum = 0, sumX = 0, sumY = 0;
    double yellowCount = 0, yellowX = 0;
    // The extremes start outside the image, so the first yellow pixel replaces all four.
    int yellowTop = 120, yellowBottom = -1, yellowLeft = 120, yellowRight = -1;

    for (int y = 0; y < 120; ++y)
    {
        for (int x = 0; x < 120; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Distance from the pixel's centre, not its corner, to the image centre.
            const auto r = std::hypot (x + 0.5 - 60.0, y + 0.5 - 60.0);
            if (r >= 50.0)
                EXPECT_EQ (c.getAlpha(), 0) << x << ", " << y;
            if (r <= 47.5)
                EXPECT_EQ (c.getAlpha(), 255) << x << ", " << y;

            alphaSum += c.getAlpha();
            sumX += c.getAlpha() * (x + 0.5);
            sumY += c.getAlpha() * (y + 0.5);

            // Only fully opaque pixels can count as pointer yellow.
            if (c.getAlpha() == 255 && c.getRed() > 200 && c.getGreen() > 160 && c.getBlue() < 110)
            {
                ++yellowCount;
                yellowX += x + 0.5;
                yellowTop = std::min (yellowTop, y);
                yellowBottom = std::max (yellowBottom, y);
                yellowLeft = std::min (yellowLeft, x);
                yellowRight = std::max (yellowRight, x);
            }
        }
    }

    // The alpha-weighted centroid must be within 0.02 of the centre in each axis.
    EXPECT_NEAR (sumX / alphaSum, 60.0, 0.02);
    EXPECT_NEAR (sumY / alphaSum, 60.0, 0.02);

    // Pointer: on the vertical centre line, from the rim (y 11) to y 47.
    ASSERT_GT (yellowCount, 100.0);
    EXPECT_NEAR (yellowX / yellowCount, 60.0, 0.3);
    EXPECT_NEAR (yellowTop, 11, 1);
    EXPECT_NEAR (yellowBottom, 46, 1);
    // Yellow columns stay within 56 to 63, a pointer at most 8 pixels wide.
    EXPECT_GE (yellowLeft, 56);
    EXPECT_LE (yellowRight, 63);
}
