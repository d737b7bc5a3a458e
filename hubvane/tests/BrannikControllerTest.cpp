// The Brannik servers on the simulated bulk driver: the wheel, the configuration record, switch 4 and the
// instance list, the sleep picture and client drawing, checked on the bytes the driver received and on
// the LCD as its display commands leave it.
#include "vx/hubvane/BrannikController.h"
#include "BrannikScreenProbe.h"
#include "ModelServerFixture.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"

#include <cstring>

namespace BrannikControllerTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::makeFourCC;
using VX::HWL2::SERVER::Brannik1Trelkin;
using VX::HWL2::SERVER::Brannik2Trelkin;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::TESTING::tFX2Call;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
constexpr std::uint32_t kInst = ControllerBase::eModeInstance;
constexpr std::uint32_t kLit = 0xFFFFFFFF;
constexpr std::uint32_t kDark = 0xFF000000;

class BrannikControllerTest : public FX2ModelServerFixture
{
protected:
    void TearDown() override
    {
        // The test's own reference goes first, so that it does not keep the controller alive while
        // the base fixture takes the rest down.
        m_pBrannik.reset();
        FX2ModelServerFixture::TearDown();
    }
    // Plugs in the simulated device, makes the matching controller and attaches it, but does not
    // connect. Preferences that the controller is to find have to be set before this call.
    void build(bool brannik1 = true)
    {
        rig().plug(brannik1 ? Brannik1Trelkin::s_nProductId : Brannik2Trelkin::s_nProductId, "BR-1",
                   {8, std::uint8_t(brannik1 ? 3 : 4), 32, 32, 0, 0, 0, 0}, 0x0101);
        // The screens' fonts, loaded by the first drawer the controller makes.
        m_aResources.addPictureFont(VX::HWL2::BRANNIK::DisplayDrawer::s_nFontResource, 8);
        m_aResources.addPictureFont(VX::HWL2::BRANNIK::DisplayDrawer::s_nBigFontResource, 12);
        if (brannik1)
            m_pBrannik =
                VX::HWL2::SERVER::makeController<Brannik1Trelkin>(Brannik1Trelkin::tMapHandlerMaker());
        else
            m_pBrannik =
                VX::HWL2::SERVER::makeController<Brannik2Trelkin>(Brannik2Trelkin::tMapHandlerMaker());
        // The base fixture's helpers work through m_pController, so it has to point to the same
        // object.
        m_pController = m_pBrannik;
        rig().attach(m_pBrannik);
    }
    // Builds the 8-byte report: bytes 0 to 3 hold the switches, lowest byte first, byte 4 holds
    // the wheel position and the rest stay zero. Switch 8, for example, is bit 0 of byte 1.
    bool pushDigital(std::uint32_t switches, std::uint8_t wheel)
    {
        Bytes block(8, 0);
        for (int i = 0; i < 4; ++i)
            block[std::size_t(i)] = std::uint8_t(switches >> (8 * i));
        block[4] = wheel;
        return rig().pushDigital(block);
    }
    // Joins the steps of all encoder messages the client got, in order of arrival. An inconsistent
    // record adds nothing, so it looks the same as no message.
    std::vector<std::int32_t> wheelSteps(std::uint64_t key)
    {
        std::vector<std::int32_t> steps;
        for (Bytes bytes : clients().getMessagesOf(key, VX::HWL2::MsgEncodersChanged::s_nCode))
        {
            VX::HWL2::Message view(bytes.data(), bytes.size());
            const VX::HWL2::MsgEncodersChanged record(view);
            for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
                steps.push_back(record.getEntry(i).m_nSteps);
        }
        return steps;
    }
    // Empty when nothing has been sent yet, which is why the tests check the size before they
    // index into the result.
    Bytes lastLEDs()
    {
        const auto calls = rig().getCalls(tFX2Call::eAnalogOutputs);
        return calls.empty() ? Bytes() : calls.back().collBytes;
    }
    Bytes lastConfiguration()
    {
        const auto calls = rig().getCalls(tFX2Call::eConfiguration);
        return calls.empty() ? Bytes() : calls.back().collBytes;
    }
    /// A 'dsD' of pre-packed page data from the client `key`; its result.
    bool drawPages(std::uint64_t key, const VX::GP::Rect& rect, const Bytes& pages)
    {
        // Creating the message points data at its payload area, which must be filled before the
        // request goes out.
        std::uint8_t* data = nullptr;
        auto message = VX::HWL2::MsgDisplayDraw::create(0x10000000u, rect, pages.size(), data);
        std::memcpy(data, pages.data(), pages.size());
        // Two outcomes are kept apart: the request itself must get through, while the returned
        // result tells whether the draw was accepted.
        EXPECT_TRUE(clients().request(key, *message));
        return message->getResult();
    }

    /// The LCD's power-up wait passes at once.
    VX::GP::Testing::ScopedTestClock m_aClock;
    VX::HWL2::TESTING::TestResources m_aResources;
    std::shared_ptr<VX::HWL2::SERVER::BRANNIK::Controller> m_pBrannik;
};

TEST_F(BrannikControllerTest, TheFirstReportOnlyStoresTheWheelAndLaterOnesTurnIt)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    ASSERT_TRUE(pushDigital(1u << 7, 250));
    EXPECT_TRUE(wheelSteps(app).empty());
    EXPECT_TRUE(switchesSeenBy(app).empty()) << "no switches decoded from the first report";

    struct Case
    {
        std::uint8_t nFrom, nTo;
        std::int32_t nSteps;
    };
    // The wheel is an 8-bit position that wraps, and the steps count against its direction. From
    // 250 to 4 is 10 forward across the wrap, hence -10. Exactly half a turn is not wrapped: 0 to
    // 128 gives -128 and 128 to 0 gives 128.
    for (const Case& c : {Case{250, 4, -10}, Case{4, 250, 10}, Case{0, 128, -128}, Case{128, 0, 128}})
    {
        SCOPED_TRACE(std::to_string(c.nFrom) + " to " + std::to_string(c.nTo));
        // Brings the wheel to the start position; the steps this causes are cleared, so only the
        // second report is measured.
        ASSERT_TRUE(pushDigital(0, c.nFrom));
        clients().clearMessages();
        ASSERT_TRUE(pushDigital(0, c.nTo));
        EXPECT_EQ(wheelSteps(app), std::vector<std::int32_t>{c.nSteps});
    }
    clients().clearMessages();
    // The last case left the wheel at 0, so this report changes switch 7 alone.
    ASSERT_TRUE(pushDigital(1u << 7, 0));
    EXPECT_EQ(switchesSeenBy(app), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 1}}));
    EXPECT_TRUE(wheelSteps(app).empty()) << "an unmoved wheel sends nothing";
}

TEST_F(BrannikControllerTest, StoredSettingsAreBoundedAndTheConfigurationGoesOut)
{
    // Both values lie outside the accepted range: the 200 is cut to 63, and the 0 shows up as 1 in
    // the configuration below.
    Registry::set("Brannik 2 Controller Backlight", 200u, Registry::eSetUser);
    Registry::set("Brannik 2 Controller TouchSensivity 1", 0u, Registry::eSetUser);
    build(false);
    EXPECT_EQ(m_pBrannik->getDisplayBacklight(0), 63u);
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pBrannik->updateLEDs(true));
    const Bytes leds = lastLEDs();
    ASSERT_EQ(leds.size(), 32u);
    EXPECT_EQ(leds[30], 63) << "the backlight is LED 30";

    Bytes expected(32, 0);
    // The first eight bytes carry the knobs' touch setting, one byte each.
    std::fill(expected.begin(), expected.begin() + 8, 1);
    expected[8] = 2;
    expected[9] = 0x03;  // the foot switches sample no tip
    expected[10] = 0x03; // and work as switches
    EXPECT_EQ(lastConfiguration(), expected);

    // The sensitivity reaches every knob and the device at once.
    rig().clearCalls();
    ASSERT_TRUE(m_pBrannik->setFloatProperty(makeFourCC("KNTS"), 0.5f));
    float sensitivity = 0.0f;
    ASSERT_TRUE(m_pBrannik->getFloatProperty(makeFourCC("KNTS"), sensitivity));
    // The recorded calls were cleared before the property was set, so a configuration found here
    // was sent afterwards and not at the connection.
    const Bytes configuration = lastConfiguration();
    ASSERT_EQ(configuration.size(), 32u);
    EXPECT_EQ(configuration[0], configuration[7]);
    // The byte runs against the sensitivity: 0.5 lands at 127 or 128, which reads back as about
    // 0.502 or 0.498. The value read back must match the byte exactly, but the requested one only
    // to within a rounding step.
    EXPECT_NEAR(sensitivity, (255 - configuration[0]) / 255.0f, 1e-6);
    EXPECT_NEAR(sensitivity, 0.5f, 0.01f);
    EXPECT_FALSE(m_pBrannik->setFloatProperty(makeFourCC("KNTx"), 0.5f));

    // Settings are stored when the device goes.
    m_pBrannik->setDisplayBacklight(0, 20);
    rig().disconnect();
    unsigned stored = 0;
    // The registry held 200 at the start and the fallback is 0, so reading 20 proves that the
    // disconnect wrote the new level.
    ASSERT_TRUE(Registry::get("Brannik 2 Controller Backlight", 0u, stored, Registry::eGetUserThenSystem));
    EXPECT_EQ(stored, 20u);
}

TEST_F(BrannikControllerTest, SwitchFourOpensTheInstanceListOrTogglesTheMode)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(m_pBrannik->getDeviceMode(), kApp);
    ASSERT_EQ(clients().focusName(*m_pBrannik), "Sleep Mode");
    // The first report after connecting is only stored, so an empty one is sent before the press
    // that is to count.
    ASSERT_TRUE(pushDigital(0, 0));

    // No application: the sleep client's device goes to MIDI mode.
    ASSERT_TRUE(pushDigital(1u << 4, 0));
    EXPECT_EQ(m_pBrannik->getDeviceMode(), kMidi);

    // In MIDI mode the switch passes through to the MIDI client.
    const std::uint64_t midi = clients().addClient(m_pBrannik, makeFourCC("Midi"), "Mapper");
    m_pBrannik->chooseNewFocusClient(ControllerBase::eModeMidi, true);
    // Switch 4 is still held from the step before. Its release therefore reaches the MIDI client
    // too, and the list below starts with {4, 0}.
    ASSERT_TRUE(pushDigital(0, 0));
    ASSERT_TRUE(pushDigital(1u << 4, 0));
    EXPECT_EQ(switchesSeenBy(midi), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 0}, {4, 1}}));
    ASSERT_TRUE(pushDigital(0, 0));

    // An application in focus: the list opens and the switch never reaches the application.
    const std::uint64_t app = addApplication();
    ASSERT_EQ(m_pBrannik->getDeviceMode(), kApp);
    // Both switches go down in one report. Switch 4 has to move the focus before switch 8 is
    // delivered, or the application would see switch 8.
    ASSERT_TRUE(pushDigital((1u << 4) | (1u << 8), 0));
    EXPECT_EQ(m_pBrannik->getDeviceMode(), kInst);
    EXPECT_EQ(clients().focusName(*m_pBrannik), "Instance");
    EXPECT_TRUE(switchesSeenBy(app).empty()) << "switch 8 went to the list";
}

TEST_F(BrannikControllerTest, TheInstanceListShowsItsHeaderAndLeavesOnEscape)
{
    build();
    ASSERT_TRUE(rig().connect());
    VX::HBV1::TESTING::LCDRecorder lcd(rig());
    addApplication();
    ASSERT_TRUE(pushDigital(0, 0));
    ASSERT_TRUE(pushDigital(1u << 4, 0));
    ASSERT_EQ(clients().focusName(*m_pBrannik), "Instance");
    // The header band is drawn inverted: lit, with the dark divider at x 96. The screen goes out in several
    // transfers, so the checks wait for the last of them rather than for the first lit pixel.
    using VX::HWL2::BRANNIK::PictureFont;
    // A reference to the recorder's picture, so the checks below see the new content after each
    // update.
    const VX::UIA::Picture& shown = lcd.getPicture();
    const auto headerText = [&]
    {
        // The text is laid out in a rectangle reaching to x 99, but compared only up to 95, which
        // keeps the divider at 96 out of the comparison.
        return BrannikScreenProbe::showsText(shown, {2, 0, 99, 12}, "BRANNIK INSTANCES",
                                             PictureFont::eAlignLeft, true, {2, 0, 95, 12});
    };
    const auto modeText = [&]
    {
        return BrannikScreenProbe::showsText(shown, {98, 0, 129, 12}, "MIDI", PictureFont::eAlignLeft, true,
                                             {98, 0, 128, 12});
    };
    // The result of the wait is not checked here: if it times out, the single expectations below
    // show which part of the screen is missing.
    VX::GP::Testing::waitUntil(
        [&]
        {
            lcd.update();
            return shown.getPixelUC(0, 0) == kLit && shown.getPixelUC(127, 11) == kLit && headerText() &&
                   modeText();
        });
    EXPECT_EQ(shown.getPixelUC(0, 0), kLit);
    EXPECT_EQ(shown.getPixelUC(96, 5), kDark);
    EXPECT_EQ(shown.getPixelUC(127, 11), kLit);
    EXPECT_EQ(shown.getPixelUC(60, 40), kDark);
    EXPECT_TRUE(headerText());
    EXPECT_TRUE(modeText());

    // Switch 5 leaves the list for the application again.
    ASSERT_TRUE(pushDigital(0, 0));
    // Switch 4 was released in the report before, so this one contains nothing but the press of
    // switch 5.
    ASSERT_TRUE(pushDigital(1u << 5, 0));
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return m_pBrannik->getDeviceMode() == kApp; }));
    EXPECT_EQ(clients().focusName(*m_pBrannik), "Application");
}

TEST_F(BrannikControllerTest, SleepDimsTheBacklightAndDrawsTheLogo)
{
    build();
    // Set up before the connection, so that it also receives what is drawn while connecting.
    VX::HBV1::TESTING::LCDRecorder lcd(rig());
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pBrannik), "Sleep Mode");
    const Bytes leds = lastLEDs();
    ASSERT_EQ(leds.size(), 32u);
    EXPECT_EQ(leds[30], 2);
    // With LED 30 at 2, the other 31 of the 32 must be dark.
    EXPECT_EQ(std::count(leds.begin(), leds.end(), 0), 31);
    EXPECT_EQ(m_pBrannik->getDisplayBacklight(0), 63u) << "the stored level stays";

    ASSERT_TRUE(lcd.update());
    const VX::UIA::Picture& shown = lcd.getPicture();
    std::size_t lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            lit += shown.getPixelUC(x, y) == kLit ? 1 : 0;
    EXPECT_GT(lit, 200u) << "the logo";
    // Half the screen is 4096 of its 8192 pixels; an inverted or filled picture would exceed that.
    EXPECT_LT(lit, 128u * 64u / 2) << "on a dark screen";
    EXPECT_EQ(shown.getPixelUC(0, 0), kDark);
}

TEST_F(BrannikControllerTest, ClientPageDataIsDrawnOnlyWhenItFitsTheScreen)
{
    build();
    const std::uint64_t app = addApplication();
    // The same size and amount of data would fit the screen; only the missing connection makes it
    // fail.
    EXPECT_FALSE(drawPages(app, {0, 0, 8, 8}, Bytes(8, 0xFF))) << "not ready before the connection";
    ASSERT_TRUE(rig().connect());
    m_pBrannik->setFocusClient(app, true);
    VX::HBV1::TESTING::LCDRecorder lcd(rig());
    rig().clearCalls();

    struct Case
    {
        const char* szName;
        VX::GP::Rect aRect;
        std::size_t nBytes;
        bool bDrawn;
    };
    // A page byte covers 8 pixels of one column, so an area needs width times height / 8 bytes.
    // The first two cases have the right amount and fail on position alone; the third needs 8 * 16
    // / 8 = 16 bytes and has 15.
    for (const Case& c :
         {Case{"past the right edge", {120, 0, 136, 8}, 16, false},
          Case{"below the screen", {0, 64, 8, 72}, 8, false}, Case{"short payload", {0, 0, 8, 16}, 15, false},
          Case{"two pages", {8, 8, 16, 24}, 16, true}})
    {
        SCOPED_TRACE(c.szName);
        // 0x81 sets the first and last bit of each byte, so an accepted draw lights the top and
        // bottom row of every page and leaves the rows between dark.
        EXPECT_EQ(drawPages(app, c.aRect, Bytes(c.nBytes, 0x81)), c.bDrawn);
    }
    ASSERT_TRUE(lcd.update());
    const VX::UIA::Picture& shown = lcd.getPicture();
    // The accepted draw covers rows 8 to 23 in two pages, so rows 8, 15, 16 and 23 are lit, while
    // row 12 lies inside the first page and stays dark.
    EXPECT_EQ(shown.getPixelUC(8, 8), kLit);
    EXPECT_EQ(shown.getPixelUC(15, 15), kLit);
    EXPECT_EQ(shown.getPixelUC(15, 23), kLit);
    EXPECT_EQ(shown.getPixelUC(12, 12), kDark);
    // The short payload was aimed at this corner and would have lit it.
    EXPECT_NE(shown.getPixelUC(0, 0), kLit) << "nothing of the refused draws";
}

} // namespace

} // namespace BrannikControllerTests
