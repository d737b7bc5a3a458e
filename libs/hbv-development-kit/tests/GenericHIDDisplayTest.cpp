/*
 * Drives a generic HID display over a virtual USB bus and compares the raw reports it writes with
 * exact bytes. A test starts with plug(), which puts a device with a prepared feature report on
 * the bus and connects the display to it. The test then draws or changes a setting and reads the
 * outcome from the bus log, through reportHeaders() when only positions and sizes matter. The log,
 * the device and the display are shared fixture state, so the log is cleared whenever a check
 * should see only the traffic that follows.
 */
#include "VirtualUSBFixture.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/SonavexTrelkinDisplayDrawContext.h"
#include "vx/uia/Picture.h"

namespace GenericHIDDisplayTests
{

namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;
using Display::GenericHID;
using TESTING::tVirtualWrite;
using Bytes = std::vector<std::uint8_t>;

/// A HID display device with the feature report of display 0 saying width, height and format.
class GenericHIDDisplayTest : public VirtualUSBFixture
{
protected:
    void plug(std::uint16_t productId, unsigned width, unsigned height, std::uint8_t format)
    {
        m_nHandle = bus().plugHID(makerDevice(productId, "D1"));
        // Width and height go low byte first into bytes 0 to 3 and the format into byte 5; byte 7
        // holds a backlight of 33 and byte 8 a contrast of 60.
        bus().setFeatureReport(m_nHandle, 0xF8,
                               {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                                std::uint8_t(height >> 8), 0, format, 0, 33, 60, 0});
        ASSERT_TRUE(m_aDevice.connect(m_nHandle));
        m_aDisplay.connectToDevice(&m_aDevice);
        // Stored before initialize() and different from the report's 33, so a backlight of 80 read
        // afterwards proves that the stored value wins over the device's own.
        m_aDisplay.storeBacklight(80);
        m_aDisplay.initialize();
        // Drops whatever connecting and initialising wrote, so the tests can count writes from
        // zero.
        bus().clearWrites(m_nHandle);
    }

    /// Output reports sent: header words (x, y, width, height) each.
    std::vector<std::array<unsigned, 4>> reportHeaders()
    {
        std::vector<std::array<unsigned, 4>> result;
        for (const tVirtualWrite& write : bus().getWrites(m_nHandle))
        {
            EXPECT_EQ(write.nKind, tVirtualWrite::eOutputReport);
            EXPECT_EQ(write.nTarget, 0xE0);
            // Reports have one length however few pixels they carry: 8 header bytes plus the
            // maximum, for example 8 + 256 = 264.
            EXPECT_EQ(write.collBytes.size(), m_aDisplay.getMaxPixelBytes() + 8);
            const Bytes& b = write.collBytes;
            result.push_back({unsigned(b[0] | b[1] << 8), unsigned(b[2] | b[3] << 8),
                              unsigned(b[4] | b[5] << 8), unsigned(b[6] | b[7] << 8)});
        }
        return result;
    }

    static std::unique_ptr<VX::UIA::Picture> whitePicture(int width, int height)
    {
        auto picture = std::make_unique<VX::UIA::Picture>();
        picture->setSize(width, height);
        picture->clear(0xFFFFFFFF);
        return picture;
    }

    USBDeviceOSHandle m_nHandle = 0;
    HIDDevice m_aDevice;
    // Declared after m_aDevice and therefore destroyed before it, as the display has been given
    // that device's address.
    GenericHID m_aDisplay{0};
};

TEST_F(GenericHIDDisplayTest, AFullVerticalMonochromeUpdateGoesAsFourReportsOfTwoPages)
{
    plug(0x1200, 128, 64, 0);
    EXPECT_EQ(m_aDisplay.getWidth(), 128u);
    // A page is 8 rows high and takes one byte per column, 128 bytes here, so 256 bytes hold two
    // pages and the 64 rows (8 pages) need four reports. The y and height in these headers count
    // pages.
    EXPECT_EQ(m_aDisplay.getMaxPixelBytes(), 256u);
    EXPECT_EQ(m_aDisplay.getContrast(), 60u);
    EXPECT_EQ(m_aDisplay.getBacklight(), 80u);
    auto picture = whitePicture(128, 64);
    picture->getPixels()[9 * 128 + 1] = 0xFF000000; // page 1, column 1, bit 1
    m_aDisplay.draw(*picture, {0, 0, 128, 64}, nullptr);
    EXPECT_EQ(reportHeaders(), (std::vector<std::array<unsigned, 4>>{
                                   {0, 0, 128, 2}, {0, 2, 128, 2}, {0, 4, 128, 2}, {0, 6, 128, 2}}));
    const Bytes first = bus().getWrites(m_nHandle).at(0).collBytes;
    // Index 8 + 128 + 1 skips the header and page 0 to reach column 1 of page 1. Row 9 is bit 9 -
    // 8 = 1 of that byte, and black sets the bit while white leaves it 0.
    EXPECT_EQ(first[8 + 128 + 1], 0x02);
    EXPECT_EQ(first[8 + 128], 0x00);
}

TEST_F(GenericHIDDisplayTest, RectanglesSplitIntoStripsAndRowGroups)
{
    struct tCase
    {
        unsigned nWidth, nHeight, nFormat;
        VX::GP::Rect aRect;
        std::vector<std::array<unsigned, 4>> collHeaders;
    };
    // Format 1 counts x in bytes of 8 pixels: 256 pixels are 32 bytes a row, and 8 such rows fill
    // 256 bytes. Format 32 widens columns 3 to 5 to the even range 2 to 5 and splits 40 rows into
    // 32 + 8. The rectangle reaching 120, 80 is cut to the 100 x 50 display, leaving 10 x 5.
    // Format 9 and a display of width 0 send nothing.
    const tCase cases[] = {
        {256,
         64,
         1,
         {0, 0, 256, 64},
         {{0, 0, 32, 8},
          {0, 8, 32, 8},
          {0, 16, 32, 8},
          {0, 24, 32, 8},
          {0, 32, 32, 8},
          {0, 40, 32, 8},
          {0, 48, 32, 8},
          {0, 56, 32, 8}}},
        {256, 4, 16, {0, 0, 256, 1}, {{0, 0, 64, 1}, {64, 0, 64, 1}, {128, 0, 64, 1}, {192, 0, 64, 1}}},
        {100, 50, 32, {3, 0, 6, 40}, {{2, 0, 4, 32}, {2, 32, 4, 8}}},
        {100, 50, 16, {90, 45, 120, 80}, {{90, 45, 10, 5}}},
        {100, 50, 9, {0, 0, 10, 10}, {}},
        {0, 50, 16, {0, 0, 10, 10}, {}},
    };
    for (const tCase& c : cases)
    {
        plug(0x1200, c.nWidth, c.nHeight, std::uint8_t(c.nFormat));
        // The display of width 0 still gets a picture one pixel wide, so it is the display's size
        // that stops the draw.
        auto picture = whitePicture(int(std::max(c.nWidth, 1u)), int(c.nHeight));
        m_aDisplay.draw(*picture, c.aRect, nullptr);
        EXPECT_EQ(reportHeaders(), c.collHeaders) << c.nFormat << " " << c.nWidth;
        m_aDevice.disconnect();
    }
}

TEST_F(GenericHIDDisplayTest, ClientBytesOfTheKeyboardGoAsThreeRowsOf144)
{
    plug(0x1340, 72, 3, 9);
    // A row of 144 bytes fits into 240 but two rows (288) do not, hence one report per row.
    EXPECT_EQ(m_aDisplay.getMaxPixelBytes(), 240u);
    Bytes data(432);
    // The values wrap at 256, yet the rows start with 0, 144 and 32 (288 - 256), so a row sent
    // twice or out of place would be noticed.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i);
    m_aDisplay.sendReportData(0, 0, 72, 3, data.data(), 432);
    EXPECT_EQ(reportHeaders(),
              (std::vector<std::array<unsigned, 4>>{{0, 0, 72, 1}, {0, 1, 72, 1}, {0, 2, 72, 1}}));
    const Bytes last = bus().getWrites(m_nHandle).at(2).collBytes;
    EXPECT_EQ(Bytes(last.begin() + 8, last.begin() + 8 + 144), Bytes(data.begin() + 288, data.end()));

    // Malformed client data sends nothing: no rows, rows wider than a report, no bytes.
    bus().clearWrites(m_nHandle);
    m_aDisplay.sendReportData(0, 0, 72, 0, data.data(), 432);
    m_aDisplay.sendReportData(0, 0, 72, 1, data.data(), 432);
    // 2 bytes over 3 rows leave no whole byte per row.
    m_aDisplay.sendReportData(0, 0, 72, 3, data.data(), 2);
    m_aDisplay.sendReportData(0, 0, 72, 3, nullptr, 432);
    EXPECT_TRUE(bus().getWrites(m_nHandle).empty());
}

TEST_F(GenericHIDDisplayTest, SettingsWriteTheWholeFeatureReport)
{
    plug(0x1200, 128, 64, 0);
    m_aDisplay.setBacklight(100);
    m_aDisplay.setInverted(true);
    const std::vector<tVirtualWrite> writes = bus().getWrites(m_nHandle);
    ASSERT_EQ(writes.size(), 2u);
    // Width, height, format and contrast go back as the device reported them; only byte 7 changes,
    // so setting one value keeps the others.
    EXPECT_EQ(writes[0],
              (tVirtualWrite{tVirtualWrite::eFeatureReport, 0xF8, {128, 0, 64, 0, 0, 0, 0, 100, 60, 0}}));
    EXPECT_EQ(writes[1].collBytes.at(9), 0x80);
}

TEST_F(GenericHIDDisplayTest, BacklightAboveOneHundredIsSentAsOneHundred)
{
    plug(0x1200, 128, 64, 0);
    m_aDisplay.setBacklight(150);
    const std::vector<tVirtualWrite> writes = bus().getWrites(m_nHandle);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].nKind, tVirtualWrite::eFeatureReport);
    EXPECT_EQ(writes[0].collBytes.at(GenericHID::eFeatureBacklight), 100);
    // 1000 does not even fit into the report's single byte, where it would become 232; the limit
    // has to apply before the value is narrowed.
    m_aDisplay.storeBacklight(1000);
    EXPECT_EQ(m_aDisplay.getBacklight(), 100u);
}

TEST_F(GenericHIDDisplayTest, KeyboardDrawContextFlushesItsWholeDataAsDisplayRows)
{
    SonavexTrelkin::DisplayDrawContext context;
    EXPECT_EQ(context.m_nFlag, 1);
    EXPECT_EQ(Bytes(std::begin(context.m_aData), std::end(context.m_aData)), Bytes(432, 0));
    plug(0x1410, 72, 3, 9);
    // The very last byte: 431 - 2 * 144 = 143, the end of the third row, which shows that the
    // flush covers the whole array.
    context.m_aData[431] = 0x5A;
    context.flushToDisplay(m_aDisplay);
    EXPECT_EQ(reportHeaders(),
              (std::vector<std::array<unsigned, 4>>{{0, 0, 72, 1}, {0, 1, 72, 1}, {0, 2, 72, 1}}));
    EXPECT_EQ(bus().getWrites(m_nHandle).at(2).collBytes.at(8 + 143), 0x5A);
}

} // namespace

} // namespace GenericHIDDisplayTests
