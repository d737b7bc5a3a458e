/*
 * Checks the byte streams that two LCD chip classes send, without real hardware. A test scripts a
 * device on the simulated driver, connects the device object to it, hands that to a chip object
 * and compares the recorded transfers byte by byte. S6B1713 traffic is read back as short
 * transfers, ST7529 traffic as long ones. The call log grows until it is cleared, so a test clears
 * it before a step it wants to see alone. The rectangle and pixel conversions are static functions
 * and are tested without a device.
 */
#include "vx/hwl2/DisplayS6B1713.h"
#include "vx/hwl2/DisplayST7529.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

namespace LCDControllersTests
{

namespace
{

using namespace VX::HWL2;
using Display::S6B1713;
using Display::ST7529;
using TESTING::tFX2Call;
using Bytes = std::vector<std::uint8_t>;

constexpr USBDeviceOSHandle kHandle = 0x4002;

/// A connected legacy-driver device of `productId` on the simulated driver.
class LCDControllersTest : public ::testing::Test
{
protected:
    // The scripted device has to be on the simulated driver before connect() asks for its handle.
    // A failed assertion in here ends this helper, not the calling test.
    void connect(std::uint16_t productId)
    {
        TESTING::tSimulatedFX2Device script;
        script.nVendorId = USBDeviceDB::getMakerVendorId();
        script.nProductId = productId;
        driver().addDevice(kHandle, script);
        ASSERT_TRUE(m_aDevice.connect(kHandle));
    }

    TESTING::SimulatedFX2Driver& driver() { return m_aDriver.getDriver(); }

    /// Short display transfers as (kind, bytes).
    std::vector<std::pair<std::uint64_t, Bytes>> shortTransfers()
    {
        // The log's order is kept, so an index into the result is a position in the sending order.
        // The first scalar is the kind: 0 with commands, 1 with display data.
        std::vector<std::pair<std::uint64_t, Bytes>> result;
        for (const tFX2Call& call : driver().getCalls(kHandle))
            if (call.nKind == tFX2Call::eShortDisplay)
                result.emplace_back(call.collScalars.at(0), call.collBytes);
        return result;
    }

    /// Long display transfers as their bytes (command first), for display select `select`.
    std::vector<Bytes> longTransfers(std::uint64_t select = 0)
    {
        std::vector<Bytes> result;
        for (const tFX2Call& call : driver().getCalls(kHandle))
            if (call.nKind == tFX2Call::eLongDisplay && call.collScalars.at(0) == select)
                result.push_back(call.collBytes);
        return result;
    }

    // Declared before the device, so it is constructed first and destroyed last; the device object
    // lives entirely within the simulated driver's lifetime.
    TESTING::ScopedSimulatedFX2Driver m_aDriver;
    FX2Device m_aDevice;
};

TEST_F(LCDControllersTest, S6B1713InitialisesAndSendsOnlyChangedBlocks)
{
    connect(0x4711);
    S6B1713 chip;
    chip.connectToDevice(&m_aDevice);
    chip.initialize(true);
    auto transfers = shortTransfers();
    const std::vector<Bytes> start = {{0xE2}, {0xA1},     {0xC8}, {0xA2}, {0x2C}, {0x2E}, {0x2F},
                                      {0x27}, {0x81, 35}, {0xA6}, {0x88}, {0xEF}, {0xAF}};
    // The clear follows the 13 start commands: 8 pages of 4 blocks, three transfers for a block,
    // makes 32 * 3 = 96.
    ASSERT_EQ(transfers.size(), start.size() + 32 * 3);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(transfers[i].second, start[i]) << i;
    // The clear writes every block of every page: page, column address, 32 data bytes.
    EXPECT_EQ(transfers[start.size()].second, Bytes{0xB0});
    EXPECT_EQ(transfers[start.size() + 1].second, (Bytes{0x10, 0x04}));
    EXPECT_EQ(transfers[start.size() + 2], std::make_pair(std::uint64_t(1), Bytes(32, 0)));
    EXPECT_EQ(transfers.back().second, Bytes(32, 0));
    // The last block of a page is block 3. Its column address is 3 * 32 + 4 = 100 = 0x64, split
    // into a high and a low nibble as 0x16 and 0x04.
    EXPECT_EQ(transfers[transfers.size() - 2].second, (Bytes{0x16, 0x04}));

    driver().clearCalls(kHandle);
    chip.setContrast(0.5f);
    EXPECT_EQ(shortTransfers(), (std::vector<std::pair<std::uint64_t, Bytes>>{{0, {0x81, 32}}}));

    // Columns 30 to 33 of page 2 touch blocks 0 and 1; only block 1 changes.
    driver().clearCalls(kHandle);
    // The rectangle's ends are inclusive, so 30 to 33 takes four bytes. The two zeros match what
    // the clear left in columns 30 and 31; 0x55 and 0x66 land on columns 32 and 33, the first two
    // bytes of block 1.
    const std::uint8_t bytes[] = {0, 0, 0x55, 0x66};
    chip.draw(30, 2, 33, 2, bytes, 4);
    transfers = shortTransfers();
    // Page, column address and data. The block goes out with all its 32 bytes although two
    // changed.
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[0].second, Bytes{0xB2});
    EXPECT_EQ(transfers[1].second, (Bytes{0x12, 0x04}));
    Bytes block(32, 0);
    block[0] = 0x55;
    block[1] = 0x66;
    EXPECT_EQ(transfers[2].second, block);
    driver().clearCalls(kHandle);
    chip.draw(30, 2, 33, 2, bytes, 4);
    chip.draw(30, 2, 33, 2, bytes, 3); // too short: nothing is read
    // Nine bytes fit the inclusive range 120 to 128, so it is column 128, one past the last, that
    // keeps this draw from sending.
    chip.draw(120, 0, 128, 0, bytes, 9);
    EXPECT_TRUE(shortTransfers().empty());
}

TEST_F(LCDControllersTest, ChipsWithoutDeviceOnlyStoreTheirState)
{
    S6B1713 mono;
    // Contrast is limited to 0..1 before it is scaled: 2.0 gives the top value 63, and -1.0 below
    // is stored as 0.0.
    mono.setContrast(2.0f);
    EXPECT_EQ(mono.getContrastValue(), 63u);
    mono.initialize(true);
    ST7529 gray;
    gray.setContrast(-1.0f);
    EXPECT_EQ(gray.getContrast(), 0.0f);
    EXPECT_EQ(gray.getVolume(), 140u);
}

TEST_F(LCDControllersTest, ST7529VolumeFollowsContrastAndRevision)
{
    connect(0x0808);
    ST7529 chip;
    chip.connectToDevice(&m_aDevice, 1);
    // A new revision changes the computed volume at once but sends nothing; the transfers expected
    // at the end come from setContrast() alone.
    chip.setRevision(2);
    EXPECT_EQ(chip.getVolume(), 165u);
    chip.setRevision(1);
    EXPECT_EQ(chip.getVolume(), 265u);
    chip.setRevision(0);
    chip.setContrast(1.0f);
    EXPECT_EQ(chip.getVolume(), 300u);
    chip.setContrast(1.0f);
    chip.setRevision(2);
    // A volume is sent as its low six bits and then the rest: 300 becomes 44 and 4, and 165
    // becomes 37 and 2.
    chip.setContrast(0.5f);
    // Display 1 goes out with select 2; an unchanged volume is not sent again.
    EXPECT_EQ(longTransfers(2),
              (std::vector<Bytes>{{0x81, 300 & 0x3F, 300 >> 6}, {0x81, 165 & 0x3F, 165 >> 6}}));
}

TEST_F(LCDControllersTest, ST7529InitialisesClearsAndDrawsInItsScanModes)
{
    connect(0x0808);
    ST7529 chip;
    chip.connectToDevice(&m_aDevice, 0);
    chip.initialize(false);
    std::vector<Bytes> transfers = longTransfers();
    // The volume command occurs twice, first with 30 + 2 * 64 = 158 and near the end with 175. The
    // window 0 to 0x54 spans 85 column addresses of three pixels, 255 pixels in a row.
    const std::vector<Bytes> expected = {{0x30},
                                         {0xCA, 0x04, 0x0F, 0x00},
                                         {0xBB, 0x00},
                                         {0xD1},
                                         {0x94},
                                         {0x81, 0x1E, 0x02},
                                         {0x20, 0x08},
                                         {0x20, 0x0B},
                                         {0xA6},
                                         {0x31},
                                         {0x32, 0x00, 0x00, 0x05},
                                         {0x34},
                                         {0x30},
                                         {0xBC, 0x00, 0x01, 0x02},
                                         {0x75, 0x00, 0x3F},
                                         {0x15, 0x00, 0x54},
                                         {0x5C},
                                         {0x25},
                                         {0xAF},
                                         {0xBC, 0x00, 0x00, 0x01},
                                         {0xA6},
                                         {0x81, 175 & 0x3F, 175 >> 6},
                                         {0x75, 0x00, 0x3F},
                                         {0x15, 0x00, 0x54}};
    ASSERT_EQ(transfers.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(transfers[i], expected[i]) << i;
    // The clear is one long transfer: the write command followed by all the fill bytes.
    Bytes fill(1 + ST7529::s_nClearBytes, 0xFF);
    fill[0] = 0x5C;
    EXPECT_EQ(transfers.back(), fill);

    driver().clearCalls(kHandle);
    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
    // Columns 1 to 2 at three bytes each make 6 bytes. The scan mode command goes out with the
    // first draw only, but window and data are repeated for identical pixels, unlike the block
    // comparison of S6B1713.
    chip.draw(1, 2, 2, 2, pixels, 6);
    chip.draw(1, 2, 2, 2, pixels, 6);
    EXPECT_EQ(longTransfers(), (std::vector<Bytes>{{0xBC, 0, 0, 2},
                                                   {0x75, 2, 2},
                                                   {0x15, 1, 2},
                                                   {0x5C, 1, 2, 3, 4, 5, 6},
                                                   {0x75, 2, 2},
                                                   {0x15, 1, 2},
                                                   {0x5C, 1, 2, 3, 4, 5, 6}}));
    driver().clearCalls(kHandle);
    // Here a column's three pixels share two bytes, so two columns take 4 bytes and the scan mode
    // has to be switched back first.
    const unsigned short packed[] = {0x1234, 0x5678};
    chip.draw(0, 0, 1, 0, packed, 4);
    EXPECT_EQ(longTransfers().front(), (Bytes{0xBC, 0, 0, 1}));
}

TEST_F(LCDControllersTest, ST7529RectanglesAndGrayLevelData)
{
    struct tCase
    {
        ST7529::eDataScanMode nMode;
        VX::GP::Rect aIn, aOut;
        unsigned nSize;
    };
    // Left and right are widened to multiples of three: 4..7 becomes 3..9, which over 8 rows is 48
    // bytes, or 32 when three pixels share two. The range 253..254 lies within 252..255, yet the
    // expected result also takes in the three pixels to its left, giving 6 bytes.
    for (const tCase& c : {tCase{ST7529::eScanModeBytePerPixel, {4, 0, 7, 8}, {3, 0, 9, 8}, 48},
                           tCase{ST7529::eScanModeThreeInTwo, {4, 0, 7, 8}, {3, 0, 9, 8}, 32},
                           tCase{ST7529::eScanModeThreeInTwo, {0, 0, 255, 64}, {0, 0, 255, 64}, 10880},
                           tCase{ST7529::eScanModeBytePerPixel, {253, 0, 254, 1}, {249, 0, 255, 1}, 6}})
    {
        // The function rewrites the rectangle it is given, so it works on a copy of the constant
        // case.
        VX::GP::Rect rect = c.aIn;
        unsigned size = 0;
        ST7529::calcDrawDataParams(c.nMode, rect, size);
        EXPECT_EQ(rect, c.aOut);
        EXPECT_EQ(size, c.nSize);
    }
    VX::UIA::Picture picture;
    picture.setSize(6, 1);
    const unsigned values[] = {0x00, 0x08, 0x10, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 6; ++i)
        picture.getPixels()[i] = 0xFF000000u | (values[i] << 8) | values[i];
    unsigned char data[6] = {};
    ASSERT_TRUE(ST7529::renderDrawData(ST7529::eScanModeThreeInTwo, picture, 0, {0, 0, 6, 1}, data, 4));
    // Each gray is cut to five bits, and three are packed with the high byte first and bit 5 left
    // at 0. 0x00, 0x08 and 0x10 become 0, 1 and 2, so 1 << 6 plus 2 is 0x0042; three whites give
    // 0xFFDF.
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x00, 0x42, 0xFF, 0xDF}));
    ASSERT_TRUE(ST7529::renderDrawData(ST7529::eScanModeBytePerPixel, picture, 1, {0, 0, 6, 1}, data, 6));
    EXPECT_EQ(Bytes(data, data + 6), (Bytes{0x00, 0x08, 0x10, 0xFF, 0xFF, 0xFF}));
    // Six pixels need 4 bytes in this mode, so a buffer of 3 is refused.
    EXPECT_FALSE(ST7529::renderDrawData(ST7529::eScanModeThreeInTwo, picture, 0, {0, 0, 6, 1}, data, 3));
    // Seven columns reach past the picture's six.
    EXPECT_FALSE(ST7529::renderDrawData(ST7529::eScanModeBytePerPixel, picture, 0, {0, 0, 7, 1}, data, 6));
}

TEST_F(LCDControllersTest, S6B1713PageDataSetsBrightPixels)
{
    VX::UIA::Picture picture;
    picture.setSize(128, 64);
    picture.clear(0xFF000000);
    // The white pixel is at column 5, row 8, the top row of the second page.
    picture.getPixels()[8 * 128 + 5] = 0xFFFFFFFF;
    VX::GP::Rect rect{5, 9, 6, 10};
    unsigned size = 0;
    S6B1713::calcDrawDataParams(rect, size);
    // Rows are widened to whole pages of eight, 9..10 to 8..16, while columns stay as they are.
    // One column of one page is one byte, which is why the buffer holds just one.
    EXPECT_EQ(rect, (VX::GP::Rect{5, 8, 6, 16}));
    unsigned char data[1] = {};
    ASSERT_TRUE(S6B1713::renderDrawData(picture, 2, rect, data, size));
    // Bit 0 is the top row of a page.
    EXPECT_EQ(data[0], 0x01);
}

} // namespace

} // namespace LCDControllersTests
