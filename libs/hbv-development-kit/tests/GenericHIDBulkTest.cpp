/*
 * Checks how GenericHID displays send pictures through a USB bulk pipe, using a virtual bus that
 * records each write. The fixture plugs a HID node and a USB device, connects both displays to the
 * HID node, and leaves the search for the bulk interface to each test. A drawn picture is expected
 * as one transfer: a 16-byte window header, the pixel data and a 4-byte end of update. The second
 * display gets its pipe from the first, which therefore has to be initialized before it.
 */
#include "VirtualUSBFixture.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/uia/Picture.h"

#include <chrono>

namespace GenericHIDBulkTests
{
namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;
using Display::GenericHID;
using TESTING::tVirtualInterface;
using TESTING::tVirtualWrite;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kHalvar = 0x1300;
constexpr std::uint8_t kBulkOut = 0x02;

/// A colour display device: the HID node with the feature reports of two 480 x 272 displays in format 96,
/// and (when asked) the USB device with the vendor interface of the bulk pipe.
class GenericHIDBulkTest : public VirtualUSBFixture
{
protected:
    // The serial decides whether the bulk interface can be found: the HID node has "H1", so any
    // other text plugs a device that must not be matched. A null pointer plugs no USB device and
    // leaves m_nUSB at 0.
    void plug(const char* bulkSerial)
    {
        m_nHID = bus().plugHID(makerDevice(kHalvar, "H1"));
        // One report per display, 0xF8 for the first and 0xF9 for the second. The sizes are
        // little-endian: E0 01 is 480 and 10 01 is 272.
        for (std::uint8_t id : {0xF8, 0xF9})
            bus().setFeatureReport(m_nHID, id, {0xE0, 0x01, 0x10, 0x01, 0, 96, 0, 80, 50, 0});
        if (bulkSerial != nullptr)
        {
            auto device = makerDevice(kHalvar, bulkSerial);
            tVirtualInterface vendor;
            vendor.nSubclass = GenericHID::s_nBulkSubclass;
            vendor.aInterface.nNumber = 3;
            vendor.aInterface.collEndpoints = {{kBulkOut, 2, false, 512}};
            device.collInterfaces = {vendor};
            m_nUSB = bus().plugUSB(device);
        }
        ASSERT_TRUE(m_aHID.connect(m_nHID));
        m_aFirst.connectToDevice(&m_aHID);
        m_aSecond.connectToDevice(&m_aHID);
    }

    /// The bulk transfers written so far.
    std::vector<Bytes> transfers()
    {
        std::vector<Bytes> result;
        for (const tVirtualWrite& write : bus().getWrites(m_nUSB))
        {
            EXPECT_EQ(write.nKind, tVirtualWrite::eBulkTransfer);
            EXPECT_EQ(write.nTarget, kBulkOut);
            result.push_back(write.collBytes);
        }
        return result;
    }

    static std::unique_ptr<VX::UIA::Picture> whitePicture()
    {
        auto picture = std::make_unique<VX::UIA::Picture>();
        picture->setSize(480, 272);
        picture->clear(0xFFFFFFFF);
        return picture;
    }

    // The header for a full screen at position 0, 0. Unlike in the feature report, the sizes are
    // big-endian here: 01 E0 is 480 and 01 10 is 272.
    static Bytes window(std::uint8_t display)
    {
        return {0x84, 0x00, display, 96, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE0, 0x01, 0x10};
    }

    static Bytes join(std::initializer_list<Bytes> parts)
    {
        Bytes result;
        for (const Bytes& part : parts)
            result.insert(result.end(), part.begin(), part.end());
        return result;
    }

    USBDeviceOSHandle m_nHID = 0;
    USBDeviceOSHandle m_nUSB = 0;
    // Declared before the displays, which are given its address, so that it outlives them when the
    // fixture is destroyed.
    HIDDevice m_aHID;
    GenericHID m_aFirst{0};
    GenericHID m_aSecond{1};
};

TEST_F(GenericHIDBulkTest, TheVendorInterfaceOfTheSameSerialIsFoundAndSharedWithTheSecondDisplay)
{
    plug("H1");
    m_aFirst.initializeWithBulkInterface(nullptr);
    m_aSecond.initializeWithBulkInterface(&m_aFirst);
    ASSERT_TRUE(m_aFirst.isBulkInterfaceAvailable());
    ASSERT_TRUE(m_aSecond.isBulkInterfaceAvailable());

    // A white full screen: one repeat command over all 65280 pixel pairs, in one transfer per display.
    auto picture = whitePicture();
    m_aFirst.draw(*picture, {0, 0, 480, 272}, nullptr);
    // The rectangle exceeds the screen on all sides and is clipped to it, so the expected window
    // equals that of the first display.
    m_aSecond.draw(*picture, {-10, -10, 600, 600}, nullptr);
    // The count in the first command is 0x00FF00 = 65280, which is 480 * 272 / 2, followed by the
    // two white 16-bit pixels to repeat.
    const Bytes stream = {0x01, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(transfers(), (std::vector<Bytes>{join({window(0), stream, {0x40, 0x00, 0x00, 0x00}}),
                                               join({window(1), stream, {0x40, 0x00, 0x01, 0x00}})}));
    // No HID pixel reports on the way.
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());

    // Giving the interface up on display 0 leaves display 1 without it too.
    m_aFirst.disconnectBulkInterface();
    EXPECT_FALSE(m_aFirst.isBulkInterfaceAvailable());
    EXPECT_FALSE(m_aSecond.isBulkInterfaceAvailable());
    EXPECT_FALSE(bus().isOpen(m_nUSB));
}

TEST_F(GenericHIDBulkTest, AgainstThePreviousFrameOnlyChangedPixelPairsAreSent)
{
    plug("H1");
    m_aFirst.initializeWithBulkInterface(nullptr);
    auto previous = whitePicture();
    auto picture = whitePicture();
    picture->getPixels()[10] = 0xFF000000;
    // An odd rectangle is widened to pixel pairs.
    m_aFirst.draw(*picture, {1, 0, 480, 272}, previous.get());
    // Pixel 10 opens pair 5, so five pairs are skipped, one is sent literally (black, white), and
    // 0xFEFA = 65274 pairs are skipped, the rest of 65280 - 5 - 1.
    const Bytes stream = {0x02, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                          0xFF, 0xFF, 0x02, 0x00, 0xFE, 0xFA, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(transfers(), (std::vector<Bytes>{join({window(0), stream, {0x40, 0x00, 0x00, 0x00}})}));
}

TEST_F(GenericHIDBulkTest, FullFramesOfFourBytePixelsFitTheBulkBuffer)
{
    plug("H1");
    // Replaces the report after plug() has connected the display, so it must be read during
    // initialization or later. It describes an 8 x 4 screen in format 16.
    bus().setFeatureReport(m_nHID, 0xF8, {0x08, 0x00, 0x04, 0x00, 0, 16, 0, 80, 50, 0});
    m_aFirst.initializeWithBulkInterface(nullptr);
    VX::UIA::Picture picture;
    picture.setSize(8, 4);
    picture.clear(0xFF112233);
    m_aFirst.draw(picture, {0, 0, 8, 4}, nullptr);
    const std::vector<Bytes> sent = transfers();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 16u + 8 * 4 * 4 + 4);
    // The pixels start right after the header, uncompressed and with the highest byte first.
    EXPECT_EQ(Bytes(sent[0].begin() + 16, sent[0].begin() + 20), (Bytes{0xFF, 0x11, 0x22, 0x33}));
}

TEST_F(GenericHIDBulkTest, ClientUpdatesGoToThePipeUnchanged)
{
    plug("H1");
    m_aFirst.initializeWithBulkInterface(nullptr);
    // Room for the 16-byte window, one 4-byte command and the 4-byte end of update. The caller
    // supplies the complete framing, and nothing may be added to it.
    unsigned char update[24] = {};
    Display::Bulk::WriteWindowRequest(update, 0, 0, 2, 4, 2, 1, Display::eDataFormatCompressedRGB565);
    update[19] = 1;
    Display::Bulk::EndOfUpdateRequest(update + 20, 0);
    EXPECT_TRUE(
        m_aFirst.bulkRequest(reinterpret_cast<const Display::Bulk::Request*>(update), sizeof(update)));
    EXPECT_EQ(transfers(), (std::vector<Bytes>{Bytes(std::begin(update), std::end(update))}));
}

TEST_F(GenericHIDBulkTest, WithoutAnInterfaceOfTheSerialItIsSearchedAgainAndTheDisplayStaysWithoutBulkPath)
{
    plug("OTHER");
    const auto start = std::chrono::steady_clock::now();
    m_aFirst.initializeWithBulkInterface(nullptr);
    // The first search fails and is repeated after a pause, so this test takes at least that long.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(GenericHID::s_nBulkSearchRetryMs));
    EXPECT_FALSE(m_aFirst.isBulkInterfaceAvailable());
    EXPECT_FALSE(bus().isOpen(m_nUSB));
    m_aSecond.initializeWithBulkInterface(&m_aFirst);
    EXPECT_FALSE(m_aSecond.isBulkInterfaceAvailable());

    auto picture = whitePicture();
    m_aFirst.draw(*picture, {0, 0, 480, 272}, nullptr);
    const unsigned char request[4] = {0x40, 0, 0, 0};
    EXPECT_FALSE(m_aFirst.bulkRequest(reinterpret_cast<const Display::Bulk::Request*>(request), 4));
    EXPECT_TRUE(bus().getWrites(m_nUSB).empty());
    // Drawing without the pipe does not fall back to HID pixel reports; the picture is simply not
    // sent.
    EXPECT_TRUE(bus().getWrites(m_nHID).empty());
}

} // namespace
} // namespace GenericHIDBulkTests
