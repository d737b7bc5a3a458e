// The instance lists of the groove boxes: what each model's screens show and which buttons move and select.
#include "InstanceListServer.h"
#include "vx/gp/FourCC.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/GVCInstanceModeHandler.h"
#include "vx/hubvane/GVPInstanceModeHandler.h"
#include "vx/hubvane/GrovelleHalvarInstanceModeHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace GroveboxInstanceHandlersTests
{
namespace
{

using namespace VX::HWL2;
using SERVER::InstanceModeClient;
using VX::GP::Rect;
using VX::HBV1::TESTING::TestServerController;
using VX::UIA::Picture;
using namespace VX::UIA::Testing;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The state messages carry this four-character word for "yes", not the number 1.
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

using tHandlerMaker =
    std::function<InstanceModeClient::tHandle<InstanceModeClient::UpdateThread>(SERVER::ControllerBase*)>;

/// A model's instance handler on a test controller with `displays` fake displays and `leds` LEDs, its client
/// answered from a table of applications; updates run on the test's thread.
class InstanceHandlerTest : public testing::Test
{
protected:
    // The fonts and pictures are registered before make() runs, so a handler finds them from its
    // first draw on.
    void SetUp() override
    {
        for (std::uint32_t id : VX::HWL2::TESTING::TestResources::getFontIds())
            m_aResources.addFont(id);
        m_aResources.addPNG(13001, 12, 12, 6);
        m_aResources.addPNG(13002, 5, 25, 2);
        m_aResources.addPNG(13003, 4, 4, 1);
    }
    // The client goes before the controller because it was built on a raw pointer to it. Tests
    // that loop over models call this by hand at the end of a round; the later call by gtest then
    // finds null pointers and does nothing. m_pHandler is not cleared, so use it again only after
    // the next make().
    void TearDown() override
    {
        m_pClient.reset();
        m_pController.reset();
    }

    // Builds controller, handler and client in that order. The display count is set before the
    // maker runs, so the handler already sees it. The raw handler pointer is taken before the
    // handle moves into the client. Recorded selections are cleared so that a second model in the
    // same test starts from none.
    void make(const tHandlerMaker& maker, std::uint32_t displays, std::uint32_t leds = 8)
    {
        ControllerUIConfig config = TestServerController::getDefaultConfig();
        config.numLEDs = leds;
        config.numSwitches = 80;
        m_pController = VX::HWL2::SERVER::makeController<TestServerController>("Test Groove Box", config);
        m_pController->setDisplayCount(displays);
        auto handler = maker(m_pController.get());
        m_pHandler = handler.get();
        m_pClient = std::make_unique<InstanceModeClient>(m_pController.get(), std::move(handler));
        m_aServer.serve(*m_pClient);
        m_aServer.m_vecSelections.clear();
    }
    /// The device is present and the instance client takes the focus: the list is read and drawn.
    void enter()
    {
        // The presence of the device is told before the focus, as a client only gets the focus of
        // a present device. Updates run synchronously, so fill m_vecClients first: the pictures
        // are ready when this returns.
        send(eMsgDeviceState, kTrue);
        send(eMsgFocusState, kTrue);
    }
    void send(std::uint32_t code, std::uint32_t word)
    {
        SimpleMessage<32> message(code, 8);
        message.writeU32(16, word);
        m_pClient->onMessage(message);
    }
    // Sends one record with a single entry, value 1 for down and 0 for up, so a test can hold one
    // switch while it operates others.
    void press(std::uint32_t id, bool down = true)
    {
        auto record = std::make_unique<ControlEventsRecord<MsgSwitchesChanged>>(Timestamp::now());
        record->addEntry({id, down ? 1u : 0u});
        m_pClient->onMessage(*record);
    }
    void click(std::uint32_t id)
    {
        press(id, true);
        press(id, false);
    }
    // Row index of the highlight, counted from 0, not the key of the application.
    std::uint32_t highlighted() const { return m_pHandler->getInstanceListCopy().m_nHighlighted; }
    /// What display `display` shows: the whole picture of its last draw.
    const Picture& shown(std::uint32_t display)
    {
        // The reference points into m_arrShown, so pictures of displays 0 and 1 can be held side
        // by side, but a later call for the same display overwrites the earlier picture. `display`
        // must be 0 or 1.
        Picture& picture = m_arrShown[display];
        // Goes through the draws from first to last and lets later ones overwrite earlier ones, so
        // the last draw wins. Without a draw for this display the picture keeps its former
        // content.
        for (const auto& draw : m_pController->getDisplay()->getDraws())
        {
            if (draw.m_nDisplay != display)
                continue;
            picture.setSize(draw.m_nWidth, draw.m_nHeight);
            // Pixels lie row by row: on a display 256 wide, (3, 2) is index 2 * 256 + 3 = 515.
            for (int y = 0; y < draw.m_nHeight; ++y)
                for (int x = 0; x < draw.m_nWidth; ++x)
                    picture.setPixelUC(x, y, draw.m_vecPixels[std::size_t(y * draw.m_nWidth + x)]);
        }
        return picture;
    }
    /// Pixels of the rectangle darker (or, with `bright`, brighter) than mid-grey: the cores of glyphs.
    static std::size_t countInk(const Picture& picture, const Rect& area, bool bright)
    {
        std::size_t n = 0;
        // Judges a pixel by bits 8 to 15 alone, which is enough for grey pictures; 0x80 itself
        // counts as bright. The right and bottom edges are exclusive, so {1, 2, 59, 10} covers 58
        // * 8 = 464 pixels.
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                n += (((picture.getPixelUC(x, y) >> 8) & 0xFF) >= 0x80) == bright ? 1 : 0;
        return n;
    }
    /// Pixels of the rectangle within 40 of the colour in every channel: the cores of its glyphs.
    static std::size_t countNear(const Picture& picture, const Rect& area, std::uint32_t colour)
    {
        std::size_t n = 0;
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
            {
                const std::uint32_t p = picture.getPixelUC(x, y);
                bool near = true;
                // The top byte is ignored. For 0xFF776F6F the lowest channel is 0x6F = 111, so 71
                // to 151 passes there, while a background of 0x131313, 19 per channel, does not.
                for (int shift : {0, 8, 16})
                    near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 40;
                n += near ? 1 : 0;
            }
        return n;
    }

    VX::HWL2::TESTING::TestResources m_aResources;
    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    HubvaneTest::InstanceListServer m_aServer;
    std::shared_ptr<TestServerController> m_pController;
    // Not owned: the handle went into m_pClient, and this pointer only lets tests ask the handler
    // directly.
    InstanceModeClient::UpdateThread* m_pHandler = nullptr;
    std::unique_ptr<InstanceModeClient> m_pClient;
    // One slot per display, as no model here is made with more than two.
    Picture m_arrShown[2];
};

// Hides the concrete handler type behind one function signature, so that different models fit into
// one table or array and run through the same test body.
template <class tHandler>
tHandlerMaker makerOf()
{
    return [](SERVER::ControllerBase* controller)
               -> InstanceModeClient::tHandle<InstanceModeClient::UpdateThread>
    { return VX::HWL2::ControllerUpdateThread::make<tHandler>(controller); };
}

// What differs between the two models that share a test: the display width in pixels and the
// switch ids for up, down and load.
struct tGVCModel
{
    const char* szName;
    tHandlerMaker fnMake;
    int nWidth;
    std::uint32_t nUp;
    std::uint32_t nDown;
    std::uint32_t nLoad;
};

// Mind the column order, up before down: on the MK1 up is 35 and down is 34, while on the MK2 up
// is 4 and down is 5.
const tGVCModel s_arrGVCModels[] = {
    {"MK1", makerOf<SERVER::GVCMK1InstanceModeHandler>(), 255, 35, 34, 32},
    {"MK2", makerOf<SERVER::GVCMK2InstanceModeHandler>(), 256, 4, 5, 7},
};

} // namespace

TEST_F(InstanceHandlerTest, GrovelleWithoutApplicationsShowsTheMessageUnderTheNavigationBar)
{
    for (const tGVCModel& model : s_arrGVCModels)
    {
        SCOPED_TRACE(model.szName);
        make(model.fnMake, 2);
        // The server does answer with two clients, but neither is an application to hand the
        // device to, so the list has to come out empty.
        m_aServer.m_vecClients = {{1, "MIDI Mapping"}, {2, "Sleep Mode"}};
        enter();
        const Picture& left = shown(0);
        const Picture& right = shown(1);
        ASSERT_EQ(left.getWidth(), model.nWidth);
        // "Instance" in white on the black title box, the rest of the left display white.
        EXPECT_EQ(checkFilled(left, {1, 1, 59, 2}, kBlack), "");
        EXPECT_GT(countInk(left, {1, 2, 59, 10}, true), 10u);
        // checkFilled() answers with an empty string when the whole rectangle has the colour, and
        // with text otherwise.
        EXPECT_EQ(checkFilled(left, {60, 0, model.nWidth, 64}, kWhite), "");
        // The navigation bar: up and down boxes open (not held), the "Load" box; no list rows.
        EXPECT_EQ(checkPixels(right, {{10, 2, kBlack}, {10, 8, kWhite}, {76, 2, kBlack}, {210, 2, kBlack}}),
                  "");
        // The area of the list rows stays white down to y = 41; the message is looked for below
        // it, from 41 to 52.
        EXPECT_EQ(checkFilled(right, {0, 14, model.nWidth, 41}, kWhite), "");
        EXPECT_GT(countInk(right, {8, 41, 247, 52}, false), 30u);
        EXPECT_EQ(checkFilled(right, {0, 53, model.nWidth, 64}, kWhite), "");
        // Loading from the empty list hands the device to nobody.
        click(model.nLoad);
        EXPECT_TRUE(m_aServer.m_vecSelections.empty());
        TearDown();
    }
}

TEST_F(InstanceHandlerTest, GrovelleSoftButtonsShowHeldAndMoveTheHighlightByOne)
{
    for (const tGVCModel& model : s_arrGVCModels)
    {
        SCOPED_TRACE(model.szName);
        make(model.fnMake, 2);
        m_aServer.m_vecClients = {{3, "Alpha"}, {5, "Beta"}, {8, "Gamma"}};
        enter();
        // Turned round: the highlighted row must not be plain black, since its text has to stand
        // out from the band.
        EXPECT_EQ(checkFilled(shown(1), {0, 14, 247, 23}, kBlack).empty(), false); // row text on the band
        press(model.nDown);
        // The highlight moves on the press, before any release: from row 0 to row 1.
        EXPECT_EQ(highlighted(), 1u);
        // The probe at x = 76 lies inside the down box and the one at x = 10 inside the up box. A
        // held button fills its own box black and leaves the other white.
        EXPECT_EQ(checkPixels(shown(1), {{76, 8, kBlack}, {10, 8, kWhite}}), "");
        press(model.nDown, false);
        EXPECT_EQ(checkPixels(shown(1), {{76, 8, kWhite}}), "");

        // Up stays down from here to its release below. In between a click on down moves the
        // highlight from 0 to 1, and the release of up must not move it again.
        press(model.nUp);
        EXPECT_EQ(highlighted(), 0u);
        EXPECT_EQ(checkPixels(shown(1), {{10, 8, kBlack}}), "");
        // Still held while other buttons act.
        click(model.nDown);
        EXPECT_EQ(highlighted(), 1u);
        EXPECT_EQ(checkPixels(shown(1), {{10, 8, kBlack}}), "");
        press(model.nUp, false);
        EXPECT_EQ(checkPixels(shown(1), {{10, 8, kWhite}}), "");
        EXPECT_EQ(highlighted(), 1u);

        // "Load" hands the device to the highlighted application, on the press only.
        click(model.nLoad);
        // Row 1 is "Beta" with key 5. A single entry shows that the release in click() did not
        // select a second time.
        EXPECT_EQ(m_aServer.m_vecSelections, std::vector<std::uint32_t>{5});
        TearDown();
    }
}

TEST_F(InstanceHandlerTest, TheMK2EncoderPushSelectsAndTheMK1IgnoresThatSwitch)
{
    make(makerOf<SERVER::GVCMK2InstanceModeHandler>(), 2);
    m_aServer.m_vecClients = {{4, "Host"}};
    enter();
    click(23);
    EXPECT_EQ(m_aServer.m_vecSelections, std::vector<std::uint32_t>{4});
    TearDown();

    make(makerOf<SERVER::GVCMK1InstanceModeHandler>(), 2);
    enter();
    // make() has emptied the selections, so the 4 chosen on the MK2 is gone and any entry found
    // now would come from the MK1 handler.
    click(23);
    EXPECT_TRUE(m_aServer.m_vecSelections.empty());
}

TEST_F(InstanceHandlerTest, PipsaShowsTheHeadlineAndAnEmptyList)
{
    make(makerOf<SERVER::GVPMK1InstanceModeHandler>(), 1);
    enter();
    const Picture& screen = shown(0);
    ASSERT_EQ(screen.getWidth(), 128);
    EXPECT_GT(countInk(screen, {2, 1, 126, 11}, true), 20u);
    EXPECT_EQ(checkFilled(screen, {0, 0, 128, 1}, kBlack), "");
    // The headline ends left of x = 60; the rest of its bar has to be plain black.
    EXPECT_EQ(checkFilled(screen, {60, 0, 128, 11}, kBlack), "");
    // No clients were set, so nothing is drawn below the headline, and the push on switch 11 finds
    // no row to select.
    EXPECT_EQ(checkFilled(screen, {0, 11, 128, 64}, kWhite), "");
    click(11);
    EXPECT_TRUE(m_aServer.m_vecSelections.empty());
}

TEST_F(InstanceHandlerTest, PipsaSelectsWithThePushOrShiftWithAFunctionKey)
{
    const tHandlerMaker models[] = {makerOf<SERVER::GVPMK1InstanceModeHandler>(),
                                    makerOf<SERVER::GVPMK2InstanceModeHandler>()};
    for (const tHandlerMaker& maker : models)
    {
        make(maker, 1);
        m_aServer.m_vecClients = {{4, "Host"}, {9, "Editor"}};
        enter();
        // Both applications are listed, but no switch here moves the highlight, so each selection
        // below is the first row, key 4.
        EXPECT_GT(countPixels(shown(0), {0, 13, 128, 64}, kBlack), 30u); // the two rows
        click(11);
        EXPECT_EQ(m_aServer.m_vecSelections, std::vector<std::uint32_t>{4});
        // Shift alone selects nothing.
        click(0);
        EXPECT_EQ(m_aServer.m_vecSelections.size(), 1u);
        // "F2" held, then Shift.
        press(22);
        // The order of the two keys does not matter: here Shift completes the pair while "F2" is
        // already down, which brings the count from 1 to 2.
        click(0);
        press(22, false);
        EXPECT_EQ(m_aServer.m_vecSelections.size(), 2u);
        // Shift held, then "F1" or "F2".
        press(0);
        // With Shift held, either function key selects on its own press, so the two clicks add two
        // more selections and the total is 4.
        click(23);
        click(22);
        press(0, false);
        EXPECT_EQ(m_aServer.m_vecSelections, (std::vector<std::uint32_t>{4, 4, 4, 4}));
        // The keys answer that they were not used up.
        EXPECT_FALSE(m_pHandler->handleSwitch(22, false));
        // The counterpart: another switch answers true even for a release, so the false above
        // belongs to the function key.
        EXPECT_TRUE(m_pHandler->handleSwitch(5, false));
        TearDown();
    }
}

TEST_F(InstanceHandlerTest, HalvarWithoutApplicationsShowsTheMessageWithoutLoad)
{
    using HalvarHandler = SERVER::GrovelleHalvar::InstanceModeHandler;
    make(makerOf<HalvarHandler>(), 2, HalvarHandler::s_nLEDCount);
    // A leftover level, set so that the comparison at the end shows the handler clearing it from 5
    // to 0.
    m_pController->setLEDLevelByte(10, 5);
    enter();
    const Picture& left = shown(0);
    ASSERT_EQ(left.getWidth(), 480);
    // The message is recognised by its own text colour, 0xFF776F6F.
    EXPECT_GT(countNear(left, {10, 41, 470, 226}, 0xFF776F6F), 20u);
    // This is where the "Load" label would be; with nothing to load it stays black.
    EXPECT_EQ(checkFilled(left, {362, 4, 473, 29}, kBlack), "");
    EXPECT_EQ(checkFilled(shown(1), {0, 40, 480, 272}, 0xFF131313), "");

    // The whole LED state is compared at once: 0 below LED 198, 228 from there to the end. A stray
    // lit LED anywhere would fail it.
    std::vector<std::uint8_t> expected(HalvarHandler::s_nLEDCount, 0);
    std::fill(expected.begin() + 198, expected.end(), 228);
    EXPECT_EQ(m_pController->getLEDLevels(), expected);
}

TEST_F(InstanceHandlerTest, HalvarListsApplicationsLightsLoadAndSelectsWithThreeSwitches)
{
    using HalvarHandler = SERVER::GrovelleHalvar::InstanceModeHandler;
    make(makerOf<HalvarHandler>(), 2, HalvarHandler::s_nLEDCount);
    m_aServer.m_vecClients = {{2, "Host"}};
    // Without the focus the list leaves the LEDs alone.
    m_pHandler->updateInstances();
    EXPECT_EQ(m_pController->getLEDLevels()[HalvarHandler::s_nFirstEncoderLED], 0);
    enter();
    EXPECT_EQ(m_pController->getLEDLevels()[HalvarHandler::s_nLoadLED], 228);
    const Picture& left = shown(0);
    // Text other than black in the label area means that "Load" is shown.
    EXPECT_NE(checkFilled(left, {362, 4, 473, 29}, kBlack), "");
    // No pixel in the message colour: a list with an entry replaces the message.
    EXPECT_EQ(countNear(left, {10, 120, 470, 226}, 0xFF776F6F), 0u);
    // Five clicks bring three selections, so at least two of these switches must not select. With
    // one application listed, each selection is key 2.
    for (std::uint32_t id : {50u, 51u, 52u, 64u, 65u})
        click(id);
    EXPECT_EQ(m_aServer.m_vecSelections, (std::vector<std::uint32_t>{2, 2, 2}));
}

} // namespace GroveboxInstanceHandlersTests
