// The Trelkin models with colour displays (V3, R6, R9) with their real mapping screens: the mode toggled
// again and again from the input thread, so that the sleep picture is drawn while the update thread draws
// the mapping screen into the same displays. Under ThreadSanitizer any unguarded display buffer, LED
// report cache or settings report shows up here; everywhere every bulk transfer must read whole.
#include "DisplayDeckFixture.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/DeckoraTrelkinR6.h"
#include "vx/hubvane/DeckoraTrelkinR9.h"
#include "vx/hubvane/DeckoraTrelkinV3.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/uia/Picture.h"

#include <initializer_list>

namespace DisplayDeckModeToggleTests
{

namespace
{

using namespace DisplayDeckFixtureHelpers;
using VX::HWL2::ControllerBase;
using VX::HWL2::MapHandler;
using VX::HWL2::TESTING::TestResources;

/// Per model: its sleep pictures, version, switch report layout, the pair that toggles, and the real map
/// handler the service gives it. The R6 and R9: a picture of the left display and one of both halves.
template <class TModel, class THandler, std::uint32_t kLeft, std::uint32_t kHalves, std::uint16_t kVersion,
          std::size_t kReportSize, std::uint32_t kHeld, std::uint32_t kPressed>
struct tTwoDisplays
{
    using tModel = TModel;
    static void addPictures(TestResources& resources)
    {
        resources.addPNG(kLeft, 480, 272);
        resources.addPNG(kHalves, 480, 136, 2);
    }
    static constexpr std::uint16_t s_nVersion = kVersion;
    static constexpr std::size_t s_nReportSize = kReportSize;
    static constexpr std::size_t s_nFirstSwitchByte = 3;
    static constexpr std::uint32_t s_nHeld = kHeld;
    static constexpr std::uint32_t s_nPressed = kPressed;
    static std::shared_ptr<tModel> make()
    {
        return VX::HWL2::SERVER::makeController<tModel>(
            [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<THandler>(controller, 0); });
    }
};

using tR6 = tTwoDisplays<VX::HWL2::SERVER::DeckoraTrelkinR6, VX::HWL2::Deckora::TrelkinR6::MapHandler, 13021,
                         13022, 7, 29, 89, 44>;
using tR9 = tTwoDisplays<VX::HWL2::SERVER::DeckoraTrelkinR9, VX::HWL2::Deckora::TrelkinR9::MapHandler, 13014,
                         13015, 49, 40, 87, 47>;

struct tV3
{
    using tModel = VX::HWL2::SERVER::DeckoraTrelkinV3;
    static void addPictures(TestResources& resources) { resources.addPNG(13017, 480, 272); }
    static constexpr std::uint16_t s_nVersion = 0x0100;
    static constexpr std::size_t s_nReportSize = 16;
    static constexpr std::size_t s_nFirstSwitchByte = 1;
    static constexpr std::uint32_t s_nHeld = 23;
    static constexpr std::uint32_t s_nPressed = 55;
    static std::shared_ptr<tModel> make()
    {
        return VX::HWL2::SERVER::makeController<tModel>(
            [](ControllerBase* controller, std::uint8_t id) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::Deckora::TrelkinV3::MapHandler>(controller, id); });
    }
};

template <class TCase>
class DisplayDeckModeToggleTest : public DisplayDeckFixture<typename TCase::tModel>
{
protected:
    using tFixture = DisplayDeckFixture<typename TCase::tModel>;

    void build()
    {
        // The mapping screens write their labels with the build's fonts.
        for (std::uint32_t id : TestResources::getFontIds())
            this->m_aResources.addFont(id);
        TCase::addPictures(this->m_aResources);
        this->plug(TCase::s_nVersion);
        this->m_pModel = TCase::make();
        this->rig().attach(this->m_pModel);
    }
    bool push(std::initializer_list<std::uint32_t> down)
    {
        return tFixture::pushSwitches(TCase::s_nReportSize, TCase::s_nFirstSwitchByte, down);
    }
    /// Holds the first switch of the pair, presses the second, lets go of both: one toggle.
    bool toggle() { return push({TCase::s_nHeld}) && push({TCase::s_nHeld, TCase::s_nPressed}) && push({}); }
    std::uint32_t mode() { return this->m_pModel->getDeviceMode(); }
};

using tModels = ::testing::Types<tR6, tV3, tR9>;
TYPED_TEST_SUITE(DisplayDeckModeToggleTest, tModels);

TYPED_TEST(DisplayDeckModeToggleTest, TogglingWhileTheMappingScreenDrawsKeepsEveryTransferWhole)
{
    constexpr std::uint32_t kApp = VX::HWL2::SERVER::ControllerBase::eModeApplication;
    constexpr std::uint32_t kMidi = VX::HWL2::SERVER::ControllerBase::eModeMidi;
    this->build();
    ASSERT_TRUE(this->rig().connect());
    ASSERT_EQ(this->mode(), kApp);
    // Each toggle to MIDI mode sets the update thread drawing the mapping screen; the toggle back draws
    // the sleep picture on the input thread at once, while that screen is still going out.
    for (int round = 0; round < 12; ++round)
    {
        ASSERT_TRUE(this->toggle());
        ASSERT_EQ(this->mode(), kMidi) << "round " << round;
        ASSERT_TRUE(this->toggle());
        ASSERT_EQ(this->mode(), kApp) << "round " << round;
    }
    ASSERT_TRUE(this->m_pLCD->update()) << "a bulk transfer was torn";
    // The update thread did draw: the mapping screen reaches the displays once MIDI mode stays.
    this->rig().clearWrites();
    ASSERT_TRUE(this->toggle());
    ASSERT_EQ(this->mode(), kMidi);
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return this->m_pLCD->update() && this->m_pLCD->getBulkTransferCount() > 0; }));
}

} // namespace

} // namespace DisplayDeckModeToggleTests
