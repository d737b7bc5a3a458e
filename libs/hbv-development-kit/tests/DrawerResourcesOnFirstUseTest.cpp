// Display drawers that make their fonts and pictures on first use (as the editor asks, which makes a drawer
// with every model's map handler): none is made before, all are made by the first use, including a first
// use inside a drawing pass that holds the family's text lock, and the family counts only drawers that made
// theirs.
#include "GrovelleHalvarTestSupport.h"

#include "vx/gp/ResourceBundle.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayFamilies.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"
#include "vx/uia/AppModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace DrawerResourcesOnFirstUseTests
{
namespace
{

using VX::HWL2::Display::DataDefs;
namespace Grovelle = VX::HWL2::Grovelle;
namespace Pipsa = VX::HWL2::GrovellePipsa;
namespace Halvar = VX::HWL2::GrovelleHalvar;

/// Drawers made while it lives make their resources on first use.
class ScopedResourcesOnFirstUse
{
public:
    ScopedResourcesOnFirstUse() { DataDefs::setResourcesOnFirstUse(true); }
    ~ScopedResourcesOnFirstUse() { DataDefs::setResourcesOnFirstUse(false); }
    ScopedResourcesOnFirstUse(const ScopedResourcesOnFirstUse&) = delete;
    ScopedResourcesOnFirstUse& operator=(const ScopedResourcesOnFirstUse&) = delete;
};

class TestModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

/// A family of drawers: its live-drawer count and library, a drawer of it, and a first use of that drawer.
struct tFamily
{
    const char* szName;
    const std::uint32_t& rCount;
    const VX::UIA::DETAIL::FreeType& rLibrary;
    std::function<std::shared_ptr<void>()> fnMake;
    std::function<void(void*)> fnUse;
};

TEST(DrawerResourcesOnFirstUseTest, ADrawerMakesNothingUntilItsFirstUseAndCountsInItsFamilyFromThen)
{
    VX::GP::ResourceBundle bundle(VX_HWL2_TEST_RESOURCE_DIR);
    TestModule module;
    module.setOSInstance(&bundle);
    const tFamily families[] = {
        {"Grovelle", Grovelle::s_uInstanceCount, Grovelle::s_libFreeType,
         [] { return std::make_shared<Grovelle::DisplayDrawer>(255); },
         [](void* drawer)
         { EXPECT_FALSE(static_cast<Grovelle::DisplayDrawer*>(drawer)->getFont(1).isEmpty()); }},
        {"Pipsa", Pipsa::s_uInstanceCount, Pipsa::s_libFreeType,
         [] { return std::make_shared<Pipsa::DisplayDrawer>(); },
         [](void* drawer)
         { EXPECT_FALSE(static_cast<Pipsa::DisplayDrawer*>(drawer)->getFont(1).isEmpty()); }},
        {"Halvar", Halvar::s_uInstanceCount, Halvar::s_libFreeType,
         [] { return std::make_shared<Halvar::DisplayDrawer>(); },
         [](void* drawer)
         {
             auto& halvar = *static_cast<Halvar::DisplayDrawer*>(drawer);
             EXPECT_EQ(halvar.getScreenPicture(1).getWidth(), Halvar::DisplayDrawer::s_nWidth);
             EXPECT_EQ(halvar.getShownPicture(0).getPixelUC(5, 5), Halvar::DisplayDrawer::s_nBackground);
             EXPECT_FALSE(halvar.getTextFont().isEmpty());
         }},
    };
    for (const tFamily& family : families)
    {
        SCOPED_TRACE(family.szName);
        std::shared_ptr<void> waiting;
        {
            const ScopedResourcesOnFirstUse onFirstUse;
            waiting = family.fnMake();
        }
        EXPECT_EQ(family.rCount, 0u) << "no font before the first use";
        EXPECT_FALSE(family.rLibrary.isInitialised());
        {
            // A drawer made as before makes its fonts at once, beside the waiting one.
            const std::shared_ptr<void> eager = family.fnMake();
            EXPECT_EQ(family.rCount, 1u);
        }
        EXPECT_EQ(family.rCount, 0u);
        family.fnUse(waiting.get());
        EXPECT_EQ(family.rCount, 1u) << "counted once it made its fonts";
        EXPECT_TRUE(family.rLibrary.isInitialised());
        family.fnUse(waiting.get());
        EXPECT_EQ(family.rCount, 1u) << "made once";
        waiting.reset();
        EXPECT_EQ(family.rCount, 0u);
        EXPECT_FALSE(family.rLibrary.isInitialised());
        {
            const ScopedResourcesOnFirstUse onFirstUse;
            family.fnMake().reset();
        }
        EXPECT_EQ(family.rCount, 0u) << "a drawer that never drew leaves its family as it was";
    }
}

/// The Halvar handler's screen drawers made to wait for their first use.
class HalvarOnFirstUseTest : public VX::HWL2::Testing::HalvarFixture
{
protected:
    void SetUp() override
    {
        VX::HWL2::Display::DataDefs::setResourcesOnFirstUse(true);
        HalvarFixture::SetUp();
    }
    void TearDown() override
    {
        HalvarFixture::TearDown();
        VX::HWL2::Display::DataDefs::setResourcesOnFirstUse(false);
    }
};

TEST_F(HalvarOnFirstUseTest, TheFirstScreenDrawnUnderTheTextLockMakesTheResourcesAndShowsText)
{
    // The connection drew the first screen: under the family's text lock, which making the fonts takes
    // as well (a pass that made them inside it would never return).
    EXPECT_EQ(Halvar::s_uInstanceCount, 1u);
    handler().changeScreen(VX::HWL2::MapHandlerUpdateThread::eMenu, true);
    const VX::UIA::Picture& left = thread().getShownPicture(1);
    int lit = 0;
    for (int y = 244; y < 272; ++y)
        for (int x = 0; x < Halvar::DisplayDrawer::s_nWidth; ++x)
            lit += left.getPixelUC(x, y) != Halvar::DisplayDrawer::s_nBlack ? 1 : 0;
    EXPECT_GT(lit, 0) << "the settings band shows its texts";
}

} // namespace
} // namespace DrawerResourcesOnFirstUseTests
