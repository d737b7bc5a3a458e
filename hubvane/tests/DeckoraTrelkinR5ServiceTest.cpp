// The Deckora Trelkin R5 as the service serves it, in this process: the device manager's class (the real
// model controllers) takes the simulated legacy driver's device when it arrives on the bus and announces
// it, and in MIDI mode the template's MIDI leaves through the device's own MIDI output.
#include "NoticeRecordingServer.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/DeviceManager.h"
#include "vx/hbv1/ModelControllers.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace DeckoraTrelkinR5ServiceTests
{

namespace
{

using namespace VX::HWL2;
using DeviceNotices::NoticeRecordingServer;
using DeviceNotices::tNotice;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kR5 = 0xBAFF;

/// An analog block of the R5 with every word at 2048 but word `word` at `value`.
Bytes analogBlock(std::size_t word, std::uint16_t value)
{
    Bytes block(128, 0);
    for (std::size_t i = 0; i < 40; ++i)
    {
        const std::uint16_t v = i == word ? value : 2048;
        const std::size_t offset = 2 * (i + i / 7 + 1);
        block[offset] = std::uint8_t(v >> 8);
        block[offset + 1] = std::uint8_t(v);
    }
    return block;
}

class DeckoraTrelkinR5ServiceTest : public VX::GP::Testing::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }
    void TearDown() override
    {
        if (m_pServer)
            m_pServer->shutdown();
        if (m_pDevices)
            m_pDevices->unloadDevices();
        m_pServer.reset();
        m_pDevices.reset();
        PreferencesFixture::TearDown();
    }

    void load()
    {
        m_pDevices = std::make_shared<VX::HBV1::DeviceManager>(&VX::HBV1::makeModelController);
        m_pServer = std::make_shared<NoticeRecordingServer>(m_pDevices);
        m_pDevices->setClientManager(m_pServer.get());
        m_pDevices->loadDevices();
        drain();
    }
    void drain()
    {
        m_aLoop.restart();
        m_aLoop.poll();
    }
    /// The device on the bus and, under the same handle, in the driver (before the arrival is handled).
    USBDeviceOSHandle plug(const std::string& serial)
    {
        TESTING::tVirtualDevice usb;
        usb.aInfo.nVendorId = USBDeviceDB::getMakerVendorId();
        usb.aInfo.nProductId = kR5;
        usb.aInfo.strSerialNumber = serial;
        const USBDeviceOSHandle handle = m_aBackend.getBus().plugUSB(usb);
        TESTING::tSimulatedFX2Device device;
        device.nVendorId = usb.aInfo.nVendorId;
        device.nProductId = kR5;
        device.strSerialNumber = serial;
        device.nRevision = 9;
        device.nMidiPorts = 0x0101;
        device.aSpec = {0, 40, 96, 192, 0, 0, 0, 0};
        driver().addDevice(handle, device);
        drain();
        return handle;
    }
    bool pushAnalog(USBDeviceOSHandle handle, const Bytes& block)
    {
        const bool pushed = driver().completeStream(handle, FX2::eAsyncAnalogTS, block, 1, 0) ||
                            driver().completeStream(handle, FX2::eAsyncAnalog, block, 1, 0);
        drain();
        return pushed;
    }
    /// The MIDI bytes the service wrote to the device's MIDI ports, in order.
    Bytes midiOut(USBDeviceOSHandle handle)
    {
        Bytes bytes;
        for (const TESTING::tFX2Call& call : driver().getCalls(handle))
        {
            if ((call.nKind != TESTING::tFX2Call::eMidiPort1 &&
                 call.nKind != TESTING::tFX2Call::eMidiPort2) ||
                call.collBytes.size() != sizeof(USBMidiBuffer))
                continue;
            USBMidiBuffer buffer;
            std::memcpy(&buffer, call.collBytes.data(), sizeof(buffer));
            bytes.insert(bytes.end(), buffer.data,
                         buffer.data + std::min(buffer.byteCount, USBMidiBuffer::s_nCapacity));
        }
        return bytes;
    }
    TESTING::SimulatedFX2Driver& driver() { return m_aDriver.getDriver(); }

    VX::GP::Testing::TempFolder m_aShared;
    VX::GP::Testing::ScopedEnv m_aSharedEnv{"VX_SHARED_DIR", m_aShared.path().c_str()};
    /// The second the R5 waits before it connects passes at once.
    VX::GP::Testing::ScopedTestClock m_aClock;
    boost::asio::io_context m_aLoop;
    RunLoop::tCurrentScope m_aScope{m_aLoop};
    TESTING::ScopedVirtualUSBBackend m_aBackend;
    TESTING::ScopedSimulatedFX2Driver m_aDriver;
    std::shared_ptr<VX::HBV1::DeviceManager> m_pDevices;
    std::shared_ptr<NoticeRecordingServer> m_pServer;
};

TEST_F(DeckoraTrelkinR5ServiceTest, ItIsAnnouncedAndInMidiModeItsTemplatesMidiGoesToTheDevicesOwnOutput)
{
    ASSERT_TRUE(VX::GP::Registry::set("Deckora Trelkin R5 StartInMidiMode", 1u, VX::GP::Registry::eSetUser));
    load();
    const USBDeviceOSHandle handle = plug("R5E2E");
    EXPECT_EQ(m_pServer->takeNotices(), (std::vector<tNotice>{{eMsgDeviceArrived, kR5, "R5E2E"}}));
    ASSERT_TRUE(driver().isOpen(handle));
    EXPECT_GE(m_aClock.getSlept().count(), 1000) << "the wait before connecting";

    // The crossfader (potentiometer 6) from the middle to its end.
    ASSERT_TRUE(pushAnalog(handle, analogBlock(6, 2048)));
    driver().clearCalls(handle);
    ASSERT_TRUE(pushAnalog(handle, analogBlock(6, 4095)));
    const Bytes sent = midiOut(handle);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0] & 0xF0, 0xB0) << "a control change";
    EXPECT_EQ(sent[2], 0x7F);
}

TEST_F(DeckoraTrelkinR5ServiceTest, InApplicationModeWithoutAnApplicationNothingIsSent)
{
    load();
    const USBDeviceOSHandle handle = plug("R5E2E");
    ASSERT_TRUE(driver().isOpen(handle));
    ASSERT_TRUE(pushAnalog(handle, analogBlock(6, 2048)));
    ASSERT_TRUE(pushAnalog(handle, analogBlock(6, 4095)));
    EXPECT_TRUE(midiOut(handle).empty());
}

} // namespace

} // namespace DeckoraTrelkinR5ServiceTests
