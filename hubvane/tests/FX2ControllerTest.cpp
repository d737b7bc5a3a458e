// The FX2 controller base on the simulated legacy driver: streams to decoders, pedal requests and the
// device configuration, MIDI both ways.
#include "vx/gp/FourCC.h"
#include "vx/hbv1/testing/TestFX2Controller.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/server/FX2Pedal.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace FX2ControllerTests
{

using namespace VX::HWL2;
using TESTING::tFX2Call;
using VX::HBV1::TESTING::TestFX2Controller;

constexpr USBDeviceOSHandle kHandle = 0x4002;
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

class FX2ControllerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_pController)
            m_pController->shutdown();
    }

    void startModel(std::uint32_t pedals, bool withMidi = true)
    {
        TESTING::tSimulatedFX2Device device;
        device.nVendorId = 0x17CC;
        device.nProductId = 0x1969;
        device.strSerialNumber = "PW-1";
        device.nRevision = 4;
        device.nMidiPorts = 0x0101;
        device.aSpec = {0, std::uint8_t(pedals), 8, 0, 0, 0, 0, 0};
        driver().addDevice(kHandle, device);
        ControllerUIConfig config;
        config.numSwitches = 8;
        config.numPedals = pedals;
        m_pController = std::make_shared<TestFX2Controller>("Test FX2", config, withMidi);
        ASSERT_TRUE(m_pController->init());
        ASSERT_TRUE(m_pController->connect(kHandle));
        driver().clearCalls(kHandle);
    }

    TESTING::SimulatedFX2Driver& driver() { return m_aDriver.getDriver(); }
    void drain()
    {
        m_aLoop.restart();
        m_aLoop.poll();
    }
    std::vector<tFX2Call> callsOf(tFX2Call::eKind kind)
    {
        std::vector<tFX2Call> result;
        for (const tFX2Call& call : driver().getCalls(kHandle))
            if (call.nKind == kind)
                result.push_back(call);
        return result;
    }
    std::uint32_t pedalRequest(std::uint32_t code, std::uint32_t index, std::uint32_t value)
    {
        SimpleMessage<64> request(code, 8);
        request.writeU32(16, index);
        request.writeU32(20, value);
        EXPECT_TRUE(m_pController->onClientRequest(0, request));
        return request.readU32(20);
    }

    boost::asio::io_context m_aLoop;
    RunLoop::tCurrentScope m_aScope{m_aLoop};
    TESTING::ScopedSimulatedFX2Driver m_aDriver;
    std::shared_ptr<TestFX2Controller> m_pController;
};

TEST_F(FX2ControllerTest, ConnectingSubscribesTheStreamsAndStartsTheMidiRead)
{
    startModel(0);
    EXPECT_TRUE(m_pController->isConnected());
    const auto armed = driver().getArmed(kHandle);
    EXPECT_NE(std::find(armed.begin(), armed.end(), FX2::eAsyncDigitalTS), armed.end());
    std::uint32_t revision = 0;
    ASSERT_TRUE(m_pController->getDeviceRevision(revision));
    EXPECT_EQ(revision, 4u);
}

TEST_F(FX2ControllerTest, DigitalInputsBecomeButtonEvents)
{
    startModel(0);
    ASSERT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigitalTS, {0x81, 0, 0, 0}, 1, 0));
    drain();
    const auto entries = m_pController->getSwitchEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_nIndex, 0u);
    EXPECT_EQ(entries[1].m_nIndex, 7u);
}

TEST_F(FX2ControllerTest, PedalSwitchRequestForAnIndexBeyondThePedalsSetsAllAndWritesOneConfiguration)
{
    startModel(2);
    EXPECT_EQ(pedalRequest(eMsgGetPedalSampleTip, 9, 0), kTrue);
    EXPECT_EQ(pedalRequest(eMsgGetPedalAsSwitch, 9, 0xFF), 0u);
    pedalRequest(eMsgSetPedalAsSwitch, 9, kTrue);
    EXPECT_TRUE(m_pController->getPedal(0)->getAsSwitch());
    EXPECT_TRUE(m_pController->getPedal(1)->getAsSwitch());
    const auto configurations = callsOf(tFX2Call::eConfiguration);
    ASSERT_EQ(configurations.size(), 1u);
    ASSERT_GE(configurations[0].collBytes.size(), 3u);
    EXPECT_EQ(configurations[0].collBytes[0], 2u);
    EXPECT_EQ(configurations[0].collBytes[1], 0u);
    EXPECT_EQ(configurations[0].collBytes[2], 3u);
    EXPECT_EQ(pedalRequest(eMsgGetPedalAsSwitch, 1, 0), kTrue);
}

TEST_F(FX2ControllerTest, AModelWithoutPedalsNeverWritesAConfiguration)
{
    startModel(0);
    pedalRequest(eMsgSetPedalSampleTip, 0, 0);
    m_pController->configureDevice();
    EXPECT_TRUE(callsOf(tFX2Call::eConfiguration).empty());
}

TEST_F(FX2ControllerTest, MidiGoesToTheDriverPortOfItsType)
{
    startModel(0);
    m_pController->sendMIDIEvent(MIDI::Event{0x90, 0x40, 0x7F, 0}, eMidiPortTypeExternal, 0);
    m_pController->sendMIDIEvent(MIDI::Event{0xC0, 0x05, 0, 0}, eMidiPortTypeInternal, 0);
    ASSERT_EQ(callsOf(tFX2Call::eMidiPort2).size(), 1u);
    ASSERT_EQ(callsOf(tFX2Call::eMidiPort1).size(), 1u);
}

TEST_F(FX2ControllerTest, DriverMidiInApplicationModeIsDiscardedAndTheNextReadStarts)
{
    startModel(0);
    const std::size_t armedBefore = driver().getArmed(kHandle).size();
    TESTING::SimulatedFX2Driver::tMidiRecord record;
    record.aBuffer.portIndex = 64;
    record.aBuffer.byteCount = 3;
    record.aBuffer.data[0] = 0x90;
    record.aBuffer.data[1] = 0x40;
    record.aBuffer.data[2] = 0x7F;
    ASSERT_TRUE(driver().completeMidi(kHandle, {record}));
    drain();
    EXPECT_GT(driver().getArmed(kHandle).size(), armedBefore);
    EXPECT_TRUE(driver().completeMidi(kHandle, {record})) << "a new read was armed";
}

} // namespace FX2ControllerTests
