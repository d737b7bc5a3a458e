#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace VX::HWL2
{

/// One HID report in either direction: its length (payload bytes, the report id never counted, however the
/// report arrived), its id (0: the device does not number it) and the payload right behind the id. In place
/// it holds 67 payload bytes; `create` makes larger ones on the heap. A report never grows beyond its
/// capacity: lengths are limited to it.
class HIDReport
{
public:
    static constexpr std::uint32_t s_nInPlaceCapacity = 67;

    struct tDestroy
    {
        void operator()(HIDReport* report) const { destroy(report); }
    };
    using tPtr = std::unique_ptr<HIDReport, tDestroy>;

    /// Zero-filled, with `length` limited to the in-place capacity.
    HIDReport(std::uint32_t length, std::uint8_t reportId);

    /// A zero-filled report on the heap with `length` kept and room for at least max(length + 3, 71)
    /// payload bytes.
    static HIDReport* create(std::uint32_t length, std::uint8_t reportId);
    static tPtr createOwned(std::uint32_t length, std::uint8_t reportId)
    {
        return tPtr(create(length, reportId));
    }
    /// Frees a report made by `create`; null is accepted.
    static void destroy(HIDReport* report);

    std::uint32_t getLength() const { return m_nLength; }
    /// Limited to the capacity.
    void setLength(std::uint32_t length) { m_nLength = length < m_nCapacity ? length : m_nCapacity; }
    std::uint8_t getReportId() const { return m_aBytes[0]; }
    void setReportId(std::uint8_t reportId) { m_aBytes[0] = reportId; }
    /// Payload bytes the report can hold.
    std::uint32_t getCapacity() const { return m_nCapacity; }

    std::uint8_t* getPayload() { return bytes() + 1; }
    const std::uint8_t* getPayload() const { return bytes() + 1; }
    /// The id byte followed by the payload: what goes to and comes from a device that numbers reports.
    std::uint8_t* getIdField() { return bytes(); }
    const std::uint8_t* getIdField() const { return bytes(); }

private:
    struct tHeap
    {
    };
    HIDReport(tHeap, std::uint32_t length, std::uint8_t reportId, std::uint32_t capacity);

    // Bytes are reached through a pointer: heap reports continue beyond the in-place array.
    std::uint8_t* bytes() { return &m_aBytes[0]; }
    const std::uint8_t* bytes() const { return &m_aBytes[0]; }

    std::uint32_t m_nCapacity;
    std::uint32_t m_nLength;
    std::uint8_t m_aBytes[1 + s_nInPlaceCapacity];
};

} // namespace VX::HWL2
