// The service's device manager on the virtual USB bus: model classes, arrivals and removals announced to
// subscribers, single-unit and multi-unit rules, forwarding files, lookups and sleep.
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/testing/TestHIDController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace DeviceManagerTests
{

using namespace VX::HWL2;
using VX::HBV1::TESTING::TestHIDController;

// One announcement cut down to what the tests compare. Equality covers code, product id and
// serial, and comparing vectors of notices also checks their order.
struct tNotice
{
    std::uint32_t nCode;
    std::uint32_t nProductId;
    std::string strSerial;

    bool operator==(const tNotice& other) const
    {
        return nCode == other.nCode && nProductId == other.nProductId && strSerial == other.strSerial;
    }
};

// gtest picks this up to print a notice when a comparison fails. The product id comes out in hex,
// as the tests write it.
std::ostream& operator<<(std::ostream& out, const tNotice& notice)
{
    return out << (notice.nCode == eMsgDeviceArrived ? "DN+ " : "DN- ") << std::hex << notice.nProductId
               << " " << notice.strSerial;
}

/// The IPC server with every arrival and removal it is asked to announce recorded.
class NoticeRecordingServer : public VX::HBV1::IPCServer
{
public:
    using VX::HBV1::IPCServer::IPCServer;

    // Decodes the message first, then hands it on to the base class, so recording does not replace
    // the real delivery to subscribers.
    void notifySubscribers(Message& message) override
    {
        std::string serial;
        // The serial is read as 16-bit units from byte 28 until a zero unit or the end of the
        // payload. For "Z1" the units sit at offsets 28 and 30, and a zero at 32 would end the
        // loop.
        for (std::size_t offset = 28; message.payloadCovers(offset + 2); offset += 2)
        {
            const char16_t unit = message.readU16(offset);
            if (unit == 0)
                break;
            // Narrowing to char keeps just the low byte, which is enough for the ASCII serials
            // plugged by these tests.
            serial.push_back(char(unit));
        }
        {
            // The inner block releases the lock before the base class is called, so delivery to
            // subscribers does not run with m_mtx held.
            std::lock_guard<std::mutex> lock(m_mtx);
            m_collNotices.push_back({message.getCode(), message.readU32(20), serial});
        }
        VX::HBV1::IPCServer::notifySubscribers(message);
    }

    // Hands out the recorded notices and leaves the list empty, so each call shows just what was
    // announced since the previous one. Tests rely on this to check one step at a time.
    std::vector<tNotice> takeNotices()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return std::exchange(m_collNotices, {});
    }

private:
    std::mutex m_mtx;
    std::vector<tNotice> m_collNotices;
};

constexpr std::uint32_t kArrived = eMsgDeviceArrived;
constexpr std::uint32_t kRemoved = eMsgDeviceRemoved;

/// The device manager with HID test models for every class, a private shared program files folder, and
/// the virtual bus drained on the test's loop.
class DeviceManagerTest : public testing::Test
{
protected:
    // The null checks cover a test that ends without having called load(). The server is shut down
    // first, and the devices are unloaded while the server object, which the manager knows by raw
    // pointer, still exists.
    void TearDown() override
    {
        if (m_pServer)
            m_pServer->shutdown();
        if (m_pDevices)
            m_pDevices->unloadDevices();
    }

    // Called by each test rather than from SetUp, so that a test can put forwarding files in place
    // before the classes are loaded.
    void load()
    {
        m_pDevices = std::make_shared<VX::HBV1::DeviceManager>(
            [](const std::string& name) -> std::shared_ptr<SERVER::ControllerBase>
            {
                return VX::HWL2::SERVER::makeController<TestHIDController>(
                    name, TestHIDController::getDefaultConfig(), false);
            });
        m_pServer = VX::HWL2::SERVER::IPCServer::make<NoticeRecordingServer>(m_pDevices);
        // The manager gets a plain pointer to the server, so m_pServer has to outlive its use. It
        // is set before loadDevices() so that the manager already knows whom to notify when
        // devices are handled.
        m_pDevices->setClientManager(m_pServer.get());
        m_pDevices->loadDevices();
        drain();
    }

    // Runs the handlers that are ready and returns without waiting. An io_context that has run out
    // of work counts as stopped, and without restart() the next poll() would return at once and
    // run nothing.
    void drain()
    {
        m_aLoop.restart();
        m_aLoop.poll();
    }

    TESTING::VirtualUSBBus& bus() { return m_aBackend.getBus(); }

    // Plugs a unit with the maker's vendor id and drains the loop, so queued arrival work has run
    // when the handle is returned. The handle stays useful for isOpen() even if the manager did
    // not open the unit.
    USBDeviceOSHandle plug(std::uint16_t productId, const std::string& serial)
    {
        TESTING::tVirtualDevice device;
        device.aInfo.nVendorId = USBDeviceDB::getMakerVendorId();
        device.aInfo.nProductId = productId;
        device.aInfo.strSerialNumber = serial;
        const USBDeviceOSHandle handle = bus().plugHID(device);
        drain();
        return handle;
    }
    void unplug(USBDeviceOSHandle handle)
    {
        bus().unplug(handle);
        drain();
    }

    /// Writes the forwarding file of a class into the shared program files folder.
    void writeForwardingFile(const std::string& className, const std::string& content)
    {
        // A failed ASSERT leaves just this helper, not the calling test. The folder lies below
        // VX_SHARED_DIR, which the fixture points at its temporary directory.
        VX::GP::FileName folder;
        ASSERT_TRUE(VX::GP::FileManager::getSharedProgramFilesDir(folder, true));
        const std::filesystem::path devices =
            std::filesystem::path(folder.getPosixPath()) / "Hardware" / "Devices";
        std::filesystem::create_directories(devices);
        // The temporary stream is closed at the end of this statement, so the content is written
        // out before a following load() reads it.
        std::ofstream(devices / (className + ".vdd")) << content;
    }

    // Looks a controller up by product id and serial, as an instance request does. The result may
    // belong to a unit that has gone, so callers check isConnected() themselves.
    std::shared_ptr<SERVER::ControllerBase> findById(std::uint32_t productId, const std::u16string& serial)
    {
        MsgDeviceConnectBase request(eMsgDeviceConnectInstance, productId, 0, serial, eClientRolePrimary);
        return m_pDevices->findControllerFor(request);
    }

    // Declaration order matters from here on: the environment variable needs the folder's path,
    // and the loop scope needs the loop. Destruction runs in reverse, so the server and the
    // manager go before the virtual bus, the loop and the folder.
    VX::GP::Testing::TempFolder m_aShared;
    VX::GP::Testing::ScopedEnv m_aSharedEnv{"VX_SHARED_DIR", m_aShared.path().c_str()};
    boost::asio::io_context m_aLoop;
    RunLoop::tCurrentScope m_aScope{m_aLoop};
    TESTING::ScopedVirtualUSBBackend m_aBackend;
    std::shared_ptr<VX::HBV1::DeviceManager> m_pDevices;
    std::shared_ptr<NoticeRecordingServer> m_pServer;
};

// Five units meet a limit of four. The first four are announced in plug order, while the fifth is
// neither announced nor opened.
TEST_F(DeviceManagerTest, FourZentroUnitsAreServedAndAFifthOnlyWhenReplugged)
{
    load();
    std::vector<USBDeviceOSHandle> handles;
    for (const char* serial : {"Z1", "Z2", "Z3", "Z4", "Z5"})
        handles.push_back(plug(0x1500, serial));
    EXPECT_EQ(m_pServer->takeNotices(), (std::vector<tNotice>{{kArrived, 0x1500, "Z1"},
                                                              {kArrived, 0x1500, "Z2"},
                                                              {kArrived, 0x1500, "Z3"},
                                                              {kArrived, 0x1500, "Z4"}}));
    EXPECT_FALSE(bus().isOpen(handles[4]));

    unplug(handles[1]);
    EXPECT_EQ(m_pServer->takeNotices(), (std::vector<tNotice>{{kRemoved, 0x1500, "Z2"}}));
    EXPECT_FALSE(bus().isOpen(handles[4])) << "a unit left over is not retried";
    // The controller of an unplugged unit stays findable by its serial and merely reports itself
    // as disconnected. Keeping the pointer lets the test check below that the same object is
    // reused.
    auto z2 = findById(0x1500, u"Z2");
    ASSERT_TRUE(z2);
    EXPECT_FALSE(z2->isConnected());

    // Z2 back gets its old controller.
    plug(0x1500, "Z2");
    EXPECT_EQ(m_pServer->takeNotices(), (std::vector<tNotice>{{kArrived, 0x1500, "Z2"}}));
    EXPECT_EQ(findById(0x1500, u"Z2"), z2);
    EXPECT_TRUE(z2->isConnected());
    // A serial that matches no unit does not fail the lookup; it gives the controller of the first
    // unit, Z1.
    EXPECT_EQ(findById(0x1500, u"Don't care"), findById(0x1500, u"Z1"));
}

// Ten units come and go one after another, each with its own serial N0 to N9. If controllers of
// departed units were kept without limit, the count would reach ten instead of staying within
// four.
TEST_F(DeviceManagerTest, UnitsWithEverNewSerialNumbersDoNotGrowTheControllerList)
{
    load();
    for (int i = 0; i < 10; ++i)
        unplug(plug(0x1500, "N" + std::to_string(i)));
    auto zentro = m_pDevices->findClass(0x1500);
    ASSERT_TRUE(zentro);
    EXPECT_LE(zentro->getControllerCount(), 4u);
    EXPECT_TRUE(findById(0x1500, u"N9"));
}

// The removal of A has to be announced before the arrival of B, so that subscribers do not see two
// units of this model at once. A is closed although it is still plugged in.
TEST_F(DeviceManagerTest, ASecondUnitOfASingleUnitModelReplacesTheFirst)
{
    load();
    const USBDeviceOSHandle first = plug(0x1140, "A");
    plug(0x1140, "B");
    EXPECT_EQ(
        m_pServer->takeNotices(),
        (std::vector<tNotice>{{kArrived, 0x1140, "A"}, {kRemoved, 0x1140, "A"}, {kArrived, 0x1140, "B"}}));
    EXPECT_FALSE(bus().isOpen(first));
    // Removing the unit that was replaced changes nothing.
    unplug(first);
    EXPECT_TRUE(m_pServer->takeNotices().empty());
    // This request carries a client name instead of a serial, so the product id decides which
    // controller is found: the one now serving B.
    MsgDeviceConnectBase connect(eMsgDeviceConnect, 0x1140, 0, u"App", eClientRolePrimary);
    auto controller = m_pDevices->findControllerFor(connect);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getSerialNumberText(), "B");
}

TEST_F(DeviceManagerTest, ASingleUnitModelMakesItsControllerOnlyWhenAUnitArrivesOrAClientAsks)
{
    load();
    // No model class has a controller before anything arrives or asks.
    for (const std::uint32_t productId : {0x1140u, 0x1100u, 0x1500u, 0x1350u})
    {
        auto deviceClass = m_pDevices->findClass(productId);
        ASSERT_TRUE(deviceClass) << std::hex << productId;
        EXPECT_EQ(deviceClass->getControllerCount(), 0u) << deviceClass->getName();
    }

    plug(0x1140, "A");
    auto single = m_pDevices->findClass(0x1140);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->getControllerCount(), 1u);
    MsgDeviceConnectBase connect(eMsgDeviceConnect, 0x1140, 0, u"App", eClientRolePrimary);
    auto controller = m_pDevices->findControllerFor(connect);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->isConnected());
    // For a single-unit model the instance lookup ends at the same controller, whatever serial is
    // asked for.
    EXPECT_EQ(findById(0x1140, u"Don't care"), controller);

    // A client asking for a model with no unit gets its controller, which the unit then connects.
    auto r3 = m_pDevices->findClass(0x1100);
    ASSERT_TRUE(r3);
    // Asking twice gives the same unconnected controller, so a waiting client does not cause a
    // second one to be made.
    MsgDeviceConnectBase connectR3(eMsgDeviceConnect, 0x1100, 0, u"App", eClientRolePrimary);
    auto waiting = m_pDevices->findControllerFor(connectR3);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->isConnected());
    EXPECT_EQ(m_pDevices->findControllerFor(connectR3), waiting);
    EXPECT_EQ(r3->getControllerCount(), 1u);
    // The unit reports 0x1101 while the client asked for 0x1100. It still connects the waiting
    // controller, and the count stays at one.
    plug(0x1101, "R3");
    EXPECT_TRUE(waiting->isConnected());
    EXPECT_EQ(r3->getControllerCount(), 1u);
}

// Units with product ids 0x1360 and 0x1340 are both announced as 0x1350, the id of their class. No
// removal comes in between, so both are served side by side.
TEST_F(DeviceManagerTest, KeyboardsOfEverySizeAreAnnouncedAsTheirClass)
{
    load();
    plug(0x1360, "L61-1");
    plug(0x1340, "L25-1");
    EXPECT_EQ(m_pServer->takeNotices(),
              (std::vector<tNotice>{{kArrived, 0x1350, "L61-1"}, {kArrived, 0x1350, "L25-1"}}));
}

TEST_F(DeviceManagerTest, TheR3IsKnownToClientsByItsOwnProductId)
{
    load();
    plug(0x1101, "R3");
    EXPECT_EQ(m_pServer->takeNotices(), (std::vector<tNotice>{{kArrived, 0x1100, "R3"}}));
    EXPECT_TRUE(m_pDevices->getDeviceEnabled(0x1100));
    MsgDeviceConnectBase connect(eMsgDeviceConnect, 0x1100, 0, u"App", eClientRolePrimary);
    EXPECT_TRUE(m_pDevices->findControllerFor(connect));
}

TEST_F(DeviceManagerTest, OtherVendorsAndUnknownProductsAreIgnored)
{
    load();
    TESTING::tVirtualDevice device;
    // Any vendor but the maker.
    device.aInfo.nVendorId = std::uint16_t(USBDeviceDB::getMakerVendorId() ^ 0x0101);
    device.aInfo.nProductId = 0x1140;
    device.aInfo.strSerialNumber = "X";
    // Plugged on the bus directly because plug() would set the maker's vendor id. The drain inside
    // the next plug() handles this arrival too.
    const USBDeviceOSHandle stranger = bus().plugHID(device);
    const USBDeviceOSHandle unknown = plug(0x7777, "U");
    drain();
    EXPECT_TRUE(m_pServer->takeNotices().empty());
    EXPECT_FALSE(bus().isOpen(stranger));
    EXPECT_FALSE(bus().isOpen(unknown));
}

// One row of the table below. A null content and an empty one are different cases: without a file
// the eval board is disabled, with an empty file it is enabled.
struct ForwardingCase
{
    const char* label;
    const char* className;
    const char* content; ///< null: no file
    std::uint32_t productId;
    bool enabled;
    const char* forwardPort; ///< empty: none
};

class ForwardingFileTest : public DeviceManagerTest, public testing::WithParamInterface<ForwardingCase>
{
};

// The file is written before load(), since the decision is expected to be in place once the
// classes are loaded. Where no port is expected, the lookup returns false and the string stays
// empty.
TEST_P(ForwardingFileTest, DecidesWhetherTheClassRunsHere)
{
    if (GetParam().content != nullptr)
        writeForwardingFile(GetParam().className, GetParam().content);
    load();
    EXPECT_EQ(m_pDevices->getDeviceEnabled(GetParam().productId), GetParam().enabled);
    std::string port;
    EXPECT_EQ(m_pDevices->getForwardPortName(GetParam().productId, port), *GetParam().forwardPort != 0);
    EXPECT_EQ(port, GetParam().forwardPort);
}

// The unknown element and the empty port name come first on purpose: the expected "OtherService"
// shows that both are passed over.
constexpr const char* kForwardV2 =
    "<vx-hardware-controller version=\"2\"><other/><forward-port-name></forward-port-name>"
    "<forward-port-name>OtherService</forward-port-name></vx-hardware-controller>";
// The same port name under version 1 has no effect: the class stays enabled and no port is
// reported.
constexpr const char* kForwardV1 =
    "<vx-hardware-controller version=\"1\"><forward-port-name>OtherService</forward-port-name>"
    "</vx-hardware-controller>";

// A damaged file leaves the keyboards enabled, and a valid hand-over file for the Zentro is
// ignored. The labels become test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, ForwardingFileTest,
    testing::Values(
        ForwardingCase{"EvalBoardWithoutFile", "Display Eval Board", nullptr, 0xBABE, false, ""},
        ForwardingCase{"EvalBoardEmptyFile", "Display Eval Board", "", 0xBABE, true, ""},
        ForwardingCase{"KeyboardsHandedOver", "Sonavex Trelkin", kForwardV2, 0x1350, false, "OtherService"},
        ForwardingCase{"KeyboardsVersionOne", "Sonavex Trelkin", kForwardV1, 0x1350, true, ""},
        ForwardingCase{"KeyboardsDamagedFile", "Sonavex Trelkin", "<vx-hardware", 0x1350, true, ""},
        ForwardingCase{"NoCheckForOtherModels", "Grovelle Zentro", kForwardV2, 0x1500, true, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DeviceManagerTest, HandedOverKeyboardsAreNotOpened)
{
    writeForwardingFile("Sonavex Trelkin", kForwardV2);
    load();
    const USBDeviceOSHandle keyboard = plug(0x1350, "L49");
    EXPECT_FALSE(bus().isOpen(keyboard));
    EXPECT_TRUE(m_pServer->takeNotices().empty());
}

// The first update fills the cache. After a resume without a suspend, an unforced update writes
// nothing, which shows the cache survived. After a suspend the same call writes one report, even
// before the resume.
TEST_F(DeviceManagerTest, WakeWithoutSleepDoesNothingAndSleepForgetsTheLEDCache)
{
    load();
    const USBDeviceOSHandle handle = plug(0x1140, "A");
    MsgDeviceConnectBase connect(eMsgDeviceConnect, 0x1140, 0, u"App", eClientRolePrimary);
    auto controller = std::dynamic_pointer_cast<TestHIDController>(m_pDevices->findControllerFor(connect));
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->updateLEDs(false));
    bus().clearWrites(handle);
    m_pDevices->resume();
    ASSERT_TRUE(controller->updateLEDs(false));
    EXPECT_TRUE(bus().getWrites(handle).empty());
    m_pDevices->suspend();
    EXPECT_TRUE(m_pDevices->isSuspended());
    ASSERT_TRUE(controller->updateLEDs(false));
    EXPECT_EQ(bus().getWrites(handle).size(), 1u) << "after sleep every LED is written again";
    m_pDevices->resume();
    EXPECT_FALSE(m_pDevices->isSuspended());
}

} // namespace DeviceManagerTests
