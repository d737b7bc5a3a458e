/*
 * Tests the pixel probes and the PNG encoder on a small picture whose contents are known exactly.
 * The fixture draws the picture anew for each test, so a test may alter it freely. The probes are
 * compared with counts and bounds worked out from that drawing, and the checks with their exact
 * message text. The last test encodes the picture and reads it back through a stream.
 */
#include "vx/uia/testing/PixelProbe.h"
#include "StreamTestUtil.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace PixelProbeTests
{
namespace
{

using namespace VX::UIA::Testing;
using VX::GP::Rect;
using VX::UIA::Picture;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

/// A 10 x 6 white picture with a red box over columns 2..5 and rows 1..3.
class PixelProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_aPicture.setSize(10, 6, true);
        m_aPicture.clear(kWhite);
        // These arguments are position and size, while Rect holds edges with right and bottom
        // excluded: the same box is Rect{2, 1, 6, 4}, 12 pixels.
        m_aPicture.fillArea(2, 1, 4, 3, kRed);
    }

    Picture m_aPicture;
};

TEST_F(PixelProbeTest, ProbesReportTheColourDrawn)
{
    EXPECT_EQ(pixelAt(m_aPicture, 2, 1), kRed);
    EXPECT_EQ(pixelAt(m_aPicture, 6, 1), kWhite);
    EXPECT_FALSE(pixelAt(m_aPicture, 10, 0).has_value());
    EXPECT_FALSE(pixelAt(m_aPicture, -1, 0).has_value());
    EXPECT_EQ(countPixels(m_aPicture, Rect{0, 0, 10, 6}, kRed), 12u);
    // Columns 4 and 5 over three rows remain.
    EXPECT_EQ(countPixels(m_aPicture, Rect{4, 0, 20, 20}, kRed), 6u); // cut to the picture
    EXPECT_EQ(findBounds(m_aPicture, kWhite), (Rect{2, 1, 6, 4}));
    // Red has 12 of these 15 pixels; over the whole picture below, white has 48 of 60.
    EXPECT_EQ(dominantColour(m_aPicture, Rect{1, 1, 6, 4}), kRed);
    EXPECT_EQ(dominantColour(m_aPicture, Rect{0, 0, 10, 6}), kWhite);
}

TEST_F(PixelProbeTest, ChecksHoldOrSayWhatDiffers)
{
    EXPECT_EQ(checkFilled(m_aPicture, Rect{2, 1, 6, 4}, kRed), "");
    // Column 1 is white over three rows, and the message names the first pixel that differs.
    EXPECT_EQ(checkFilled(m_aPicture, Rect{1, 1, 6, 4}, kRed),
              "(1, 1) is 0xFFFFFFFF, not 0xFFFF0000 (3 of 15 pixels differ)");
    // Unlike countPixels, an area that sticks out is reported and not cut.
    EXPECT_EQ(checkFilled(m_aPicture, Rect{8, 4, 11, 6}, kWhite),
              "area (8, 4)-(11, 6) is not inside the picture of 10 x 6");
    EXPECT_EQ(checkPixels(m_aPicture, {{2, 1, kRed}, {0, 0, kWhite}}), "");
    // Matching points add nothing, and a newline stands only between entries.
    EXPECT_EQ(checkPixels(m_aPicture, {{2, 1, kWhite}, {0, 0, kWhite}, {12, 0, kWhite}}),
              "(2, 1) is 0xFFFF0000, not 0xFFFFFFFF\n(12, 0) is outside the picture, not 0xFFFFFFFF");
}

TEST_F(PixelProbeTest, AnUntouchedPictureHasNoBounds)
{
    m_aPicture.clear(kWhite);
    EXPECT_EQ(findBounds(m_aPicture, kWhite), Rect{});
    // Left equals right, so the area holds no pixels to choose from.
    EXPECT_FALSE(dominantColour(m_aPicture, Rect{3, 3, 3, 5}).has_value());
}

TEST_F(PixelProbeTest, EncodedPictureReadsBackPixelForPixel)
{
    m_aPicture.setPixelUC(9, 5, 0x80123456u); // straight alpha survives
    VX::UIA::TEST::ReadStream in(encodePng(m_aPicture));
    Picture read;
    ASSERT_TRUE(read.readPNG(in.stream(), VX::UIA::PictureProperties::eOrientation(0), true));
    // The sizes come first because pixelAt gives an empty value outside a picture, and two empty
    // values would compare equal.
    ASSERT_EQ(read.getWidth(), 10);
    ASSERT_EQ(read.getHeight(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixelAt(read, x, y), pixelAt(m_aPicture, x, y)) << x << ", " << y;
}

} // namespace
} // namespace PixelProbeTests
