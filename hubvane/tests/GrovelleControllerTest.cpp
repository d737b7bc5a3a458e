// The Grovelle MK1 server on the simulated bulk driver: the LED blocks under the current limit, the
// backlight channel, Shift's combinations and the transport switches, the knobs' bytes, the settings in the
// preferences, the two displays as their controllers receive them, MIDI from the virtual port and sleep.
#include "vx/hubvane/GrovelleController.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/ClientProperties.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/FX2ERP.h"
#include "vx/hwl2/server/MIDIPorts.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <cstring>

namespace GrovelleControllerTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::makeFourCC;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::GrovelleController;
using VX::HWL2::TESTING::tFX2Call;
using tSwitches = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
constexpr std::uint32_t kInst = ControllerBase::eModeInstance;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

class GrovelleControllerTest : public FX2ModelServerFixture
{
protected:
    // Gives up this class's reference before the base tears its own state down, so that it cannot
    // keep the controller alive past that point.
    void TearDown() override
    {
        m_pGrovelle.reset();
        FX2ModelServerFixture::TearDown();
    }
    // Plugs the simulated device and attaches a new controller but does not connect, so a test can
    // look at the state before the connection or set up more first.
    void build()
    {
        rig().plug(GrovelleController::s_nProductId, "GV-1", {11, 0, 42, 58, 0, 0, 0, 0}, 0, 0);
        m_pGrovelle =
            VX::HWL2::SERVER::makeController<GrovelleController>(GrovelleController::tMapHandlerMaker());
        m_pController = m_pGrovelle;
        rig().attach(m_pGrovelle);
    }
    /// Connected, with an application holding the device.
    std::uint64_t buildWithApplication()
    {
        build();
        EXPECT_TRUE(rig().connect());
        return addApplication();
    }
    // Sends the whole switch state, not a change: a switch missing from the list counts as
    // released. Switch s is bit s % 8 of byte s / 8, so 11 is bit 3 of byte 1 and 24 is bit 0 of
    // byte 3. The 8 bytes hold switches 0 to 63.
    bool pushSwitches(std::initializer_list<unsigned> held)
    {
        Bytes block(8, 0);
        for (unsigned s : held)
            block[s / 8] = std::uint8_t(block[s / 8] | (1u << (s % 8)));
        return rig().pushDigital(block);
    }
    /// The two analog output blocks of the last LED update.
    std::pair<Bytes, Bytes> lastBlocks()
    {
        // The pair is the last two writes in call order, which is right as long as an update
        // writes both blocks, low channels first. With fewer than two writes recorded the pair is
        // empty, and a comparison with real blocks fails instead of reading out of range.
        const auto calls = rig().getCalls(tFX2Call::eAnalogOutputs);
        if (calls.size() < 2)
            return {};
        return {calls[calls.size() - 2].collBytes, calls.back().collBytes};
    }
    /// The blocks of channel values as the device receives them.
    static std::pair<Bytes, Bytes> blocksOf(const std::array<std::uint8_t, 58>& values)
    {
        // Byte 0 of a block is the number of its first channel, 0 or 30, and the values follow
        // from byte 1. The first block carries channels 0 to 29 and the second 30 to 57; the bytes
        // left over stay zero. Channel 57 is therefore at byte 57 - 30 + 1 = 28 of the second
        // block.
        Bytes first(32, 0), second(32, 0);
        std::copy(values.begin(), values.begin() + 30, first.begin() + 1);
        second[0] = 30;
        std::copy(values.begin() + 30, values.end(), second.begin() + 1);
        return {first, second};
    }
    void setLevels(const std::array<std::uint8_t, 58>& levels)
    {
        for (std::uint32_t i = 0; i < 58; ++i)
            m_pGrovelle->setLEDLevelByte(i, levels[i]);
    }
    /// A 'dsD' of ready display data from the client `key`; its result.
    bool drawData(std::uint64_t key, std::uint32_t displayWord, const VX::GP::Rect& rect, std::size_t bytes)
    {
        std::uint8_t* data = nullptr;
        // The message owns the display data and hands out a pointer into it, so the bytes are
        // filled in after creation and before the request.
        auto message = VX::HWL2::MsgDisplayDraw::create(displayWord, rect, std::uint32_t(bytes), data);
        std::memset(data, 0, bytes);
        // That the request was answered is checked here; whether the data was drawn is the
        // separate result returned to the test.
        EXPECT_TRUE(clients().request(key, *message));
        return message->getResult();
    }
    /// The long display transfers of display 0 or 1: (command, parameter bytes).
    std::vector<Bytes> displayCommands(unsigned display)
    {
        // The first scalar of a transfer is twice the display's number, so 0 selects display 0 and
        // 2 selects display 1. The order of the transfers is kept, which lets tests look at the
        // last ones.
        std::vector<Bytes> commands;
        for (const tFX2Call& call : rig().getCalls(tFX2Call::eLongDisplay))
            if (call.collScalars.at(0) == display * 2)
                commands.push_back(call.collBytes);
        return commands;
    }

    /// The displays' power-up wait passes at once.
    VX::GP::Testing::ScopedTestClock m_aClock;
    // The same controller as the base's m_pController, kept under its own type for the calls the
    // base type does not offer.
    std::shared_ptr<GrovelleController> m_pGrovelle;
};

// Each case sets all 58 levels, forces an update and compares the two blocks written. The supply
// limit follows from the figures in these tests: 74.3 % of 471.3 mA is about 350 mA. Pads with
// backlight ask for 320.1 mA and must go out unchanged; with everything lit, each channel is
// scaled by the same factor.
TEST_F(GrovelleControllerTest, LEDsAreScaledDownOnlyAboveTheSupplyLimit)
{
    buildWithApplication();
    struct tCase
    {
        const char* szName;
        std::function<std::uint8_t(std::uint32_t)> fnLevel;
        bool bLimited;
    };
    const tCase cases[] = {
        {"16 pads", [](std::uint32_t i) { return std::uint8_t(i < 16 ? 127 : 0); }, false},
        {"pads and backlight", [](std::uint32_t i) { return std::uint8_t(i < 16 || i == 57 ? 127 : 0); },
         false},
        {"transport area", [](std::uint32_t i) { return std::uint8_t(i >= 26 && i <= 31 ? 127 : 0); }, false},
        {"everything", [](std::uint32_t) { return std::uint8_t(127); }, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        std::array<std::uint8_t, 58> levels{};
        for (std::uint32_t i = 0; i < 58; ++i)
            levels[i] = c.fnLevel(i);
        setLevels(levels);
        // Setting the levels may write as well; clearing here leaves just the forced update in the
        // record.
        rig().clearCalls();
        ASSERT_TRUE(m_pGrovelle->updateLEDs(true));
        std::array<std::uint8_t, 58> expected = levels;
        // 127 times 0.743 is 94.4, cut to 94. The factor applies to the backlight channel too.
        if (c.bLimited)
            expected.fill(94);
        EXPECT_EQ(lastBlocks(), blocksOf(expected));
    }
    // The requested outputs are still those of the last case and are held before scaling, so the
    // sum is 471.3 mA and not the limited value.
    EXPECT_NEAR(GrovelleController::getRequestedCurrent(m_pGrovelle->getRequestedOutputs()), 471.3, 0.1);
    std::array<std::uint8_t, 58> pads{};
    std::fill(pads.begin(), pads.begin() + 16, 127);
    EXPECT_NEAR(GrovelleController::getRequestedCurrent(pads), 130.1, 0.1);
    // Channel 57 alone adds 190 mA, more than the 16 pads together with their 130.1 mA.
    pads[57] = 127;
    EXPECT_NEAR(GrovelleController::getRequestedCurrent(pads), 320.1, 0.1);
}

TEST_F(GrovelleControllerTest, TheLimitIsTracedAndPercentLevelsCountAsChannelValues)
{
    buildWithApplication();
    std::array<std::uint8_t, 58> levels;
    levels.fill(127);
    setLevels(levels);
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    // Capturing starts after the levels are set and ends right after the update, so the text
    // searched comes from that update.
    testing::internal::CaptureStderr();
    m_pGrovelle->updateLEDs(true);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        out.find("HWL.Server.GrovelleController: Requested power consumption is 471 mA, limited to 74.3 %"),
        std::string::npos)
        << out;

    // No on and off levels: 100 % is the full 127, 50 % half of it, never a byte above 127.
    levels.fill(0);
    // With nearly everything dark the current stays far below the limit, so the channel bytes
    // checked next show the conversion alone, without any scaling.
    setLevels(levels);
    // A level above 127 is a percentage plus 128: 228 is 100 % and gives 127, 178 is 50 % and
    // gives 63.5, cut to 63. 240 would be 112 % and is held at 127.
    m_pGrovelle->setLEDLevelByte(0, 228);
    m_pGrovelle->setLEDLevelByte(1, 178);
    m_pGrovelle->setLEDLevelByte(2, 240);
    rig().clearCalls();
    m_pGrovelle->updateLEDs(false);
    const Bytes first = lastBlocks().first;
    // The iterators below reach into the block, so a missing write has to stop the test here.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(Bytes(first.begin() + 1, first.begin() + 4), (Bytes{127, 63, 127}));
}

// Both displays share one backlight value: the default is read through display 1, set again
// through display 0 and changed through display 1. Turning the displays off sends zeros but leaves
// the stored levels alone, and that is what lets a later update bring the light back.
TEST_F(GrovelleControllerTest, TheBacklightIsChannel57AndSurvivesTurningTheDisplaysOff)
{
    buildWithApplication();
    EXPECT_EQ(m_pGrovelle->getDisplayBacklight(1), GrovelleController::s_nDefaultBacklight);
    rig().clearCalls();
    m_pGrovelle->setDisplayBacklight(0, GrovelleController::s_nDefaultBacklight);
    EXPECT_TRUE(rig().getCalls(tFX2Call::eAnalogOutputs).empty()) << "unchanged: nothing written";
    m_pGrovelle->setDisplayBacklight(1, 40);
    ASSERT_EQ(rig().getCalls(tFX2Call::eAnalogOutputs).size(), 2u) << "both blocks at once";
    EXPECT_EQ(lastBlocks().second[28], 40);

    m_pGrovelle->setLEDLevelByte(3, 100);
    rig().clearCalls();
    // Clears the outputs and sets both displays up again, without touching the stored level.
    m_pGrovelle->turnAllDisplaysOff();
    EXPECT_EQ(lastBlocks().second[28], 0) << "dark";
    // LED 3 sits at byte 4, behind the block's channel number.
    EXPECT_EQ(lastBlocks().first[4], 0);
    EXPECT_EQ(m_pGrovelle->getLEDLevelByte(57), 40) << "kept in the store";
    EXPECT_FALSE(displayCommands(0).empty()) << "display 0 set up anew";
    EXPECT_FALSE(displayCommands(1).empty()) << "display 1 set up anew";
    rig().clearCalls();
    // An unforced update is enough, although no level was set since the displays went dark.
    m_pGrovelle->updateLEDs(false);
    EXPECT_EQ(lastBlocks().second[28], 40) << "the next update lights it";
}

// Switch 11 is Shift and 24 is Control. The combination moves the focus from the application to
// the mapper, so the mapper's messages show what is passed on and what is swallowed.
TEST_F(GrovelleControllerTest, ShiftWithControlTogglesTheModeAndControlAloneGoesThrough)
{
    buildWithApplication();
    const std::uint64_t mapper = clients().addClient(m_pGrovelle, makeFourCC("Midi"), "Mapper");
    // Both presses come in one block. Shift has the lower number and has to be seen as held by the
    // time Control is handled, or the mode would not change.
    ASSERT_TRUE(pushSwitches({11, 24}));
    EXPECT_EQ(m_pGrovelle->getDeviceMode(), kMidi);
    EXPECT_EQ(clients().focusName(*m_pGrovelle), "Mapper");
    // Shift's press reaches the mapper, not the application: the changes of this block are handed
    // out after the focus has moved.
    EXPECT_EQ(switchesSeenBy(mapper), (tSwitches{{11, 1}})) << "\"Control\" was used up";

    ASSERT_TRUE(pushSwitches({}));
    ASSERT_TRUE(pushSwitches({24}));
    // Shift was released with the previous block, so Control is an ordinary switch again and the
    // mode stays.
    EXPECT_EQ(m_pGrovelle->getDeviceMode(), kMidi);
    // Only the combination's press is used up; its release passes like any other.
    EXPECT_EQ(switchesSeenBy(mapper), (tSwitches{{11, 1}, {11, 0}, {24, 0}, {24, 1}}));

    // A Shift held over a reconnection is forgotten.
    ASSERT_TRUE(pushSwitches({11}));
    ASSERT_TRUE(m_pGrovelle->isShiftHeld());
    // No release can arrive while the device is away. If the held state outlived the connection,
    // the next Control press would toggle the mode with nobody holding Shift.
    rig().disconnect();
    ASSERT_TRUE(rig().connect());
    EXPECT_FALSE(m_pGrovelle->isShiftHeld());
}

// Switch 31 is Step. The first combination enters the instance mode and the second returns to the
// application mode, with the focus following both times.
TEST_F(GrovelleControllerTest, ShiftWithStepOpensAndLeavesTheInstanceList)
{
    const std::uint64_t app = buildWithApplication();
    ASSERT_TRUE(pushSwitches({11}));
    ASSERT_TRUE(pushSwitches({11, 31}));
    EXPECT_EQ(m_pGrovelle->getDeviceMode(), kInst);
    EXPECT_EQ(clients().focusName(*m_pGrovelle), "Instance");
    // Step has to be released in between, since the combination reacts to a new press and not to a
    // switch that stays down.
    ASSERT_TRUE(pushSwitches({11}));
    ASSERT_TRUE(pushSwitches({11, 31}));
    EXPECT_EQ(m_pGrovelle->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pGrovelle), "Application");
    // Neither edge may show up: both presses are used up by the combination, and the release in
    // between falls in the instance mode, where the application has no focus.
    for (const auto& [index, state] : switchesSeenBy(app))
        EXPECT_NE(index, 31u) << "\"Step\" never reached the application";
}

TEST_F(GrovelleControllerTest, TransportSwitchesGoAloneToTheTransportClient)
{
    const std::uint64_t app = buildWithApplication();
    const std::uint64_t host = clients().addClient(m_pGrovelle, makeFourCC("Midi"), "Host");
    // Without a transport client "Play" is a switch like any other.
    ASSERT_TRUE(pushSwitches({41}));
    EXPECT_EQ(switchesSeenBy(app), (tSwitches{{41, 1}}));
    // Releases Play, so that pushing it again later is a new press.
    ASSERT_TRUE(pushSwitches({}));

    // Switching the transport on picks the MIDI client as its receiver; the application keeps the
    // focus.
    m_pGrovelle->setMIDITransportEnabled(true);
    ASSERT_EQ(m_pGrovelle->getTransportClientKey(), host);
    VX::HWL2::SERVER::ClientProperties properties;
    properties.m_nClientType = VX::HWL2::eClientRolePrimary;
    properties.m_nKindFlag = 1;
    // The transport is split off once the focus client's properties ask for it, hence the change
    // to the application's properties before the second press.
    m_pGrovelle->onClientPropertiesChanged(app, properties);
    ASSERT_TRUE(m_pGrovelle->needsTransportProcessing());
    clients().clearMessages();
    // One block carries a transport switch and a plain one. Each must arrive at one client and be
    // missing at the other, which the two complete lists below prove.
    ASSERT_TRUE(pushSwitches({41, 5}));
    EXPECT_EQ(switchesSeenBy(host), (tSwitches{{41, 1}}));
    EXPECT_EQ(switchesSeenBy(app), (tSwitches{{5, 1}}));
}

// Covers the byte positions of the knobs, the values forgetValues puts back and the path from an
// encoder block to a client's message.
TEST_F(GrovelleControllerTest, KnobsReadTheirBytePairsWithTheModelsResolution)
{
    build();
    int first = 0, second = 0;
    // The positions do not follow the knob numbers: knob 0 reads bytes 16 and 17, while knob 10
    // reads 0 and 1. Knob 11 is refused, so 10 is the last.
    ASSERT_TRUE(m_pGrovelle->getERPBytePosition(0, first, second));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(16, 17));
    ASSERT_TRUE(m_pGrovelle->getERPBytePosition(10, first, second));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 1));
    EXPECT_FALSE(m_pGrovelle->getERPBytePosition(11, first, second));
    EXPECT_EQ(m_pGrovelle->getERPMinDiff(), 5);

    // A wrong resolution is set on purpose. Finding 400 afterwards proves that forgetValues
    // restored the model's value.
    m_pGrovelle->getERP(4)->setResolution(100);
    m_pGrovelle->forgetValues();
    short high = 0, low = 0;
    m_pGrovelle->getERP(4)->getERPPeaks(high, low);
    EXPECT_EQ(m_pGrovelle->getERP(4)->getResolution(), 400u);
    EXPECT_EQ(std::make_pair(high, low), std::make_pair(short(262), short(-14)));

    // Moving the bytes of knob 0 ("Volume") turns knob 0 only.
    const std::uint64_t app = addApplication();
    ASSERT_TRUE(rig().connect());
    // The first block puts every knob at a middle position as the starting point; the second
    // differs from it in bytes 16 and 17 alone.
    Bytes block(24, 128);
    ASSERT_TRUE(rig().pushEncoders(block));
    block[16] = 250;
    block[17] = 10;
    ASSERT_TRUE(rig().pushEncoders(block));
    std::vector<std::uint32_t> turned;
    // Each message is copied, because the message view needs bytes it may write to.
    for (Bytes bytes : clients().getMessagesOf(app, VX::HWL2::MsgPotisChanged::s_nCode))
    {
        VX::HWL2::Message view(bytes.data(), bytes.size());
        const VX::HWL2::MsgPotisChanged record(view);
        // The entry count comes from the message itself, so entries are read only while the record
        // is consistent with its size.
        for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
            turned.push_back(record.getEntry(i).m_nIndex);
    }
    // One entry over both blocks: the starting block reports no turn and no other knob moves with
    // knob 0.
    EXPECT_EQ(turned, std::vector<std::uint32_t>{0});
}

// Three steps, parted by scopes: defaults with no keys, values read from the keys, and values
// written back. The controller goes away at the end of its scope, and that is when the settings
// are stored. No device is needed for any of it.
TEST_F(GrovelleControllerTest, SettingsComeFromThePreferencesAndAreWrittenAtTheEnd)
{
    {
        auto handle =
            VX::HWL2::SERVER::makeController<GrovelleController>(GrovelleController::tMapHandlerMaker());
        GrovelleController& grovelle = *handle;
        EXPECT_EQ(grovelle.getDisplayBacklight(0), 92u) << "no key";
        EXPECT_FLOAT_EQ(grovelle.getDisplayContrast(0), 0.5f) << "the driver's own";
    }
    // Contrast is kept in thousandths, so 300 reads back as 0.3. The keys are set after the first
    // controller has gone, so nothing it stores at its end can replace them.
    ASSERT_TRUE(Registry::set("Grovelle Controller Display 2 Contrast", 300u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Grovelle Controller Backlight", 50u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Grovelle Controller Pad Sensitivity", 400u, Registry::eSetUser));
    {
        auto handle =
            VX::HWL2::SERVER::makeController<GrovelleController>(GrovelleController::tMapHandlerMaker());
        GrovelleController& grovelle = *handle;
        EXPECT_FLOAT_EQ(grovelle.getDisplayContrast(1), 0.3f);
        EXPECT_FLOAT_EQ(grovelle.getDisplayContrast(0), 0.5f);
        EXPECT_EQ(grovelle.getDisplayBacklight(0), 50u);
        // The backlight setting also has to land in the LED store, as channel 57 is what gets
        // sent.
        EXPECT_EQ(grovelle.getLEDLevelByte(57), 50);
        EXPECT_EQ(grovelle.getPadControl().getPadSensitivity(), 400);
        // Display 2 is left alone here, so its 300 must survive the write, while 0.25 has to come
        // out as 250.
        grovelle.setDisplayContrast(0, 0.25f);
        grovelle.setDisplayBacklight(0, 70);
        grovelle.getPadControl().setPadSensitivity(900);
    }
    const std::pair<const char*, unsigned> stored[] = {{"Grovelle Controller Display 1 Contrast", 250},
                                                       {"Grovelle Controller Display 2 Contrast", 300},
                                                       {"Grovelle Controller Backlight", 70},
                                                       {"Grovelle Controller Pad Sensitivity", 900}};
    for (const auto& [key, value] : stored)
    {
        // Zero here and zero as the default: a missing key cannot pass for one of the expected
        // values.
        unsigned read = 0;
        EXPECT_TRUE(Registry::get(key, 0u, read, Registry::eGetUserThenSystem)) << key;
        EXPECT_EQ(read, value) << key;
    }
}

// Compares a full draw twice, as the raw controller commands and as the picture decoded from them,
// then checks that areas outside the panel are refused.
TEST_F(GrovelleControllerTest, DrawingWaitsForTheDisplaysAndCoversTheWholePanel)
{
    build();
    VX::UIA::Picture picture;
    picture.setSize(255, 64);
    picture.clear(kWhite);
    // The edge at 120 is a multiple of three, so it falls between two display columns and no
    // column mixes black with white.
    picture.fillArea(0, 0, 120, 64, kBlack);
    EXPECT_FALSE(m_pGrovelle->drawDisplay(0, picture, 0, nullptr)) << "before postConnect";
    ASSERT_TRUE(rig().connect());
    VX::HBV1::TESTING::LCDRecorder lcd(rig(), VX::HBV1::TESTING::LCDRecorder::eST7529);
    rig().clearCalls();
    ASSERT_TRUE(m_pGrovelle->drawDisplay(1, picture, 0, nullptr));
    const std::vector<Bytes> commands = displayCommands(1);
    ASSERT_GE(commands.size(), 3u);
    // The last three transfers of a draw are the row range, the column range and the pixel data,
    // in that order.
    EXPECT_EQ(commands[commands.size() - 3], (Bytes{0x75, 0, 63})) << "rows 0-63";
    // A column holds three pixels, so 255 pixels make 85 columns, numbered 0 to 84.
    EXPECT_EQ(commands[commands.size() - 2], (Bytes{0x15, 0, 84})) << "columns 0-84";
    // The command byte plus two bytes for every three pixels: 255 * 64 * 2 / 3 = 10880, so 10881
    // in all.
    EXPECT_EQ(commands.back().size(), 1u + 255u * 64u * 2u / 3u);
    EXPECT_TRUE(displayCommands(0).empty());
    ASSERT_TRUE(lcd.update());
    EXPECT_EQ(VX::UIA::Testing::checkFilled(lcd.getPicture(1), {0, 0, 120, 64}, kBlack), "");
    EXPECT_EQ(VX::UIA::Testing::checkFilled(lcd.getPicture(1), {120, 0, 255, 64}, kWhite), "");

    struct tCase
    {
        const char* szName;
        std::uint32_t nDisplay;
        VX::GP::Rect aRect;
    };
    // Right and bottom edges are exclusive: 255 and 64 still fit, 258 and 65 do not. The picture
    // is valid each time, so the refusal comes from the display number or the area.
    for (const tCase& c :
         {tCase{"display 2", 2, {0, 0, 255, 64}}, tCase{"past the right edge", 0, {240, 0, 258, 4}},
          tCase{"below the panel", 0, {0, 60, 30, 65}}})
    {
        SCOPED_TRACE(c.szName);
        EXPECT_FALSE(m_pGrovelle->drawDisplay(c.nDisplay, picture, 0, &c.aRect));
    }
}

TEST_F(GrovelleControllerTest, ClientDataIsDrawnOnlyWhenItFitsAPanel)
{
    build();
    const std::uint64_t app = addApplication();
    EXPECT_FALSE(drawData(app, 0x10000000u, {0, 0, 6, 2}, 8)) << "not ready before the connection";
    ASSERT_TRUE(rig().connect());
    // Gives the application the focus, so that a refusal below comes from the data and not from
    // the sender.
    m_pGrovelle->setFocusClient(app, true);
    struct tCase
    {
        const char* szName;
        std::uint32_t nDisplayWord;
        VX::GP::Rect aRect;
        std::size_t nBytes;
        bool bDrawn;
    };
    // The low two bits of the display word select the display, and 0x10000000 marks data packed as
    // words. Six by two pixels then take 2 columns * 2 rows * 2 bytes = 8; without the mark it is
    // one byte a pixel, 12. One byte less is refused, as is an area less than three pixels wide.
    const tCase cases[] = {
        {"words", 0x10000001u, {0, 0, 6, 2}, 8, true},
        {"short words", 0x10000000u, {0, 0, 6, 2}, 7, false},
        {"bytes", 0x00000001u, {3, 10, 9, 12}, 12, true},
        {"short bytes", 0x00000000u, {3, 10, 9, 12}, 11, false},
        {"display 2", 0x10000002u, {0, 0, 6, 2}, 8, false},
        {"past the right edge", 0x10000000u, {252, 0, 258, 2}, 8, false},
        {"below the panel", 0x10000000u, {0, 63, 6, 65}, 8, false},
        {"narrower than a column", 0x10000000u, {1, 0, 2, 2}, 8, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        rig().clearCalls();
        EXPECT_EQ(drawData(app, c.nDisplayWord, c.aRect, c.nBytes), c.bDrawn);
        const std::vector<Bytes> commands = displayCommands(c.nDisplayWord & 3u);
        // 0x5C starts the pixel data. A refused draw must not have sent it, whatever the result
        // says.
        EXPECT_EQ(!commands.empty() && commands.back().at(0) == 0x5C, c.bDrawn);
    }
}

TEST_F(GrovelleControllerTest, MidiFromTheVirtualPortReachesOnlyAMidiModeClient)
{
    const std::uint64_t app = buildWithApplication();
    const std::string port = "Grovelle Controller Virtual Output";
    ASSERT_TRUE(rig().getMidi().isVisible(port));
    m_pGrovelle->onClientPropertiesChanged(app,
                                           []
                                           {
                                               VX::HWL2::SERVER::ClientProperties p;
                                               p.m_nFlags = 3;
                                               return p;
                                           }());
    // The assertion sits in a lambda without a result, as a fatal assertion needs; on failure it
    // leaves the lambda, not the test.
    auto send = [&](Bytes bytes)
    {
        ASSERT_TRUE(rig().getMidi().deliver(
            port, {VX::HWL2::SERVER::MIDIPacket{VX::HWL2::Timestamp::now(), std::move(bytes)}}));
    };
    send({0xB0, 0x07, 0x40});
    EXPECT_TRUE(clients().getMessagesOf(app, VX::HWL2::eMsgMidi).empty()) << "application mode: dropped";

    const std::uint64_t mapper = clients().addClient(m_pGrovelle, makeFourCC("Midi"), "Mapper", 2);
    // Moves the focus to the mapper. The same kind of event that was just dropped must now arrive,
    // and exactly once.
    m_pGrovelle->toggleMode();
    ASSERT_EQ(clients().focusName(*m_pGrovelle), "Mapper");
    send({0xB0, 0x07, 0x41});
    EXPECT_EQ(clients().getMessagesOf(mapper, VX::HWL2::eMsgMidi).size(), 1u);
    // The device's own MIDI output is never used.
    m_pGrovelle->sendMIDIEvent(VX::HWL2::MIDI::Event{0x90, 60, 100, 0}, VX::HWL2::eMidiPortTypeInternal, 0);
    EXPECT_TRUE(rig().getCalls(tFX2Call::eMidiPort1).empty());
    // The event went out through the virtual port instead, under the port name other programs see
    // as an input.
    EXPECT_EQ(rig().getMidi().getSent("Grovelle Controller Virtual Input").size(), 1u);
}

// Feeds raw sample blocks and checks that the focus client gets a pad message at all; which pad it
// names is not checked.
TEST_F(GrovelleControllerTest, PadSamplesBecomePadEventsOfTheFocusClient)
{
    const std::uint64_t app = buildWithApplication();
    for (int n = 0; n < 40; ++n)
    {
        Bytes block(64, 0);
        for (unsigned w = 0; w < 32; ++w)
        {
            // The 32 words of a block hold two samples for each of the 16 pads.
            const unsigned pad = w % 16;
            // The pad number is in the top four bits and the sample in the lower twelve, low byte
            // first. Twenty silent blocks come before the hit, which for pad 5 is 0x5FFF, sent as
            // FF 5F.
            const unsigned word = (pad << 12) | (pad == 5 && n >= 20 ? 0xFFFu : 0u);
            block[2 * w] = std::uint8_t(word & 0xFF);
            block[2 * w + 1] = std::uint8_t(word >> 8);
        }
        ASSERT_TRUE(rig().pushPads(block, 128));
    }
    EXPECT_FALSE(clients().getMessagesOf(app, VX::HWL2::MsgPadsChanged::s_nCode).empty());
}

TEST_F(GrovelleControllerTest, SleepDarkensTheLEDsAndDrawsBothPictures)
{
    build();
    // Created before the connection, because the sleep pictures are drawn while connecting.
    VX::HBV1::TESTING::LCDRecorder lcd(rig(), VX::HBV1::TESTING::LCDRecorder::eST7529);
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pGrovelle), "Sleep Mode");
    std::array<std::uint8_t, 58> sleeping{};
    // Asleep, the backlight is dimmed to 6 rather than switched off; the other 57 channels are
    // zero.
    sleeping[57] = 6;
    EXPECT_EQ(lastBlocks(), blocksOf(sleeping));
    ASSERT_TRUE(lcd.update());
    for (unsigned display = 0; display < 2; ++display)
    {
        SCOPED_TRACE(display);
        const std::size_t black =
            VX::UIA::Testing::countPixels(lcd.getPicture(display), {0, 0, 255, 64}, kBlack);
        // The bounds are loose on purpose: over 500 black pixels show that something was drawn,
        // under half of the 16320 that the background stayed white.
        EXPECT_GT(black, 500u) << "the name";
        EXPECT_LT(black, 255u * 64u / 2u) << "on a white panel";
    }
    // An application arriving takes the focus from the sleep client, which ends the sleep.
    addApplication();
    EXPECT_EQ(lastBlocks().second[28], GrovelleController::s_nDefaultBacklight) << "leaving restores it";
}

} // namespace

} // namespace GrovelleControllerTests
