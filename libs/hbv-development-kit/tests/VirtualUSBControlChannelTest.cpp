/*
 * Tests the text commands that control the virtual USB bus, first by direct calls of handleCommand
 * and then over a Unix socket. A plug command answers with the new device's handle, and later
 * commands name the device by it. The library's own device classes open what was plugged, so a
 * command's effect is seen at the device and the device's writes are seen through commands.
 * Discovery events and input reports wait for the loop. In the socket tests that loop also serves
 * the client on the same thread, so the helpers must run it between sending and receiving.
 */
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"
#include "VirtualUSBFixture.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/XMOSDevice.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace VirtualUSBControlChannelTests
{

namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;

/// Commands go straight to the channel's handler; the events they cause run when the loop is drained.
class VirtualUSBControlChannelTest : public VirtualUSBFixture
{
protected:
    // Returns the handle as decimal text, ready to be put into the next command. The plug line
    // mixes a decimal vendor with a hexadecimal product, and %20 stands for a space because spaces
    // separate the arguments.
    std::string plugMakerHID()
    {
        const std::string answer =
            m_aChannel.handleCommand("plug hid vendor=" + std::to_string(USBDeviceDB::getMakerVendorId()) +
                                     " product=0x1140 version=0x0203 serial=SN%2042 manufacturer=Velmora "
                                     "name=Grovelle%20MK2 max-input=9");
        // A fatal assertion cannot be used in a function that returns a value, so the test goes on
        // after a failure here. For an answer of three characters or fewer the result is "0",
        // which std::stoul can still read and which names no device.
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        return answer.size() > 3 ? answer.substr(3) : std::string("0");
    }

    // Works on the bus of the fixture's backend, so a device plugged by command is found by the
    // factory and the device classes.
    TESTING::VirtualUSBControlChannel m_aChannel{m_aBackend.getBusPtr()};
};

TEST_F(VirtualUSBControlChannelTest, PluggedDevicesReachDiscoveryWithTheirIdentity)
{
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    const std::string handle = plugMakerHID();
    drain();
    ASSERT_EQ(events.size(), 1u);
    // The answer to the plug command and the event from discovery must name the same device.
    EXPECT_EQ(std::to_string(events[0].nHandle), handle);
    USBDeviceInfo info;
    ASSERT_TRUE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(events[0].nHandle,
                                                                     USBDeviceDB::VXHIDDevices, info, true));
    EXPECT_EQ(info.nVersion, 0x0203);
    EXPECT_EQ(info.strSerialNumber, "SN 42");
    EXPECT_EQ(info.strProductName, "Grovelle MK2");
    EXPECT_EQ(m_aChannel.handleCommand("unplug " + handle), "ok");
    drain();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(VirtualUSBControlChannelTest, ReportsAreFedAndWritesListed)
{
    const std::string handle = plugMakerHID();
    HIDDevice device;
    std::vector<std::uint32_t> lengths;
    device.setInputReportCallback([&](const HIDReport& report, const Timestamp&)
                                  { lengths.push_back(report.getLength()); });
    ASSERT_TRUE(device.connect(USBDeviceOSHandle(std::stoul(handle))));
    // Connecting is not enough: until the device subscribes, a report fed to it is refused.
    EXPECT_EQ(m_aChannel.handleCommand("input " + handle + " 0102"), "error not subscribed");
    device.subscribeToInputReports();
    EXPECT_EQ(m_aChannel.handleCommand("state " + handle), "ok open=1 subscribed=1");
    EXPECT_EQ(m_aChannel.handleCommand("input " + handle + " 0102030405060708090a0b"), "ok");
    drain();
    // max-input=9 cuts the report to nine bytes: the id byte and eight payload bytes.
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{8}));

    // The report has two payload bytes and the id 0x21. In the list of writes this becomes
    // output:21:c0de: the kind, the id in hexadecimal without a prefix, then the payload without
    // the id.
    HIDReport output(2, 0x21);
    output.getPayload()[0] = 0xC0;
    output.getPayload()[1] = 0xDE;
    ASSERT_TRUE(device.sendOutputReport(output));
    // The payload byte is left as constructed and is listed as 00.
    HIDReport feature(1, 0x0A);
    ASSERT_TRUE(device.sendFeatureReport(feature));
    EXPECT_EQ(m_aChannel.handleCommand("writes " + handle), "ok output:21:c0de feature:a:00");
    // Ids in commands may be decimal: 10 is the 0x0A that was sent above. The answer is the
    // payload of the feature report the device last wrote.
    EXPECT_EQ(m_aChannel.handleCommand("feature " + handle + " 10"), "ok 00");
    EXPECT_EQ(m_aChannel.handleCommand("clear-writes " + handle), "ok");
    EXPECT_EQ(m_aChannel.handleCommand("writes " + handle), "ok");
    EXPECT_EQ(m_aChannel.handleCommand("fail " + handle + " 2"), "ok");
    // The same report went out before the fail command, so only that setting can be the cause of
    // the refusal.
    EXPECT_FALSE(device.sendOutputReport(output));
    // Sets the value that getInputReport() fetches within its call. Unlike a report fed by the
    // input command, it needs no drain() to arrive.
    EXPECT_EQ(m_aChannel.handleCommand("set-input " + handle + " 0x21 aa"), "ok");
    EXPECT_EQ(m_aChannel.handleCommand("fail " + handle + " 0"), "ok");
    HIDReport input(1, 0x21);
    ASSERT_TRUE(device.getInputReport(input));
    EXPECT_EQ(input.getPayload()[0], 0xAA);
}

TEST_F(VirtualUSBControlChannelTest, VendorInterfacesOfPluggedUSBDevices)
{
    // Each interface argument ends with its endpoints, where b marks bulk and i interrupt. By the
    // USB convention an address with the top bit set points to the host, so 0x81 is an input and
    // 0x02 an output.
    const std::string answer =
        m_aChannel.handleCommand("plug usb vendor=0x1234 product=0x1140 serial=P1 "
                                 "interface=0xBD:1:0x81b,0x02b interface=0x10:2:0x03i");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const std::string handle = answer.substr(3);
    XMOSDevice device;
    ASSERT_TRUE(device.connect(USBDeviceOSHandle(std::stoul(handle))));
    // Both pipes are asked for, and interface 0xBD has both: 0x02 for bulk out and 0x81 for bulk
    // in.
    ASSERT_TRUE(device.openVendorInterface(0xBD, XMOSDevice::fPipeBulkOut | XMOSDevice::fPipeBulkIn));
    const std::uint8_t data[] = {0xFE, 0xED};
    ASSERT_TRUE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, sizeof(data)));
    // Interface 0x10 exists but has only an interrupt endpoint, so a request for a bulk pipe must
    // fail.
    EXPECT_FALSE(device.openVendorInterface(0x10, XMOSDevice::fPipeBulkOut));
    EXPECT_EQ(m_aChannel.handleCommand("writes " + handle), "ok bulk:2:feed");
}

TEST_F(VirtualUSBControlChannelTest, FeatureReportsArePresetBeforeTheDeviceIsAnnounced)
{
    // Ids may be given in either base, 208 in decimal and 0x10 in hexadecimal. No device object
    // ever writes these reports, so what is read back can only come from the plug line.
    const std::string answer =
        m_aChannel.handleCommand("plug hid vendor=1 product=2 feature=208:010002 feature=0x10:ff");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const std::string handle = answer.substr(3);
    EXPECT_EQ(m_aChannel.handleCommand("feature " + handle + " 208"), "ok 010002");
    // The decimal 16 finds the report that was plugged as 0x10.
    EXPECT_EQ(m_aChannel.handleCommand("feature " + handle + " 16"), "ok ff");
}

TEST_F(VirtualUSBControlChannelTest, LegacyDriverDevicesArePluggedFedAndTheirMidiListed)
{
    TESTING::ScopedSimulatedFX2Driver driver;
    // A second channel on the same bus, this one with the simulated driver. The fixture's own
    // channel has none and refuses fx2 commands. The driver is declared first and so outlives the
    // channel.
    TESTING::VirtualUSBControlChannel channel(m_aBackend.getBusPtr(), driver.getDriver().shared_from_this());
    const std::string answer = channel.handleCommand(
        "plug fx2 vendor=0x1234 product=0x2305 serial=K2 caps=0008282000000000 midi-ports=1");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const std::string handle = answer.substr(3);
    FX2Device device;
    std::vector<std::uint8_t> digital;
    // Copies two bytes, as many as the digital command below carries, so the check can be made
    // after the callback has returned.
    device.setDigitalInputsCallback([&](const unsigned char* data, const Timestamp&)
                                    { digital.assign(data, data + 2); });
    ASSERT_TRUE(device.connect(USBDeviceOSHandle(std::stoul(handle))));
    EXPECT_EQ(device.getFeatures().nAnalogInputCount, 8u);
    EXPECT_EQ(device.getFeatures().nDigitalInputCount, 40u);
    EXPECT_EQ(device.getFeatures().nMidiPort1, 1u);

    // Connecting does not arm the input streams; subscribeToEvents() does, and the same kind of
    // command is then accepted.
    EXPECT_EQ(channel.handleCommand("fx2-input " + handle + " digital 0100"), "error not armed");
    ASSERT_TRUE(device.subscribeToEvents());
    EXPECT_EQ(channel.handleCommand("fx2-input " + handle + " digital 0180"), "ok");
    drain();
    EXPECT_EQ(digital, (std::vector<std::uint8_t>{0x01, 0x80}));
    EXPECT_EQ(channel.handleCommand("fx2-input " + handle + " sideways 00"), "error bad stream sideways");

    USBMidiBuffer midi;
    midi.byteCount = 3;
    midi.data[0] = 0xB0;
    midi.data[1] = 0x28;
    midi.data[2] = 0x7F;
    ASSERT_TRUE(device.sendMidiEvents(eMidiPortTypeInternal, midi));
    // What was sent to the internal port type is listed under port 1, limited to the three bytes
    // of byteCount. Port 2 stays empty, so its answer is a bare ok.
    EXPECT_EQ(channel.handleCommand("fx2-midi-out " + handle + " 1"), "ok b0287f");
    EXPECT_EQ(channel.handleCommand("fx2-midi-out " + handle + " 2"), "ok");
    device.disconnect();
    EXPECT_EQ(channel.handleCommand("unplug " + handle), "ok");
    EXPECT_FALSE(device.connect(USBDeviceOSHandle(std::stoul(handle)))) << "the driver lets it go as well";
}

TEST_F(VirtualUSBControlChannelTest, MalformedCommandsAreRefusedWithAReason)
{
    // A device that exists is needed here, so that the commands below are refused for their own
    // mistakes and not for an unknown handle.
    const std::string handle = plugMakerHID();
    // The handle plus 2^64: read with a wrap-around, the number would name the device.
    const std::string wrapped = [&handle]
    {
        // The sum does not fit 64 bits, and std::to_string takes no 128-bit integer, so the digits
        // are made by hand, lowest first and each put in front. A handle of 1 would give
        // 18446744073709551617.
        unsigned __int128 value = (static_cast<unsigned __int128>(1) << 64) + std::stoul(handle);
        std::string digits;
        for (; value != 0; value /= 10)
            digits.insert(digits.begin(), char('0' + int(value % 10)));
        return digits;
    }();
    // Several rows sit just past a limit: 0x10000 is one more than 16 bits hold, and 4294967296 is
    // 2^32, which would become 0 if cut to 32 bits. "error not subscribed" means that the hex
    // bytes were read correctly and only the missing subscription stopped the report.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "error empty"},
        {"plug", "error plug needs hid, usb or fx2"},
        {"plug fx2 vendor=1 product=2", "error no legacy driver"},
        {"plug hid vendor=1 product=2 feature=1:0g", "error bad feature 1:0g"},
        {"plug usb vendor=1 product=2 feature=1:00", "error bad argument feature=1:00"},
        {"plug hid vendor=1 product=2 caps=0000000000000000", "error bad argument caps=0000000000000000"},
        {"fx2-input " + handle + " digital 00", "error no legacy driver"},
        {"plug hid vendor=1", "error plug needs vendor and product"},
        {"plug hid vendor=1 product=0x10000", "error bad argument product=0x10000"},
        {"plug hid vendor=1 product=2 colour=red", "error bad argument colour=red"},
        {"plug hid vendor=1 product=2 serial=%4", "error bad argument serial=%4"},
        {"plug usb vendor=1 product=2 interface=0xBD:1:0x80b", "error bad interface 0xBD:1:0x80b"},
        {"unplug", "error unplug needs a device handle"},
        {"unplug -1", "error unplug needs a device handle"},
        {"state 4294967296", "error state needs a device handle"},
        {"state 9999999999999999999", "error state needs a device handle"},
        {"state " + wrapped, "error state needs a device handle"},
        {"input " + handle + " 0g", "error bad command input"},
        {"input " + handle + " 012", "error bad command input"},
        {"input " + handle + " 01z0", "error bad command input"},
        // A tab or carriage return ends a long word wherever it stands; other control characters do not.
        {"input " + handle + " 000102030405060708090a0b\t", "error not subscribed"},
        {"input " + handle + " 0001020304050607\r", "error not subscribed"},
        {"input\t" + handle + "\t000102030405060708090a0b0c\t0d", "error bad command input"},
        {"state " + handle + "\x01" + "0123456789", "error state needs a device handle"},
        {"fail " + handle + " 8", "error bad command fail"},
        {"feature " + handle + " 0x100", "error bad command feature"},
        {"feature " + handle + " 5", "error no such report"},
        {"explode " + handle, "error bad command explode"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_aChannel.handleCommand(c.first), c.second) << c.first;
    // None of the refused plug commands may leave a device behind, so the list still holds only
    // the first one.
    EXPECT_EQ(m_aChannel.handleCommand("list"), "ok " + handle);
}

/// A client of the channel's socket on the test's thread: the loop serves it while the test waits for
/// answers.
class VirtualUSBControlSocketTest : public VirtualUSBControlChannelTest
{
protected:
    // A fatal failure here keeps the test body from running, so no test talks to a channel that is
    // not listening.
    void SetUp() override { ASSERT_TRUE(m_aChannel.start(m_aLoop, m_strPath)); }
    void TearDown() override { disconnect(); }

    // Drops an earlier connection first, so a test can call this again for a fresh one. The loop
    // need not run meanwhile: the system completes the connection of a listening Unix socket
    // before it is accepted.
    bool connect()
    {
        disconnect();
        // Zeroing the structure supplies the end mark after the copied path, which must be shorter
        // than sun_path.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::copy(m_strPath.begin(), m_strPath.end(), address.sun_path);
        m_hSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return m_hSocket >= 0 &&
               ::connect(m_hSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    void disconnect()
    {
        if (m_hSocket >= 0)
            ::close(m_hSocket);
        // The value -1 marks the socket as closed, so disconnect() can be called again without
        // closing a descriptor twice.
        m_hSocket = -1;
    }
    /// Sends `bytes` as one write, then lets the loop take them before the next.
    void send(const std::string& bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into a failed check here, where the
        // SIGPIPE signal would otherwise end the whole test program.
        ASSERT_EQ(::send(m_hSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        // A loop that has stopped returns from run_for() at once until it is restarted.
        m_aLoop.restart();
        m_aLoop.run_for(std::chrono::milliseconds(5));
    }
    /// The answer lines until `count` came, the channel closed the connection ("closed" last) or 5 s passed.
    std::vector<std::string> receive(std::size_t count)
    {
        std::vector<std::string> lines;
        std::string pending;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (lines.size() < count && std::chrono::steady_clock::now() < limit)
        {
            m_aLoop.restart();
            m_aLoop.run_for(std::chrono::milliseconds(5));
            // Must not block: the answer is produced by the loop on this same thread, so a waiting
            // recv() would hold up what it waits for. With no data yet the result is negative, and
            // the next round tries again.
            const ssize_t n = ::recv(m_hSocket, m_aBuffer.data(), m_aBuffer.size(), MSG_DONTWAIT);
            if (n == 0)
            {
                lines.push_back("closed");
                break;
            }
            if (n > 0)
                pending.append(m_aBuffer.data(), std::size_t(n));
            // One read may bring several answers or only part of one. Complete lines are taken out
            // and the rest stays in pending. More than `count` lines can come back, so a surplus
            // answer read along with the others shows as a mismatch.
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        return lines;
    }

    VX::GP::Testing::TempFolder m_aFolder;
    // Built from m_aFolder, which must stay declared above it because members are initialised in
    // order of declaration.
    const std::string m_strPath = m_aFolder.path() + "/usb.sock";
    int m_hSocket = -1;
    std::vector<char> m_aBuffer = std::vector<char>(TESTING::VirtualUSBControlChannel::s_nMaxLine * 2);
};

TEST_F(VirtualUSBControlSocketTest, LinesAreAnsweredInOrderHoweverTheyArrive)
{
    const std::string handle = plugMakerHID();
    HIDDevice device;
    std::vector<std::vector<std::uint8_t>> reports;
    // Copies the payload bytes so that they can be compared after the callback has ended.
    device.setInputReportCallback(
        [&](const HIDReport& report, const Timestamp&)
        { reports.emplace_back(report.getPayload(), report.getPayload() + report.getLength()); });
    ASSERT_TRUE(device.connect(USBDeviceOSHandle(std::stoul(handle))));
    device.subscribeToInputReports();
    drain();

    struct tCase
    {
        const char* szWhat;
        // Each element is sent as a write of its own, so the places where the strings are split
        // are the places where the channel sees a line cut.
        std::vector<std::string> collWrites;
        std::vector<std::string> collAnswers;
        std::vector<std::vector<std::uint8_t>> collReports;
    };
    const std::string state = "state " + handle;
    // In the split report the pieces join to "input", the handle and 01a0B0. The byte A0 is cut
    // between its digits, upper and lower case mix, and the carriage return before the newline is
    // ignored. The first byte, 01, is the report id, which leaves A0 and B0 as payload.
    const std::vector<tCase> cases = {
        {"one line", {state + "\n"}, {"ok open=1 subscribed=1"}, {}},
        {"lines in one write",
         {"list\n" + state + "\n\n"},
         {"ok " + handle, "ok open=1 subscribed=1", "error empty"},
         {}},
        {"a report in pieces, cut inside its bytes",
         {"inp", "ut " + handle + " 01a", "0B0\r", "\n"},
         {"ok"},
         {{0xA0, 0xB0}}},
        {"a report and a line begun in one write",
         {"input " + handle + " 01ff\nli", "st\n"},
         {"ok", "ok " + handle},
         {{0xFF}}},
        {"a refused line among others",
         {"input " + handle + " 01f\n" + state + "\n"},
         {"error bad command input", "ok open=1 subscribed=1"},
         {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // A new connection for each row keeps an unfinished line or a late answer from reaching
        // the next. The HID device stays connected and subscribed throughout.
        ASSERT_TRUE(connect());
        reports.clear();
        for (const std::string& write : c.collWrites)
            send(write);
        EXPECT_EQ(receive(c.collAnswers.size()), c.collAnswers);
        // Checked after receive(), whose rounds of the loop also deliver the input reports.
        EXPECT_EQ(reports, c.collReports);
    }
}

TEST_F(VirtualUSBControlSocketTest, ALineBeyondTheLimitEndsOnlyItsConnection)
{
    constexpr std::size_t limit = TESTING::VirtualUSBControlChannel::s_nMaxLine;
    ASSERT_TRUE(connect());
    // The newline counts towards the limit: with a limit of 100 this is 4 letters, 95 spaces and
    // the newline. No device is plugged, so the list is a bare ok.
    send("list" + std::string(limit - 5, ' ') + "\n");
    EXPECT_EQ(receive(1), (std::vector<std::string>{"ok"})) << "a line at the limit is still taken";
    // These are exactly `limit` bytes without a newline. No line within the limit can come of them
    // any more, so the channel closes without waiting for the end.
    send("list" + std::string(limit - 4, ' '));
    EXPECT_EQ(receive(1), (std::vector<std::string>{"closed"}));
    // The channel itself goes on listening, and a new client is served as before.
    ASSERT_TRUE(connect());
    send("list\n");
    EXPECT_EQ(receive(1), (std::vector<std::string>{"ok"}));
}

} // namespace

} // namespace VirtualUSBControlChannelTests
