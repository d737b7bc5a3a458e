/*
 * Checks the pure functions that turn style bits, a window class and size limits into a numeric
 * mask, a window level, window manager hints and a corrected size. No window is created: each test
 * passes plain numbers in and compares the results, so a failure points at the mapping itself. The
 * style bits combine with the window class, so the same bits are tried under different classes.
 */
#include "vx/uia/backend/WindowStyle.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

namespace WindowStyleTests
{
namespace
{

using namespace VX::UIA;
using namespace VX::UIA::DETAIL;

// The mask is compared for equality, so a surplus bit fails a row just as a missing one does.
struct tMaskCase
{
    std::uint32_t style;
    int windowClass;
    std::uint32_t mask;
};

TEST(WindowStyle, MaskFromStyleBits)
{
    // Standard windows start from 15 and lose bits: 0x1 takes away 8, 0x2 gives it back, 0x8 takes
    // 1, 0x20 takes 2, and 0x80 leaves 0. Dialogs start from 1 and gain: 0x12 gives 1 + 8 + 2 =
    // 11.
    const tMaskCase cases[] = {
        {0x0, eWindowClassStandard, 15},   {0x1, eWindowClassStandard, 7},
        {0x3, eWindowClassStandard, 15},   {0x9, eWindowClassStandard, 6},
        {0x21, eWindowClassStandard, 5},   {0x80, eWindowClassStandard, 0},
        {0x81, eWindowClassStandard, 0},   {0x200, eWindowClassStandard, 15 | 128},
        {0x0, eWindowClassPanel, 15 | 16}, {0x1, eWindowClassOverlay, 7 | 16},
        {0x12, eWindowClassDialog, 11},    {0x8, eWindowClassDialog, 0},
        {0xA, eWindowClassDialog, 8},      {0x90, eWindowClassDialog, 0},
        {0x0, eWindowClassDialog, 1},
    };
    for (const tMaskCase& c : cases)
        EXPECT_EQ(computeStyleMask(c.style, c.windowClass), c.mask)
            << "style 0x" << std::hex << c.style << " class " << std::dec << c.windowClass;
}

TEST(WindowStyle, LevelFromClassAndStyle)
{
    // 0x2000 outranks both 0x800 and the class, while 0x800 has an effect on the panel but not on
    // the standard window.
    EXPECT_EQ(computeWindowLevel(0, eWindowClassStandard), eLevelNormal);
    EXPECT_EQ(computeWindowLevel(0, eWindowClassPanel), eLevelFloating);
    EXPECT_EQ(computeWindowLevel(0x100, eWindowClassStandard), eLevelFloating);
    EXPECT_EQ(computeWindowLevel(0x800, eWindowClassPanel), eLevelPopUpMenu);
    EXPECT_EQ(computeWindowLevel(0x800, eWindowClassStandard), eLevelNormal);
    EXPECT_EQ(computeWindowLevel(0x2000 | 0x800, eWindowClassPanel), eLevelScreenSaver);
    EXPECT_EQ(computeWindowLevel(0x2000, eWindowClassStandard), eLevelScreenSaver);
}

TEST(WindowStyle, HintsForTheWindowManager)
{
    const tWindowHints plain = computeWindowHints(0, eWindowClassStandard);
    EXPECT_TRUE(plain.decorated && plain.deletable && plain.resizable && plain.acceptFocus);
    EXPECT_FALSE(plain.utility || plain.keepAbove || plain.transparent);

    const tWindowHints fixedNoClose = computeWindowHints(0x21, eWindowClassStandard);
    EXPECT_TRUE(fixedNoClose.decorated);
    EXPECT_FALSE(fixedNoClose.deletable || fixedNoClose.resizable);

    const tWindowHints panel = computeWindowHints(0x200 | 0x1000, eWindowClassPanel);
    EXPECT_TRUE(panel.utility && panel.keepAbove && panel.transparent);
    EXPECT_FALSE(panel.acceptFocus);

    EXPECT_FALSE(computeWindowHints(0x80, eWindowClassStandard).decorated);
}

TEST(WindowStyle, SizeLimitsRaiseAndLower)
{
    SizeLimitsEventData minimum;
    minimum.flags = 0x1;
    minimum.minWidth = 500;
    minimum.minHeight = 400;
    int width = 300;
    int height = 300;
    EXPECT_TRUE(applySizeLimits(minimum, width, height));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 400);
    // Already above the minimum, so the call reports no change. These values carry over into the
    // maximum check below, which lowers 600 x 500 to 550 x 450.
    width = 600;
    height = 500;
    EXPECT_FALSE(applySizeLimits(minimum, width, height));
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 500);

    SizeLimitsEventData both = minimum;
    both.flags = 0x3;
    both.maxWidth = 550;
    both.maxHeight = 450;
    EXPECT_TRUE(applySizeLimits(both, width, height));
    EXPECT_EQ(width, 550);
    EXPECT_EQ(height, 450);

    // Without flags the limits are not read.
    SizeLimitsEventData none = both;
    none.flags = 0;
    width = 10;
    height = 10;
    EXPECT_FALSE(applySizeLimits(none, width, height));
    EXPECT_EQ(width, 10);
}

} // namespace
} // namespace WindowStyleTests
