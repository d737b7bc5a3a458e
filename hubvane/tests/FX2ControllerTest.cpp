// The FX2 controller base on the simulated legacy driver: streams to decoders, pedal requests and the
// device configuration, MIDI both ways.
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/testing/TestFX2Controller.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/server/FX2Pedal.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace FX2ControllerTests
{

using namespace VX::HWL2;
using SERVER::FX2Pedal;
using TESTING::tFX2Call;
using VX::HBV1::TESTING::TestFX2Controller;

// Identifies the one simulated device; driver calls, armed reads and completions are all looked up
// by it.
constexpr USBDeviceOSHandle kHandle = 0x4002;
// The word for "on" in pedal requests and their answers; "off" is 0.
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

class FX2ControllerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Null when a test ends before startModel() has made the controller. TearDown runs before
        // the members are destroyed, so the driver and the loop still exist during shutdown.
        if (m_pController)
            m_pController->shutdown();
    }

    // Brings a model up to the connected state. A failed ASSERT in here leaves this function but
    // not the calling test.
    void startModel(std::uint32_t pedals, bool withMidi = true)
    {
        TESTING::tSimulatedFX2Device device;
        device.nVendorId = USBDeviceDB::getMakerVendorId();
        device.nProductId = 0x1969;
        device.strSerialNumber = "PW-1";
        device.nRevision = 4;
        device.nMidiPorts = 0x0101;
        // The number of pedals is given twice, in the device's description and in the controller's
        // configuration below; keep the two equal.
        device.aSpec = {0, std::uint8_t(pedals), 8, 0, 0, 0, 0, 0};
        driver().addDevice(kHandle, device);
        ControllerUIConfig config;
        config.numSwitches = 8;
        config.numPedals = pedals;
        m_pController = VX::HWL2::SERVER::makeController<TestFX2Controller>("Test FX2", config, withMidi);
        ASSERT_TRUE(m_pController->init());
        ASSERT_TRUE(m_pController->connect(kHandle));
        // Forgets the driver calls made while connecting, so that a test counts just its own.
        driver().clearCalls(kHandle);
    }

    TESTING::SimulatedFX2Driver& driver() { return m_aDriver.getDriver(); }
    void drain()
    {
        // poll() leaves the io_context stopped once it has no more work, and a stopped context
        // runs nothing. Without restart() a second drain() would return at once. poll() runs what
        // is ready and does not wait.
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
    // The word at +20 is both input and answer: a set request reads it, a get request overwrites
    // it. Passing 0xFF to a get and reading 0 back proves that an answer was written.
    std::uint32_t pedalRequest(std::uint32_t code, std::uint32_t index, std::uint32_t value)
    {
        SimpleMessage<64> request(code, 8);
        request.writeU32(16, index);
        request.writeU32(20, value);
        EXPECT_TRUE(m_pController->onClientRequest(0, request));
        return request.readU32(20);
    }

    // The order of these members matters. The loop exists before the scope that refers to it, and
    // the driver before the controller; destruction runs the other way, so the controller goes
    // first.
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
    // The list may hold other streams too, so the test looks for the digital one without fixing
    // the whole list.
    EXPECT_NE(std::find(armed.begin(), armed.end(), FX2::eAsyncDigitalTS), armed.end());
    std::uint32_t revision = 0;
    ASSERT_TRUE(m_pController->getDeviceRevision(revision));
    // The revision that startModel() gave the simulated device.
    EXPECT_EQ(revision, 4u);
}

TEST_F(FX2ControllerTest, DigitalInputsBecomeButtonEvents)
{
    startModel(0);
    // 0x81 has bits 0 and 7 set, counted from the lowest bit, so inputs 0 and 7 give one event
    // each and the clear bits none.
    ASSERT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigitalTS, {0x81, 0, 0, 0}, 1, 0));
    // The completed stream is handled when the loop runs, so the events are read after this.
    drain();
    const auto entries = m_pController->getSwitchEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_nIndex, 0u);
    EXPECT_EQ(entries[1].m_nIndex, 7u);
}

TEST_F(FX2ControllerTest, PedalSwitchRequestForAnIndexBeyondThePedalsSetsAllAndWritesOneConfiguration)
{
    startModel(2);
    // An index beyond the two pedals is answered too: here with the tip setting on, which a fresh
    // pedal has, and below with the switch setting off.
    EXPECT_EQ(pedalRequest(eMsgGetPedalSampleTip, 9, 0), kTrue);
    EXPECT_EQ(pedalRequest(eMsgGetPedalAsSwitch, 9, 0xFF), 0u);
    pedalRequest(eMsgSetPedalAsSwitch, 9, kTrue);
    EXPECT_TRUE(m_pController->getPedal(0)->getAsSwitch());
    EXPECT_TRUE(m_pController->getPedal(1)->getAsSwitch());
    const auto configurations = callsOf(tFX2Call::eConfiguration);
    // Two pedals changed, but the device gets one configuration for both, not one per pedal.
    ASSERT_EQ(configurations.size(), 1u);
    // Has to stop the test, since the next lines index the first three bytes.
    ASSERT_GE(configurations[0].collBytes.size(), 3u);
    EXPECT_EQ(configurations[0].collBytes[0], 2u);
    EXPECT_EQ(configurations[0].collBytes[1], 0u);
    EXPECT_EQ(configurations[0].collBytes[2], 3u);
    EXPECT_EQ(pedalRequest(eMsgGetPedalAsSwitch, 1, 0), kTrue);
}

TEST_F(FX2ControllerTest, AModelWithoutPedalsNeverWritesAConfiguration)
{
    startModel(0);
    // Both ways to a configuration are tried, a client's request and the direct call; with no
    // pedals neither may reach the driver.
    pedalRequest(eMsgSetPedalSampleTip, 0, 0);
    m_pController->configureDevice();
    EXPECT_TRUE(callsOf(tFX2Call::eConfiguration).empty());
}

TEST_F(FX2ControllerTest, MidiGoesToTheDriverPortOfItsType)
{
    startModel(0);
    // The external port type goes to driver port 2 and the internal one to port 1. One call on
    // each port shows that an event is not sent to both.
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
    // Matches the three data bytes filled in below.
    record.aBuffer.byteCount = 3;
    record.aBuffer.data[0] = 0x90;
    record.aBuffer.data[1] = 0x40;
    record.aBuffer.data[2] = 0x7F;
    ASSERT_TRUE(driver().completeMidi(kHandle, {record}));
    // Has to come before the checks: the completion is handled, and the next read started, when
    // the loop runs.
    drain();
    EXPECT_GT(driver().getArmed(kHandle).size(), armedBefore);
    // Completing again with the same record works just when another read is waiting, so this
    // confirms the rise in the count above.
    EXPECT_TRUE(driver().completeMidi(kHandle, {record})) << "a new read was armed";
}

// --- The pedal preferences ----------------------------------------------------------------------------

/// A fresh preferences folder with the service's registry open.
class FX2PedalPreferencesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before the registry is opened, because the three environment variables below are
        // built from this folder.
        ASSERT_FALSE(m_aTemp.path().empty());
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }
    void TearDown() override
    {
        // Closed in the reverse order of SetUp().
        VX::GP::Registry::deInit();
        VX::GP::Registry2::deInit();
    }

    static std::string key(unsigned index, const char* setting)
    {
        // Gives names such as "Test FX2 Pedal 1 Tip". The test spells the name out itself, so a
        // changed name in the controller makes it fail.
        return "Test FX2 Pedal " + std::to_string(index) + " " + setting;
    }
    static bool storedUnsigned(unsigned index, const char* setting, unsigned& value)
    {
        // The result says whether a value was stored. The default of 99 is neither 0 nor 1, so it
        // cannot pass for a stored setting.
        return VX::GP::Registry::get(key(index, setting).c_str(), 99u, value, VX::GP::Registry::eGetUser);
    }
    static void storeFloat(unsigned index, const char* setting, float value)
    {
        ASSERT_TRUE(VX::GP::Registry::set(key(index, setting).c_str(), value, VX::GP::Registry::eSetUser));
    }
    static std::pair<double, double> lowHigh(const FX2Pedal& pedal)
    {
        double low = 0.0, high = 0.0;
        pedal.getLowHighPosition(low, high);
        return {low, high};
    }

    // Must stay the first member, since the variables below take their paths from it. Members are
    // built before SetUp() and destroyed after TearDown(), so the registry is opened and closed
    // with these paths in force.
    VX::GP::Testing::TempFolder m_aTemp;
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.path().c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str()};
};

TEST_F(FX2PedalPreferencesTest, SavedValuesReadBackIntoAnotherPedalOfTheSameIndexOnly)
{
    FX2Pedal saved(1);
    // 0.25 and 0.75 are exact as float, the type in which positions are stored, so they can be
    // compared for equality after the round trip. Tip off and switch on are the opposite of a new
    // pedal's values, so finding them in another pedal proves that they were read.
    saved.setLowHighPosition(0.25, 0.75);
    saved.setSampleTip(false);
    saved.setAsSwitch(true);
    TestFX2Controller::savePedalValues("Test FX2", saved, true);

    // The stored names and types are the ones other versions of the service read.
    unsigned value = 99;
    ASSERT_TRUE(storedUnsigned(1, "Tip", value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(storedUnsigned(1, "Switch", value));
    EXPECT_EQ(value, 1u);
    float low = 0.0f;
    ASSERT_TRUE(VX::GP::Registry::get(key(1, "Low").c_str(), 0.0f, low, VX::GP::Registry::eGetUser));
    EXPECT_FLOAT_EQ(low, 0.25f);

    FX2Pedal loaded(1);
    TestFX2Controller::readPedalValues("Test FX2", loaded, true);
    EXPECT_EQ(lowHigh(loaded), std::make_pair(0.25, 0.75));
    EXPECT_FALSE(loaded.getSampleTip());
    EXPECT_TRUE(loaded.getAsSwitch());

    // Another index and another device name find nothing and keep their defaults.
    FX2Pedal other(0);
    TestFX2Controller::readPedalValues("Test FX2", other, true);
    FX2Pedal otherDevice(1);
    TestFX2Controller::readPedalValues("Other FX2", otherDevice, true);
    for (const FX2Pedal* pedal : {&other, &otherDevice})
    {
        // -1.0 for both positions is what a new pedal holds until it has learned its travel.
        EXPECT_EQ(lowHigh(*pedal), std::make_pair(-1.0, -1.0));
        EXPECT_TRUE(pedal->getSampleTip());
        EXPECT_FALSE(pedal->getAsSwitch());
    }
}

TEST_F(FX2PedalPreferencesTest, WithoutTipAndSwitchOnlyThePositionsAreWrittenAndRead)
{
    FX2Pedal saved(0);
    saved.setLowHighPosition(0.125, 0.5);
    // Differs from the default, so an entry written in spite of the false flag would have
    // something to say.
    saved.setAsSwitch(true);
    TestFX2Controller::savePedalValues("Test FX2", saved, false);
    unsigned value = 0;
    EXPECT_FALSE(storedUnsigned(0, "Tip", value));
    EXPECT_FALSE(storedUnsigned(0, "Switch", value));

    // Now both entries exist with values opposite to the defaults. A pedal that still has tip on
    // and switch off after reading has not looked at them.
    ASSERT_TRUE(VX::GP::Registry::set(key(0, "Tip").c_str(), 0u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::set(key(0, "Switch").c_str(), 1u, VX::GP::Registry::eSetUser));
    FX2Pedal loaded(0);
    TestFX2Controller::readPedalValues("Test FX2", loaded, false);
    EXPECT_EQ(lowHigh(loaded), std::make_pair(0.125, 0.5));
    EXPECT_TRUE(loaded.getSampleTip());
    EXPECT_FALSE(loaded.getAsSwitch());
}

TEST_F(FX2PedalPreferencesTest, AnyNonZeroTipOrSwitchCountsAsOn)
{
    ASSERT_TRUE(VX::GP::Registry::set(key(0, "Tip").c_str(), 7u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::set(key(0, "Switch").c_str(), 2u, VX::GP::Registry::eSetUser));
    FX2Pedal pedal(0);
    // A new pedal has its tip on already; turned off first, it can show that the stored 7 was what
    // turned it on.
    pedal.setSampleTip(false);
    TestFX2Controller::readPedalValues("Test FX2", pedal, true);
    EXPECT_TRUE(pedal.getSampleTip());
    EXPECT_TRUE(pedal.getAsSwitch());
}

TEST_F(FX2PedalPreferencesTest, MissingOrUnusablePositionsKeepThePedalsOwn)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // `expected` is what the pedal holds after reading, starting from its own 0.3 and 0.6.
    struct tCase
    {
        const char* name;
        bool storeLow;
        float low;
        bool storeHigh;
        float high;
        std::pair<double, double> expected;
    };
    // Low and high are judged separately, so one unusable value does not discard the other: a high
    // of 1.5 keeps 0.6 while the low of 0.0 is taken. The ends 0.0 and 1.0 are accepted, and so is
    // -1.0 for a position not learned, although it lies outside the travel.
    const tCase cases[] = {
        {"nothing stored", false, 0.0f, false, 0.0f, {0.3, 0.6}},
        {"only low", true, 0.5f, false, 0.0f, {0.5, 0.6}},
        {"only high", false, 0.0f, true, 1.0f, {0.3, 1.0}},
        {"not learned", true, -1.0f, true, -1.0f, {-1.0, -1.0}},
        {"beyond the travel", true, 0.0f, true, 1.5f, {0.0, 0.6}},
        {"not a number", true, kNaN, true, 0.75f, {0.3, 0.75}},
        {"infinite", true, -kInf, true, kInf, {0.3, 0.6}},
    };
    // Each case uses a pedal index of its own, and the index is part of the stored name, so values
    // of an earlier case cannot turn up in a later one.
    unsigned index = 0;
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.storeLow)
            storeFloat(index, "Low", c.low);
        if (c.storeHigh)
            storeFloat(index, "High", c.high);
        FX2Pedal pedal(index);
        pedal.setLowHighPosition(0.3, 0.6);
        TestFX2Controller::readPedalValues("Test FX2", pedal, true);
        // Exact comparison works because the stored numbers that are taken over are exact as
        // float, while 0.3 and 0.6 stay in the pedal as doubles and must not pass through the
        // stored type.
        EXPECT_EQ(lowHigh(pedal), c.expected);
        ++index;
    }
}

} // namespace FX2ControllerTests
