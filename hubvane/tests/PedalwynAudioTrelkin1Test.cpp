// The Pedalwyn 2 and 3 and the Audio Trelkin 1 on the simulated bulk driver: the digits and LEDs in the
// digital output block, the Pedalwyn 2's switch wiring, start modes, and the direct monitoring.
#include "ModelServerFixture.h"
#include "vx/hubvane/AudioTrelkin1.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/Pedalwyn.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <algorithm>
#include <cstring>

namespace PedalwynAudioTrelkin1Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::makeFourCC;
using VX::HWL2::SERVER::AudioTrelkin1;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::Pedalwyn2;
using VX::HWL2::SERVER::Pedalwyn3;
using VX::HWL2::TESTING::tFX2Call;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

// Each test builds one simulated unit through these helpers, then calls rig().connect() itself, so
// a test can look at the model's state before the device is up. m_pController shares ownership
// with the pointer handed back; a test that wants the model gone has to reset both.
class LegacyFX2ModelTest : public FX2ModelServerFixture
{
protected:
    template <class T, class... tArgs>
    std::shared_ptr<T> build(std::uint16_t productId, const std::array<std::uint8_t, 8>& capabilities,
                             tArgs&&... args)
    {
        // The unit is plugged in before the controller exists and the controller attached after
        // it. Tests therefore write any Registry values before calling a builder.
        rig().plug(productId, "FX2-1", capabilities, 0x0101);
        auto controller = VX::HWL2::SERVER::makeController<T>(std::forward<tArgs>(args)...);
        m_pController = controller;
        rig().attach(controller);
        return controller;
    }
    std::shared_ptr<Pedalwyn2> buildPedalwyn2()
    {
        return build<Pedalwyn2>(Pedalwyn2::s_nProductId, {0, 3, 8, 8, 0, 0, 0, 0});
    }
    std::shared_ptr<Pedalwyn3> buildPedalwyn3()
    {
        // The map handler maker is default-constructed here; tests that need real MIDI mapping go
        // through buildModel instead.
        return build<Pedalwyn3>(Pedalwyn3::s_nProductId, {0, 3, 16, 48, 0, 0, 0, 0},
                                Pedalwyn3::tMapHandlerMaker());
    }
    std::shared_ptr<AudioTrelkin1> buildAudioTrelkin1()
    {
        return build<AudioTrelkin1>(AudioTrelkin1::s_nProductId, {1, 0, 4, 4, 0, 0, 0, 0},
                                    AudioTrelkin1::tMapHandlerMaker());
    }
    /// The model as the service makes it, with its map handler.
    template <class T>
    std::shared_ptr<T> buildModel(const char* className, std::uint16_t productId,
                                  const std::array<std::uint8_t, 8>& capabilities)
    {
        rig().plug(productId, "FX2-1", capabilities, 0x0101);
        auto controller = std::dynamic_pointer_cast<T>(VX::HBV1::makeModelController(className));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a pointer.
        EXPECT_NE(controller, nullptr);
        m_pController = controller;
        rig().attach(controller);
        return controller;
    }
    /// Every MIDI byte written to the device's ports, in order.
    Bytes midiOut()
    {
        // Bytes are grouped by port: all of port 1's writes first, then all of port 2's, whatever
        // their order in time. Calls pile up until clearCalls(), so a second check also sees the
        // bytes of the first.
        Bytes bytes;
        for (auto kind : {tFX2Call::eMidiPort1, tFX2Call::eMidiPort2})
            for (const tFX2Call& call : rig().getCalls(kind))
            {
                VX::HWL2::USBMidiBuffer buffer;
                if (call.collBytes.size() != sizeof buffer)
                    continue;
                std::memcpy(&buffer, call.collBytes.data(), sizeof buffer);
                // byteCount comes from the recorded packet, so it is capped at the capacity to
                // keep the read inside buffer.data.
                bytes.insert(bytes.end(), buffer.data,
                             buffer.data + std::min(buffer.byteCount, VX::HWL2::USBMidiBuffer::s_nCapacity));
            }
        return bytes;
    }
    // The newest output block, or no bytes if none was written; check the size before indexing or
    // taking iterators into it.
    Bytes lastOutputs()
    {
        const auto calls = rig().getCalls(tFX2Call::eDigitalOutputs);
        return calls.empty() ? Bytes() : calls.back().collBytes;
    }
};

TEST_F(LegacyFX2ModelTest, APedalwyn3ShowsTheDisplayWordDigitByDigit)
{
    auto pedalwyn = buildPedalwyn3();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    // The word's highest byte is digit 0: 0x3F06005B becomes 3F, 06, 00, 5B in output bytes 0 to
    // 3.
    Request request(VX::HWL2::eMsgSetLEDDisplayValue, {0, 0x3F06005Bu});
    ASSERT_TRUE(clients().request(app, request));
    Bytes outputs = lastOutputs();
    ASSERT_EQ(outputs.size(), 8u);
    EXPECT_EQ(Bytes(outputs.begin(), outputs.begin() + 4), (Bytes{0x3F, 0x06, 0x00, 0x5B}));

    // LEDs follow the four digit bytes, one bit each: LEDs 0 and 7 give 0x81 in byte 4, and LED 8
    // gives 0x01 in byte 5. Levels 10, 1 and 63 all just light the bit.
    pedalwyn->setLEDLevelByte(0, 10);
    pedalwyn->setLEDLevelByte(7, 1);
    pedalwyn->setLEDLevelByte(8, 63);
    EXPECT_TRUE(pedalwyn->setLEDDisplayNumber(2, 9, false));
    // A digit shows 0 to 9 and the digits are numbered 0 to 3, so 10 and digit 4 are both refused.
    // The refused calls must leave the block alone: digit 2 keeps the 0x6F of the 9 set before.
    EXPECT_FALSE(pedalwyn->setLEDDisplayNumber(2, 10, false));
    EXPECT_FALSE(pedalwyn->setLEDDisplayContent(4, 0x01));
    ASSERT_TRUE(pedalwyn->updateLEDs(false));
    EXPECT_EQ(lastOutputs(), (Bytes{0x3F, 0x06, 0x6F, 0x5B, 0x81, 0x01, 0, 0}));

    pedalwyn->turnAllDisplaysOff();
    // The LED bytes 4 and 5 go dark too, and the block is sent without a separate updateLEDs().
    EXPECT_EQ(lastOutputs(), Bytes(8, 0)) << "every digit dark, digit 0 included";
}

TEST_F(LegacyFX2ModelTest, APedalwyn2ReportsItsWiredSwitchesAndPacksItsLEDs)
{
    auto pedalwyn = buildPedalwyn2();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(clients().focusName(*pedalwyn), "Sleep Mode");
    EXPECT_EQ(pedalwyn->getDeviceMode(), kApp);
    EXPECT_EQ(clients().countOf("MIDI Mapping"), 0u) << "no MIDI mode in the service";

    const std::uint64_t app = addApplication();
    // Input bits are not switch numbers: bit 3 is switch 4 and bit 6 is switch 8. The second
    // report keeps bit 3 set, so only the newly set bit 6 may be reported.
    ASSERT_TRUE(rig().pushDigital({0x08, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(rig().pushDigital({0x48, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(switchesSeenBy(app), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 1}, {8, 1}}));

    for (std::uint32_t led = 0; led < 9; ++led)
        pedalwyn->setLEDLevelByte(led, 63);
    ASSERT_TRUE(pedalwyn->updateLEDs(true));
    EXPECT_EQ(lastOutputs().at(0), 0x7F) << "seven LEDs, none for 3 and 7";
    // LEDs 3 and 7 are left at 63 on purpose: the byte can only reach 0 if they have no bit in it.
    for (std::uint32_t led : {0u, 1u, 2u, 4u, 5u, 6u, 8u})
        pedalwyn->setLEDLevelByte(led, 0);
    ASSERT_TRUE(pedalwyn->updateLEDs(false));
    EXPECT_EQ(lastOutputs().at(0), 0x00) << "LEDs 3 and 7 never light";
}

TEST_F(LegacyFX2ModelTest, APedalwyn3StartsAsStoredAndStoresItsStartMode)
{
    {
        auto pedalwyn = buildPedalwyn3();
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(pedalwyn->getDeviceMode(), kApp);
        // All owners go before the registry is read: the local pointer, the fixture's pointer,
        // then the rig.
        pedalwyn.reset();
        m_pController.reset();
        m_pRig.reset();
    }
    // 99 is a value the model would not store, so a 0 afterwards shows that get() really filled it
    // in.
    unsigned stored = 99;
    ASSERT_TRUE(Registry::get("Pedalwyn 3 StartInMidiMode", 0u, stored, Registry::eGetUserThenSystem));
    EXPECT_EQ(stored, 0u);

    Registry::set("Pedalwyn 3 StartInMidiMode", 1u, Registry::eSetUser);
    // The earlier rig was reset, so a fresh one is needed before plugging again. The stored start
    // mode is already visible without connecting.
    m_pRig = std::make_unique<VX::HBV1::TESTING::FX2ModelRig>();
    auto pedalwyn = buildPedalwyn3();
    EXPECT_EQ(pedalwyn->getStartupMode(), kMidi);
}

TEST_F(LegacyFX2ModelTest, TheAudioTrelkin1KeepsItsDirectMonitoring)
{
    Registry::set("DirectMonitor", 255u, Registry::eSetUser);
    auto at1 = buildAudioTrelkin1();
    // Of the stored 255 only bits 0x80 and 0x03 survive.
    EXPECT_EQ(at1->getDirectMonitorState(), 0x83u);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(at1->getDeviceMode(), kMidi) << "a new unit starts in MIDI mode";
    auto monitorCalls = [&] { return rig().getCalls(tFX2Call::eDirectMonitor); };
    ASSERT_FALSE(monitorCalls().empty()) << "sent at connection";

    rig().clearCalls();
    // 4 is beyond the two low bits: the call succeeds, yet the state stays 0x83. Plain masking
    // would have turned 4 into 0 and the state into 0x80.
    EXPECT_TRUE(at1->setUIntProperty(makeFourCC("DiMC"), 4));
    EXPECT_EQ(at1->getDirectMonitorState(), 0x83u);
    // 'DiMC' sets the low bits and 'DiMA' the 0x80 bit, so 1 and 0 take 0x83 to 0x01.
    EXPECT_TRUE(at1->setUIntProperty(makeFourCC("DiMC"), 1));
    EXPECT_TRUE(at1->setUIntProperty(makeFourCC("DiMA"), 0));
    EXPECT_EQ(at1->getDirectMonitorState(), 0x01u);
    std::uint32_t value = 99;
    ASSERT_TRUE(at1->getUIntProperty(makeFourCC("DiMA"), value));
    EXPECT_EQ(value, 0u);
    ASSERT_FALSE(monitorCalls().empty());
    EXPECT_EQ(monitorCalls().back().collScalars, std::vector<std::uint64_t>{1});

    // Two presses of the monitor button leave it as it was; both reach the focus client.
    const std::uint64_t midi = clients().addClient(m_pController, makeFourCC("Midi"), "Mapper");
    at1->chooseNewFocusClient(ControllerBase::eModeMidi, true);
    // Press, release, press. The release must not toggle: three changes instead of two would leave
    // the state different from 0x01.
    for (std::uint8_t bits : {0x08, 0x00, 0x08})
        ASSERT_TRUE(rig().pushDigital({bits, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(at1->getDirectMonitorState(), 0x01u);
    EXPECT_EQ(switchesSeenBy(midi),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 1}, {3, 0}, {3, 1}}));

    at1->setLEDLevelByte(1, 5);
    at1->setLEDLevelByte(3, 63);
    ASSERT_TRUE(at1->updateLEDs(false));
    // LEDs 1 and 3 are bits 0x02 and 0x08 of byte 0, together 0x0A.
    EXPECT_EQ(lastOutputs(), (Bytes{0x0A, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LegacyFX2ModelTest, APedalwyn3InMidiModeShowsConAndPlaysItsFootSwitches)
{
    // Stored before the model is built, so that it starts in MIDI mode.
    Registry::set("Pedalwyn 3 StartInMidiMode", 1u, Registry::eSetUser);
    auto pedalwyn = buildModel<Pedalwyn3>("Pedalwyn 3", Pedalwyn3::s_nProductId, {0, 3, 16, 48, 0, 0, 0, 0});
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(pedalwyn->getDeviceMode(), kMidi);
    ASSERT_EQ(clients().focusName(*pedalwyn), "MIDI Mapping");
    const Bytes outputs = lastOutputs();
    ASSERT_EQ(outputs.size(), 8u);
    EXPECT_EQ(Bytes(outputs.begin(), outputs.begin() + 4), (Bytes{0x00, 0x58, 0x5C, 0x54})) << "\" con\"";

    rig().clearCalls();
    ASSERT_TRUE(rig().pushDigital({0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(midiOut(), (Bytes{0xB0, 0x4C, 0x7F})) << "\"Fsw5\" on switch 0";
    // Byte 0 releases switch 0 while byte 1 presses another switch. The release sends nothing, so
    // only the new press adds three bytes to those of the first.
    ASSERT_TRUE(rig().pushDigital({0x00, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(midiOut(), (Bytes{0xB0, 0x4C, 0x7F, 0xB0, 0x40, 0x7F})) << "toggles: the toe switch next";
}

TEST_F(LegacyFX2ModelTest, TheAudioTrelkin1PlaysItsPagesAndShowsTheShiftPage)
{
    auto at1 =
        buildModel<AudioTrelkin1>("Audio Trelkin 1", AudioTrelkin1::s_nProductId, {1, 0, 4, 4, 0, 0, 0, 0});
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*at1), "MIDI Mapping");
    ASSERT_TRUE(rig().pushDigital({0x01, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(midiOut(), (Bytes{0xB0, 0x50, 0x7F})) << "\"Right\"";
    EXPECT_EQ(lastOutputs().at(0) & 0x04, 0) << "LED 2 dark on \"Basic\"";

    // Switch 2 holds the shift page while it is down ('MpSm' 0).
    ASSERT_TRUE(rig().pushDigital({0x00, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(rig().pushDigital({0x04, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lastOutputs().at(0) & 0x04, 0x04) << "LED 2 lit on \"Shift\"";
    rig().clearCalls();
    // Bit 2 stays set next to bit 0; sending 0x01 would let go of the shift page before the press
    // is mapped. The same switch now sends 0x51 (81) instead of 0x50 (80).
    ASSERT_TRUE(rig().pushDigital({0x05, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(midiOut(), (Bytes{0xB0, 0x51, 0x7F})) << "\"Right\" on \"Shift\" is 81";
    ASSERT_TRUE(rig().pushDigital({0x00, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lastOutputs().at(0) & 0x04, 0) << "back on \"Basic\"";
}

} // namespace

} // namespace PedalwynAudioTrelkin1Tests
