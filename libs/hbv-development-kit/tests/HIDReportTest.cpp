#include "vx/hwl2/HIDReport.h"
#include "USB/HIDReportDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace HIDReportTests
{

namespace
{

using namespace VX::HWL2;

TEST(HIDReportTest, InPlaceLengthIsLimitedToItsCapacity)
{
    HIDReport big(100, 7);
    EXPECT_EQ(big.getLength(), 67u);
    EXPECT_EQ(big.getReportId(), 7);
    HIDReport small(32, 1);
    EXPECT_EQ(small.getLength(), 32u);
    for (std::uint32_t i = 0; i < HIDReport::s_nInPlaceCapacity; ++i)
        EXPECT_EQ(small.getPayload()[i], 0) << i;
    small.setLength(1000);
    EXPECT_EQ(small.getLength(), 67u);
}

TEST(HIDReportTest, HeapReportKeepsItsLengthAndHasRoomBeyondIt)
{
    HIDReport::tPtr empty = HIDReport::createOwned(0, 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getLength(), 0u);
    EXPECT_EQ(empty->getReportId(), 5);
    EXPECT_EQ(empty->getCapacity(), 71u);
    for (std::uint32_t i = 0; i < empty->getCapacity(); ++i)
        EXPECT_EQ(empty->getPayload()[i], 0) << i;

    HIDReport::tPtr large = HIDReport::createOwned(1024, 0);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->getLength(), 1024u);
    EXPECT_EQ(large->getCapacity(), 1027u);
    // The whole capacity is writable (the sanitizer build checks the bounds).
    large->getPayload()[1026] = 0xAB;
    EXPECT_EQ(large->getIdField()[1027], 0xAB);
    HIDReport::destroy(nullptr);
}

struct tDescriptorCase
{
    const char* strName;
    std::vector<std::uint8_t> collBytes;
    bool bNumbered;
    std::uint32_t nMaxInput;
};

class HIDReportDescriptorTest : public ::testing::TestWithParam<tDescriptorCase>
{
};

TEST_P(HIDReportDescriptorTest, FindsNumberingAndLargestInputReport)
{
    const tDescriptorCase& c = GetParam();
    const DETAIL::tHIDReportLayout layout =
        DETAIL::parseHIDReportDescriptor(c.collBytes.data(), c.collBytes.size());
    EXPECT_EQ(layout.bNumbered, c.bNumbered);
    EXPECT_EQ(layout.nMaxInputReportSize, c.nMaxInput);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, HIDReportDescriptorTest,
    ::testing::Values(
        // Report 1: 64 bytes of input; report 2: 8 bytes of input and 32 of output.
        tDescriptorCase{"numbered",
                        {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x40,
                         0x81, 0x02, 0x85, 0x02, 0x95, 0x08, 0x81, 0x02, 0x95, 0x20, 0x91, 0x02, 0xC0},
                        true,
                        65},
        // Unnumbered: 3 bytes of buttons (24 one-bit fields) and 2 bytes, no id byte.
        tDescriptorCase{"unnumbered",
                        {0x05, 0x01, 0x09, 0x05, 0xA1, 0x01, 0x75, 0x01, 0x95, 0x18, 0x81, 0x02, 0x75, 0x08,
                         0x95, 0x02, 0x81, 0x02, 0xC0},
                        false,
                        5},
        // Bits are rounded up to whole bytes.
        tDescriptorCase{"odd bits", {0x75, 0x01, 0x95, 0x03, 0x81, 0x02}, false, 1},
        // Push keeps the size and count; Pop brings them back.
        tDescriptorCase{
            "push pop", {0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x10, 0x81, 0x02, 0xB4, 0x81, 0x02}, false, 20},
        // A long item is skipped whole.
        tDescriptorCase{
            "long item", {0xFE, 0x02, 0x10, 0x81, 0x02, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02}, false, 2},
        // An item cut off by the end ends the walk with what was read.
        tDescriptorCase{"cut off", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x96, 0x00}, false, 2},
        tDescriptorCase{"output only", {0x75, 0x08, 0x95, 0x02, 0x91, 0x02}, false, 0},
        // Sizes and counts of 32 bits claim gigabytes: the buffer is what one hidraw read can bring.
        tDescriptorCase{"huge",
                        {0x85, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02},
                        true,
                        16384},
        tDescriptorCase{"just under the cap", {0x75, 0x08, 0x96, 0xFF, 0x3F, 0x81, 0x02}, false, 16383},
        tDescriptorCase{"empty", {}, false, 0}),
    [](const ::testing::TestParamInfo<tDescriptorCase>& info)
    {
        std::string name = info.param.strName;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

} // namespace

} // namespace HIDReportTests
