#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX::HWL2::Interfaces::DETAIL
{

/// The level bytes of a client's LEDs, one per LED, and optionally one changed mark per LED. Device maps
/// store levels on their threads while the update thread sends them, without a lock: every byte and mark
/// is a relaxed atomic, and senders clear a mark before they read its byte, so no change is lost.
class LEDLevelStore
{
public:
    LEDLevelStore(std::uint32_t count, bool withMarks);

    std::uint32_t size() const { return m_nCount; }
    /// Stores a level byte, a byte above `maximum` with bit 7 clear as `maximum`; true when the stored
    /// byte changed, and only then is the LED marked. False for an LED outside the store.
    bool store(std::uint32_t led, std::uint8_t level, std::uint8_t maximum);
    std::uint8_t get(std::uint32_t led) const;
    /// Copies the first `count` bytes (at most the store's size).
    void copy(std::uint8_t* out, std::uint32_t count) const;

    /// Clears the mark of `led`; true when it was set.
    bool takeMark(std::uint32_t led);
    bool isMarked(std::uint32_t led) const;
    void clearMarks();

private:
    std::uint32_t m_nCount;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_pLevels;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_pMarks;
};

} // namespace VX::HWL2::Interfaces::DETAIL
