/*
 * Checks the text that getIOUSBErrorAsString gives for known and unknown codes, with one test for
 * each row of a value table, so that a failure points at a single code.
 */
#include "vx/hwl2/USBError.h"

#include <gtest/gtest.h>

#include <string>

namespace USBErrorTests
{

namespace
{

using VX::HWL2::USB::getIOUSBErrorAsString;

struct tErrorCase
{
    // Unsigned because codes such as 0xE0000001 do not fit a signed 32-bit integer and would be
    // refused as narrowing inside the braces.
    std::uint32_t nCode;
    const char* strText;
};

class USBErrorTextTest : public ::testing::TestWithParam<tErrorCase>
{
};

TEST_P(USBErrorTextTest, GivesTheTextOfTheTable)
{
    // The cast keeps the bits, so 0xFFFFFFFF reaches the function as -1. Wrapping the result in a
    // std::string makes the check compare characters instead of pointers.
    EXPECT_EQ(std::string(getIOUSBErrorAsString(std::int32_t(GetParam().nCode))), GetParam().strText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, USBErrorTextTest,
    ::testing::Values(
        tErrorCase{0xE0000001, "kIOReturnInvalid: should never be seen"},
        tErrorCase{0xE00002BC, "general error"}, tErrorCase{0xE00002C0, "no such device"},
        tErrorCase{0xE00002C5, "exclusive access and device already open"},
        tErrorCase{0xE00002CA, "General I/O error"}, tErrorCase{0xE00002D6, "I/O Timeout"},
        tErrorCase{0xE00002F0, "data was not found"}, tErrorCase{0xE0004001, "Pipe stall, bad CRC"},
        tErrorCase{0xE000400C, "Buffer Overrun (Host hardware failure on data out, PCI busy?)"},
        tErrorCase{0xE000400E, "Transaction not sent"}, tErrorCase{0xE000400F, "Transaction not sent"},
        tErrorCase{0xE000404A,
                   "A synchronous USB request was made on the workloop thread (from a callback?)."},
        tErrorCase{0xE000404F, "Pipe has stalled"}, tErrorCase{0xE0004061, "Pipe ref not recognized"},
        tErrorCase{0xFFFFFFFF, "(Minus One: -1)"},
        // Codes the table leaves out, and codes outside it, share the fallback.
        tErrorCase{0, "unknown"}, tErrorCase{0xE00002CB, "unknown"}, tErrorCase{0xE00002DC, "unknown"},
        tErrorCase{0xE0004004, "unknown"}, tErrorCase{0xE0004008, "unknown"},
        tErrorCase{0xE000404C, "unknown"}, tErrorCase{0xE0004052, "unknown"},
        tErrorCase{0xE000405C, "unknown"}, tErrorCase{0x12345678, "unknown"}));

} // namespace

} // namespace USBErrorTests
