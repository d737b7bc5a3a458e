#include "USB/HIDReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace VX::HWL2::DETAIL
{

namespace
{

struct tGlobals
{
    std::uint32_t nReportSize = 0;
    std::uint32_t nReportCount = 0;
    std::uint8_t nReportId = 0;
};

/// Nesting of Push beyond this is ignored, so a hostile descriptor cannot grow the stack.
constexpr std::size_t s_nMaxPushDepth = 16;

} // namespace

tHIDReportLayout parseHIDReportDescriptor(const std::uint8_t* bytes, std::size_t size)
{
    tHIDReportLayout layout;
    tGlobals globals;
    std::vector<tGlobals> stack;
    // Input bits per report id; sizes and counts are 32-bit, so the sums fit in 64 bits for any
    // descriptor of realistic length, and are limited below anyway.
    std::map<std::uint8_t, std::uint64_t> inputBits;
    std::size_t pos = 0;
    while (pos < size)
    {
        const std::uint8_t prefix = bytes[pos];
        if (prefix == 0xFE)
        {
            // Long item: size byte, tag byte, data.
            if (pos + 2 >= size)
                break;
            pos += 3 + std::size_t(bytes[pos + 1]);
            continue;
        }
        std::size_t dataSize = prefix & 3;
        if (dataSize == 3)
            dataSize = 4;
        if (pos + 1 + dataSize > size)
            break;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i)
            value |= std::uint32_t(bytes[pos + 1 + i]) << (8 * i);
        const std::uint8_t type = (prefix >> 2) & 3;
        const std::uint8_t tag = prefix >> 4;
        if (type == 1) // global
        {
            switch (tag)
            {
            case 7:
                globals.nReportSize = value;
                break;
            case 8:
                globals.nReportId = std::uint8_t(value);
                layout.bNumbered = true;
                break;
            case 9:
                globals.nReportCount = value;
                break;
            case 10:
                if (stack.size() < s_nMaxPushDepth)
                    stack.push_back(globals);
                break;
            case 11:
                if (!stack.empty())
                {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        }
        else if (type == 0 && tag == 8) // main: Input
        {
            std::uint64_t& bits = inputBits[globals.nReportId];
            bits += std::uint64_t(globals.nReportSize) * globals.nReportCount;
            if (bits > 0xFFFFFFFFull)
                bits = 0xFFFFFFFFull;
        }
        pos += 1 + dataSize;
    }
    std::uint64_t largest = 0;
    for (const auto& entry : inputBits)
    {
        const std::uint64_t bytesOfReport = (entry.second + 7) / 8;
        if (bytesOfReport > largest)
            largest = bytesOfReport;
    }
    if (largest != 0 && layout.bNumbered)
        ++largest;
    // The descriptor is outside data: the input buffer is never larger than what a read can fill.
    layout.nMaxInputReportSize = std::uint32_t(std::min<std::uint64_t>(largest, s_nMaxHIDInputReportSize));
    return layout;
}

} // namespace VX::HWL2::DETAIL
