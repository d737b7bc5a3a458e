#pragma once

#include <cstdint>

namespace VX::HWL2::MIDI
{

/// One short MIDI message in four bytes: status, data 1, data 2 and a spare byte (0 in every event
/// built here). How many of the data bytes count follows from the status byte.
struct Event
{
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t spare = 0;

    /// The event as one little-endian message word: the status in the lowest byte.
    constexpr std::uint32_t toWord() const
    {
        return std::uint32_t(status) | (std::uint32_t(data1) << 8) | (std::uint32_t(data2) << 16) |
               (std::uint32_t(spare) << 24);
    }
    static constexpr Event fromWord(std::uint32_t word)
    {
        return Event{std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                     std::uint8_t(word >> 24)};
    }

    friend constexpr bool operator==(const Event& a, const Event& b) { return a.toWord() == b.toWord(); }
    friend constexpr bool operator!=(const Event& a, const Event& b) { return !(a == b); }
};

static_assert(sizeof(Event) == 4, "a MIDI event is four bytes");

} // namespace VX::HWL2::MIDI
