/*
 * Builds reports either in place, with the length cut to the fixed capacity, or on the heap with
 * payload bytes running past the object's end.
 */
#include "vx/hwl2/HIDReport.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace VX::HWL2
{

HIDReport::HIDReport(std::uint32_t length, std::uint8_t reportId)
    : m_nCapacity(s_nInPlaceCapacity), m_nLength(std::min(length, s_nInPlaceCapacity)), m_aBytes{}
{
    m_aBytes[0] = reportId;
}

HIDReport::HIDReport(tHeap, std::uint32_t length, std::uint8_t reportId, std::uint32_t capacity)
    : m_nCapacity(capacity), m_nLength(length), m_aBytes{}
{
    m_aBytes[0] = reportId;
}

HIDReport* HIDReport::create(std::uint32_t length, std::uint8_t reportId)
{
    // Room for three bytes beyond the length, and never less than 71 payload bytes.
    const std::size_t capacity = std::max<std::size_t>(std::size_t(length) + 3, 71);
    if (capacity > 0xFFFFFFFFu)
        return nullptr;
    // The extra byte holds the id. Length 64 gives capacity 71, length 100 gives 103.
    const std::size_t size = offsetof(HIDReport, m_aBytes) + 1 + capacity;
    void* memory = ::operator new(size, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, size);
    return new (memory) HIDReport(tHeap{}, length, reportId, std::uint32_t(capacity));
}

void HIDReport::destroy(HIDReport* report)
{
    if (report == nullptr)
        return;
    // The memory came from raw operator new, so destruction and release are separate steps; other
    // reports must not be passed here.
    report->~HIDReport();
    ::operator delete(report);
}

} // namespace VX::HWL2
