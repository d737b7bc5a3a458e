// The Deckora Trelkin M4 server on a virtual device: the mode byte with and without an application, the
// LED levels derived from the flash, the mode toggle that finds no application, the device's own Deckora
// mode changes and the "MxAx" feature bit.
#include "vx/hubvane/DeckoraTrelkinM4.h"
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <initializer_list>

namespace DeckoraTrelkinM4Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinM4;
using VX::HWL2::SERVER::HIDUserDataBlock;
using VX::HWL2::TESTING::tVirtualWrite;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

/// A valid flash block (version 2) with these LED bytes.
Bytes userData(std::uint8_t onByte, std::uint8_t offByte)
{
    // Seven reports of 32 bytes. Byte 5 holds the Deckora mode bits and starts at 0; what is not
    // set here stays 0xFF, as in erased memory.
    Bytes block(224, 0xFF);
    HIDUserDataBlock::writeHeader(block, 0x11300002u);
    block[4] = onByte;
    block[5] = 0;
    block[6] = offByte;
    return block;
}

class DeckoraTrelkinM4Test : public ModelServerFixture
{
protected:
    void TearDown() override
    {
        m_pMixer.reset();
        ModelServerFixture::TearDown();
    }
    // Controller first, then its rig, and the old rig is gone before the new one is constructed.
    void restart()
    {
        m_pMixer.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    // An empty flash argument sets no feature reports at all. Otherwise it must have 224 bytes,
    // which are cut into reports 0xD0 to 0xD6 before the controller is attached, so they are there
    // at the first connection.
    void build(const Bytes& flash = Bytes())
    {
        rig().plug(DeckoraTrelkinM4::s_nProductId, "M4-1");
        if (!flash.empty())
        {
            for (std::uint8_t r = 0; r < 7; ++r)
                rig().setFeatureReport(std::uint8_t(0xD0 + r),
                                       Bytes(flash.begin() + 32 * r, flash.begin() + 32 * (r + 1)));
        }
        m_pMixer = VX::HWL2::SERVER::makeController<DeckoraTrelkinM4>(
            [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller); });
        rig().attach(m_pMixer);
    }
    /// Input report 1 with these switches down and this status byte.
    bool pushSwitches(std::initializer_list<std::uint32_t> down, std::uint8_t status = 0)
    {
        // Switches start at byte 3, eight to a byte: switch 3 is bit 3 of byte 3, and switch 32 is
        // bit 0 of byte 7. The status is byte 9, so switch numbers must stay below 48. Each report
        // gives the full state, so a switch held down has to be listed again.
        Bytes report(10, 0);
        report[0] = 1;
        for (std::uint32_t s : down)
            report[3 + s / 8] |= std::uint8_t(1u << (s % 8));
        report[9] = status;
        return rig().pushInput(report);
    }
    /// LED `led` (94 or above) as the last report 0x81 sent it since the device connected; -1 when none.
    int lastLED(std::uint32_t led)
    {
        // Report 0x81 starts at LED 94, so LED 128 is its byte 34. The search begins with the
        // report kept from before the last clearing, and each newer one on the bus replaces it; a
        // number outside the report makes at() throw.
        int value = -1;
        for (const tVirtualWrite& write : m_aReports)
            value = write.collBytes.at(led - 94);
        for (const tVirtualWrite& write : rig().getBus().getWrites(rig().getHandle()))
        {
            if (write.nKind == tVirtualWrite::eOutputReport && write.nTarget == 0x81)
            {
                value = write.collBytes.at(led - 94);
                m_aReports = {write};
            }
        }
        return value;
    }
    // lastLED is called for its side effect: it saves the newest report 0x81 before the bus
    // forgets it. Clearing the rig directly would make a later lastLED return -1 when the LEDs did
    // not change and no new report was sent.
    void clearWrites()
    {
        lastLED(94);
        rig().clearWrites();
    }
    // Takes the identifier as an array so that its length reaches makeFourCC. The 99 shows up in a
    // comparison if the property was not filled in.
    template <std::size_t N>
    std::uint32_t property(const char (&id)[N])
    {
        std::uint32_t value = 99;
        EXPECT_TRUE(m_pMixer->getUIntProperty(VX::HWL2::makeFourCC(id), value)) << id;
        return value;
    }

    std::shared_ptr<DeckoraTrelkinM4> m_pMixer;
    /// The last report 0x81 seen, kept across `clearWrites`.
    std::vector<tVirtualWrite> m_aReports;
};

// The same status bits are used with and without an application. With one, they leave LED 128
// dark; without one, status bit 1 lights LED 128 and bit 2 lights LED 129.
TEST_F(DeckoraTrelkinM4Test, AnApplicationGetsTheULBitsInTheModeByteAndWithoutItTheCueLEDsFollowTheDevice)
{
    build();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pMixer->getDeviceMode(), kMidi) << "a mixer starts in MIDI mode";
    const std::uint64_t app = clients().addClient(m_pMixer, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pMixer->getDeviceMode(), kApp);
    ASSERT_TRUE(m_pMixer->setUIntProperty(VX::HWL2::makeFourCC("ULA "), 0));
    ASSERT_TRUE(m_pMixer->setUIntProperty(VX::HWL2::makeFourCC("ULB "), 1));
    ASSERT_TRUE(m_pMixer->setUIntProperty(VX::HWL2::makeFourCC("ULCD"), 7));
    ASSERT_TRUE(pushSwitches({}, 0x06));
    clearWrites();
    ASSERT_TRUE(m_pMixer->updateLEDs(true));
    // Two of the three properties are not zero, and two bits, 0x06, are added to the 0x90 seen
    // below without an application. The 7 of ULCD therefore counts as a single bit.
    EXPECT_EQ(featureWrites(0xF1), (std::vector<Bytes>{{0x96, 0x40}}));
    EXPECT_EQ(lastLED(128), 0) << "the application's LEDs";

    // Letting go changes the mode, which updates the LEDs.
    clearWrites();
    clients().removeClient(app);
    ASSERT_EQ(m_pMixer->getDeviceMode(), kMidi);
    ASSERT_TRUE(m_pMixer->updateLEDs(true));
    EXPECT_EQ(featureWrites(0xF1), (std::vector<Bytes>{{0x90, 0x40}}));
    EXPECT_EQ(lastLED(128), 127);
    EXPECT_EQ(lastLED(129), 127);

    ASSERT_TRUE(pushSwitches({}, 0x02));
    clearWrites();
    ASSERT_TRUE(m_pMixer->updateLEDs(true));
    // Even a forced LED update leaves out report 0xF1 when its bytes are the same as before; the
    // LEDs themselves are followed through lastLED.
    EXPECT_TRUE(featureWrites(0xF1).empty()) << "the mode byte did not change";
    EXPECT_EQ(lastLED(128), 127);
    EXPECT_EQ(lastLED(129), 0);
}

// The on level undoes the scale from 10 to 100 percent of 127, and the off level that from 0 to 40
// percent of the on byte. 25 of 127 is 19.7 percent, and that is 49 percent of 40. With 12 and 6
// the on byte lies below 10 percent and gives 0, while half of it exceeds 40 percent and is
// limited to 100.
TEST_F(DeckoraTrelkinM4Test, TheLEDLevelsComeFromTheFlashAndAnOnByteOf0DividesByNothing)
{
    struct Case
    {
        std::uint8_t nOn;
        std::uint8_t nOff;
        std::uint32_t nOnLevel;
        std::uint32_t nOffLevel;
    };
    for (const Case& c :
         {Case{127, 0, 100, 0}, Case{127, 25, 100, 49}, Case{0, 40, 0, 0}, Case{12, 6, 0, 100}})
    {
        SCOPED_TRACE(testing::Message() << int(c.nOn) << "/" << int(c.nOff));
        // 999 is no possible level, so an output left untouched fails. That matters for an on byte
        // of 0, where both results must still be set.
        std::uint32_t on = 999, off = 999;
        DeckoraTrelkinM4::levelsFromBytes(c.nOn, c.nOff, on, off);
        EXPECT_EQ(on, c.nOnLevel);
        EXPECT_EQ(off, c.nOffLevel);
    }
    for (const Case& c : {Case{127, 0, 100, 0}, Case{0, 40, 0, 0}})
    {
        SCOPED_TRACE(int(c.nOn));
        restart();
        build(userData(c.nOn, c.nOff));
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(property("LED1"), c.nOnLevel);
        EXPECT_EQ(property("LED0"), c.nOffLevel);
        // The brightness goes back to the device as the lit LED's byte: 127 at 100 %, 13 at 0 %.
        EXPECT_EQ(featureWrites(0xF3), (std::vector<Bytes>{{std::uint8_t(c.nOnLevel == 100 ? 127 : 13)}}));
    }
}

// Switches 3 and 32 form the pair, and the second report lists both because the first must still
// be held. The two cases differ just in whether a client of the primary role exists, which is what
// decides the final mode.
TEST_F(DeckoraTrelkinM4Test, TheTogglePairGoesBackToMidiWhenNoApplicationServesItsMode)
{
    struct Case
    {
        const char* szName;
        bool bWithApplication;
        std::uint32_t nMode;
    };
    for (const Case& c : {Case{"no application", false, kMidi}, Case{"an application", true, kApp}})
    {
        SCOPED_TRACE(c.szName);
        restart();
        build();
        ASSERT_TRUE(rig().connect());
        std::uint64_t app = 0;
        if (c.bWithApplication)
            app = clients().addClient(m_pMixer, VX::HWL2::eClientRolePrimary, "App");
        ASSERT_EQ(m_pMixer->getDeviceMode(), kMidi);
        ASSERT_TRUE(pushSwitches({3}));
        ASSERT_TRUE(pushSwitches({3, 32}));
        EXPECT_EQ(m_pMixer->getDeviceMode(), c.nMode);
        if (app != 0)
        {
            ASSERT_EQ(clients().focusName(*m_pMixer), "App");
            EXPECT_TRUE(clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode).empty())
                << "the completing press is consumed";
        }
    }
}

// Status bit 3 reports a mode the device has already taken. The property changes and clients are
// told, but even an explicit writeDeviceData sends no report 0xD0, as the change came from the
// device itself.
TEST_F(DeckoraTrelkinM4Test, TheDevicesOwnDeckoraModeChangeIsNotWrittenBackButAClientsIs)
{
    build(userData(127, 0));
    ASSERT_TRUE(rig().connect());
    const std::uint64_t watcher = clients().addClient(m_pMixer, VX::HWL2::eClientRolePrimary, "Watcher");
    ASSERT_TRUE(pushSwitches({}, 0x08));
    EXPECT_EQ(property("DckA"), 1u);
    EXPECT_EQ(clients().getMessagesOf(watcher, VX::HWL2::eMsgUIntPropertyChanged).size(), 1u);
    rig().clearWrites();
    m_pMixer->writeDeviceData();
    EXPECT_TRUE(featureWrites(0xD0).empty());

    ASSERT_TRUE(m_pMixer->setUIntProperty(VX::HWL2::makeFourCC("DcKB"), 1));
    const auto written = featureWrites(0xD0);
    ASSERT_EQ(written.size(), 1u);
    // Byte 5 was 0 in the flash. The client set one mode, yet both bits are written: the one the
    // device reported earlier goes along with it and is not lost.
    EXPECT_EQ(written[0][5], 0x03);
    EXPECT_EQ(property("DcKB"), 1u);
}

// The property starts at 1 and is set to 0, so the bit has to change. Neither updateLEDs nor
// writeDeviceData is called, so the report comes from setting the property.
TEST_F(DeckoraTrelkinM4Test, MixAuxGoesToTheDeviceAtOnceInBit6OfTheFeatureByte)
{
    build();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("MxAx"), 1u);
    rig().clearWrites();
    ASSERT_TRUE(m_pMixer->setUIntProperty(VX::HWL2::makeFourCC("MxAx"), 0));
    const auto written = featureWrites(0xF1);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].size(), 2u);
    EXPECT_EQ(written[0][1] & 0x40, 0);
    EXPECT_EQ(property("MxAx"), 0u);
}

} // namespace

} // namespace DeckoraTrelkinM4Tests
