/*
 * Draws into the screen pictures of three drawer families and checks, through a fake LCD that
 * records its draw calls, what would reach the hardware. A drawer pairs each screen picture with
 * one of what the display shows; drawTo() with false sends only the rectangle where the two differ
 * and then brings the second up to date, so repeating it sends nothing. The drawers of a family
 * also share a FreeType library and an instance count in their namespace. Those counts are
 * compared exactly, so drawers must not outlive their test.
 */
#include "vx/gp/ResourceBundle.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/FreeType.h"

#include <gtest/gtest.h>

#include <memory>

namespace GrovelleDisplayDrawersTests
{
namespace
{

using VX::GP::Rect;
using VX::HWL2::TESTING::FakeLCDDisplay;
using tDraw = FakeLCDDisplay::tDraw;
namespace Pipsa = VX::HWL2::GrovellePipsa;
namespace Halvar = VX::HWL2::GrovelleHalvar;

constexpr std::uint32_t kBlack = 0xFF000000;

/// Display, rectangle (or none) and whether a previous frame came along, per draw.
struct tDrawSummary
{
    std::uint32_t nDisplay;
    bool bHasRect;
    Rect aRect;
    bool bPrevious;

    // The rectangle counts only when both draws have one, so expected values for whole-screen
    // draws can leave it empty.
    bool operator==(const tDrawSummary& other) const
    {
        return nDisplay == other.nDisplay && bHasRect == other.bHasRect &&
               (!bHasRect || aRect == other.aRect) && bPrevious == other.bPrevious;
    }
};

// GoogleTest uses this operator to print the draws when a comparison fails.
std::ostream& operator<<(std::ostream& out, const tDrawSummary& draw)
{
    return out << "{display " << draw.nDisplay << " rect " << draw.bHasRect << " " << draw.aRect.x1 << ","
               << draw.aRect.y1 << "," << draw.aRect.x2 << "," << draw.aRect.y2 << " previous "
               << draw.bPrevious << "}";
}

std::vector<tDrawSummary> summarise(const FakeLCDDisplay& lcd)
{
    std::vector<tDrawSummary> result;
    for (const tDraw& draw : lcd.getDraws())
        result.push_back({draw.m_nDisplay, draw.m_bHasRect, draw.m_aRect, draw.m_bHadPrevious});
    return result;
}

// Four calls to drawTo() must give just two draws: the first finds no difference, the second is
// forced, the third sends the change and the fourth finds the display up to date.
TEST(GrovelleDisplayDrawersTest, PipsaDrawerSendsTheWholeScreenOrOnlyWhatChanged)
{
    Pipsa::DisplayDrawer drawer;
    FakeLCDDisplay lcd(1, VX::HWL2::Display::eDataFormatMonoVertical);
    drawer.getScreenPicture().clear(0xFFFFFFFF);
    drawer.drawTo(lcd, false); // the display shows white already
    drawer.drawTo(lcd, true);
    drawer.getScreenPicture().setPixelUC(5, 7, kBlack);
    drawer.getScreenPicture().setPixelUC(9, 8, kBlack);
    // The two pixels (5, 7) and (9, 8) go out as one box around both. Its right and bottom are
    // exclusive, hence {5, 7, 10, 9}.
    drawer.drawTo(lcd, false);
    drawer.drawTo(lcd, false);
    EXPECT_EQ(summarise(lcd),
              (std::vector<tDrawSummary>{{0, false, {}, false}, {0, true, {5, 7, 10, 9}, false}}));
    EXPECT_EQ(drawer.getShownPicture().getPixelUC(9, 8), kBlack);
}

TEST(GrovelleDisplayDrawersTest, HalvarDrawerSendsEachChangedDisplayAgainstWhatItShows)
{
    Halvar::DisplayDrawer drawer;
    FakeLCDDisplay lcd(2, VX::HWL2::Display::eDataFormatCompressedRGB565);
    // The left edge, the middle and the right edge of every row are sampled below, which would
    // reveal a band that stops short of the full width.
    drawer.renderBackground(36);
    ASSERT_EQ(Halvar::DisplayDrawer::s_nBackground, 0xFF131313u);
    // Rows 0 to 35 black, every row below the background, across the whole width.
    for (std::uint32_t display : {0u, 1u})
        for (int y = 0; y < 272; ++y)
            for (int x : {0, 240, 479})
                ASSERT_EQ(drawer.getScreenPicture(display).getPixelUC(x, y),
                          y < 36 ? kBlack : Halvar::DisplayDrawer::s_nBackground)
                    << display << " " << x << " " << y;
    // A forced draw sends both displays whole and without a previous frame; the later partial draw
    // does pass the previous frame along.
    drawer.drawTo(lcd, true);
    drawer.getScreenPicture(1).setPixelUC(100, 200, 0xFF3A88FF);
    // Only display 1 was touched, so display 0 must not appear again in the list of draws.
    drawer.drawTo(lcd, false);
    drawer.drawTo(lcd, false);
    EXPECT_EQ(summarise(lcd),
              (std::vector<tDrawSummary>{
                  {0, false, {}, false}, {1, false, {}, false}, {1, true, {100, 200, 101, 201}, true}}));
    // The shown picture follows what was sent.
    EXPECT_EQ(drawer.getShownPicture(1).getPixelUC(100, 200), 0xFF3A88FFu);
}

TEST(GrovelleDisplayDrawersTest, DrawersOfAFamilyShareOneFreeTypeWhileAnyLives)
{
    {
        auto first = std::make_unique<Pipsa::DisplayDrawer>();
        auto second = std::make_unique<Pipsa::DisplayDrawer>();
        EXPECT_EQ(Pipsa::s_uInstanceCount, 2u);
        // The second drawer still needs the library, so destroying the first may only lower the
        // count. The library goes when the count reaches 0 at the end of this scope.
        first.reset();
        EXPECT_TRUE(Pipsa::s_libFreeType.isInitialised());
        // Each family has its own library, and living Pipsa drawers must not initialise Halvar's.
        EXPECT_FALSE(Halvar::s_libFreeType.isInitialised());
    }
    EXPECT_EQ(Pipsa::s_uInstanceCount, 0u);
    EXPECT_FALSE(Pipsa::s_libFreeType.isInitialised());
    Halvar::DisplayDrawer halvar;
    EXPECT_TRUE(Halvar::s_libFreeType.isInitialised());
}

class TestModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

TEST(GrovelleDisplayDrawersTest, HalvarTextIsCroppedToItsRectangle)
{
    // The bundle and the module have to be in place before the drawer is made, as its text font is
    // expected to be loaded right after construction. Leaving the test destroys them in the
    // opposite order.
    VX::GP::ResourceBundle bundle(VX_HWL2_TEST_RESOURCE_DIR);
    TestModule module;
    module.setOSInstance(&bundle);
    Halvar::DisplayDrawer drawer;
    ASSERT_FALSE(drawer.getTextFont().isEmpty());
    VX::UIA::Picture& picture = drawer.getScreenPicture(0);
    picture.clear(kBlack);
    // A null text has to be accepted. Anything it drew to the right of the rectangle would be
    // caught by the scan below.
    Halvar::DisplayDrawer::renderText(picture, drawer.getTextFont(), {20, 10, 80, 40}, nullptr, 0xFFFFFFFF,
                                      VX::UIA::Font::eAlignLeft);
    Halvar::DisplayDrawer::renderText(picture, drawer.getTextFont(), {20, 10, 80, 40},
                                      "Template names can be long", 0xFFFFFFFF, VX::UIA::Font::eAlignLeft);
    int right = 0, count = 0;
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x)
            if (picture.getPixelUC(x, y) != kBlack)
            {
                // Kept as an exclusive edge: ink in column 79, the last one allowed, gives 80.
                right = std::max(right, x + 1);
                ++count;
            }
    // Without any ink the right edge would stay 0 and the next check would pass for nothing.
    EXPECT_GT(count, 0);
    EXPECT_LE(right, 80);
}

} // namespace
} // namespace GrovelleDisplayDrawersTests

namespace GrovelleMK1DrawerTests
{
namespace
{

namespace Grovelle = VX::HWL2::Grovelle;
constexpr std::uint32_t kInk = 0xFF000000;

// Counts black pixels from (x, y) rightwards up to the first other pixel or the picture's edge; it
// returns 0 when the first pixel is not black.
int blackRun(const VX::UIA::Picture& picture, int x, int y)
{
    int n = 0;
    while (x + n < picture.getWidth() && picture.getPixelUC(x + n, y) == kInk)
        ++n;
    return n;
}

TEST(GrovelleMK1DrawerTest, ListsOfMoreThanFiveRowsHaveAScrollFrame)
{
    for (unsigned rows : {5u, 6u})
    {
        Grovelle::DisplayDrawer drawer(255);
        VX::HWL2::Display::DataDefs::List list;
        for (unsigned i = 0; i < rows; ++i)
            list.pushBack("Template");
        // With the last row highlighted the list has to scroll to the end: 5 rows start at row 0,
        // 6 rows at row 1. renderList() writes that start back into the list.
        list.m_nHighlighted = rows - 1;
        VX::UIA::Picture& right = drawer.getCurrentPicture(1);
        drawer.renderList(right, &list);
        // Pixel (248, 40) lies on the scroll frame, so it must be black for six rows and must not
        // be for five.
        EXPECT_EQ(right.getPixelUC(248, 40) == kInk, rows == 6) << rows;
        EXPECT_EQ(list.m_nFirstVisible, rows - 5) << rows;
    }
}

TEST(GrovelleMK1DrawerTest, BarsOfKnobValues)
{
    Grovelle::DisplayDrawer drawer(255);
    VX::UIA::Picture& left = drawer.getCurrentPicture(0);
    // A value of 1 puts the marker at the far end of the bar, where it cuts into it: the black run
    // from 6 ends at 46, which makes 41 pixels.
    drawer.renderTextBox(left, 0, Grovelle::DisplayDrawer::eBoxKnobBar, nullptr, 1.0f, nullptr);
    // The bar covers x 6..47; the marker at 49 clears 47 and 51 and blackens 48..50.
    EXPECT_EQ(blackRun(left, 6, 57), 41);
    EXPECT_EQ(left.getPixelUC(47, 57), 0xFFFFFFFFu);
    EXPECT_EQ(blackRun(left, 48, 57), 3);
    EXPECT_EQ(left.getPixelUC(47, 55), 0xFFFFFFFFu); // above the bar

    // A value of 0.5 is the centre, so the bar has no length. The tick is at 66 + 28 = 94, the
    // marker blackens 93 to 95, and 92 and 96 stay white.
    drawer.renderTextBox(left, 1, Grovelle::DisplayDrawer::eBoxKnobCentredBar, nullptr, 0.5f, nullptr);
    const int x0 = 66;
    // Empty: only the marker around the centre tick at x0 + 28.
    EXPECT_EQ(blackRun(left, x0 + 27, 57), 3);
    EXPECT_EQ(left.getPixelUC(x0 + 26, 57), 0xFFFFFFFFu);
    EXPECT_EQ(left.getPixelUC(x0 + 30, 57), 0xFFFFFFFFu);
    EXPECT_EQ(left.getPixelUC(x0 + 28, 53), kInk); // the tick above the bar
}

TEST(GrovelleMK1DrawerTest, DrawersShareTheFamilyLibraryWhileAnyLives)
{
    auto first = std::make_unique<Grovelle::DisplayDrawer>(255);
    auto second = std::make_unique<Grovelle::DisplayDrawer>(256);
    EXPECT_EQ(Grovelle::s_uInstanceCount, 2u);
    EXPECT_TRUE(Grovelle::s_libFreeType.isInitialised());
    // Comparing addresses proves that the two families have separate library and mutex objects
    // rather than one object under two names.
    EXPECT_NE(&Grovelle::s_libFreeType, &VX::HWL2::GrovellePipsa::s_libFreeType);
    EXPECT_NE(&Grovelle::s_mutexFT, &VX::HWL2::GrovellePipsa::s_mutexFT);
    EXPECT_FALSE(VX::HWL2::GrovellePipsa::s_libFreeType.isInitialised());
    first.reset();
    EXPECT_TRUE(Grovelle::s_libFreeType.isInitialised());
    second.reset();
    EXPECT_EQ(Grovelle::s_uInstanceCount, 0u);
    EXPECT_FALSE(Grovelle::s_libFreeType.isInitialised());
    // The library must also come back after it has been released, not just start once per process.
    Grovelle::DisplayDrawer third(255);
    EXPECT_TRUE(Grovelle::s_libFreeType.isInitialised());
}

TEST(GrovelleMK1DrawerTest, PartialPushSendsTheChangedRectangleOfEachDisplay)
{
    Grovelle::DisplayDrawer drawer(255);
    VX::HWL2::TESTING::FakeLCDDisplay lcd(2, VX::HWL2::Display::eDataFormatMonoVertical);
    drawer.drawTo(&lcd, false); // both white as shown
    drawer.getCurrentPicture(1).setPixelUC(200, 30, kInk);
    drawer.drawTo(&lcd, false);
    drawer.drawTo(&lcd, false);
    // Of three calls only the second found a difference. A single changed pixel gives a rectangle
    // of 1 x 1 on display 1 and nothing for display 0.
    ASSERT_EQ(lcd.getDraws().size(), 1u);
    EXPECT_EQ(lcd.getDraws()[0].m_nDisplay, 1u);
    EXPECT_EQ(lcd.getDraws()[0].m_aRect, (VX::GP::Rect{200, 30, 201, 31}));
    EXPECT_EQ(drawer.getPreviousPicture(1).getPixelUC(200, 30), kInk);
}

} // namespace
} // namespace GrovelleMK1DrawerTests
