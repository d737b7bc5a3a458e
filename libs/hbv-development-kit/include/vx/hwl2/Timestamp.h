#pragma once

#include <cstdint>
#include <string>

namespace VX::HWL2
{

/// A point of the system's monotonic clock (or a duration) as a signed count of nanoseconds.
/// In messages it travels as two u32 words, the high word first.
class Timestamp
{
public:
    /// How `str` renders a duration.
    enum eFormat : std::uint32_t
    {
        eFormatAuto = 0,
        eFormatHours = 1,
        eFormatMinutes = 2,
        eFormatSeconds = 3,
        eFormatMilliseconds = 4,
        eFormatMicroseconds = 5,
        eFormatNanoseconds = 6,
    };

    constexpr Timestamp() = default;
    constexpr explicit Timestamp(std::int64_t nanoseconds) : m_nTicks(nanoseconds) {}

    /// The current time: the foundation timer's ticks, nanoseconds of CLOCK_MONOTONIC.
    static Timestamp now();

    /// Builds a time stamp from its two message words.
    static constexpr Timestamp fromWords(std::uint32_t high, std::uint32_t low)
    {
        return Timestamp(std::int64_t((std::uint64_t(high) << 32) | low));
    }

    /// Stores the foundation library's timer ticks (nanoseconds) unchanged.
    void setFromGPTimer(std::uint64_t ticks) { m_nTicks = std::int64_t(ticks); }

    constexpr std::int64_t getTicks() const { return m_nTicks; }
    constexpr std::uint32_t getHighWord() const { return std::uint32_t(std::uint64_t(m_nTicks) >> 32); }
    constexpr std::uint32_t getLowWord() const { return std::uint32_t(std::uint64_t(m_nTicks)); }

    /// The stored value rendered as a duration for trace lines, with min(digits, 9) decimals.
    std::string str(eFormat format, std::uint32_t digits) const;

    friend constexpr Timestamp operator-(Timestamp a, Timestamp b)
    {
        return Timestamp(a.m_nTicks - b.m_nTicks);
    }
    friend constexpr bool operator==(Timestamp a, Timestamp b) { return a.m_nTicks == b.m_nTicks; }
    friend constexpr bool operator!=(Timestamp a, Timestamp b) { return a.m_nTicks != b.m_nTicks; }

private:
    std::int64_t m_nTicks = 0;
};

} // namespace VX::HWL2
