#pragma once

#include <cstdint>

namespace VX::HWL2::SERVER
{

/// Decoder of one endless encoder of a HID controller, whose firmware reports a position counter
/// 0..999 per encoder: turns each new counter value into a relative movement in revolutions (1.0 is
/// one full cycle of the counter). The first value after construction or `forgetValue` only primes.
class ERP
{
public:
    /// Counter values of this size and above are invalid and dropped.
    static constexpr unsigned s_nCounterRange = 1000;

    explicit ERP(unsigned int index) : m_nIndex(index) {}

    /// Feeds one counter value; true with the movement in `delta` when the value changed. A jump of
    /// more than half the counter range counts as a movement the other way across the wrap.
    bool calculate(unsigned short value, float& delta);
    /// The next value only primes.
    void forgetValue() { m_nLastValue = s_nNoValue; }

    unsigned int getIndex() const { return m_nIndex; }

private:
    static constexpr std::int32_t s_nNoValue = -999;

    std::uint32_t m_nIndex;
    std::int32_t m_nLastValue = s_nNoValue;
};

} // namespace VX::HWL2::SERVER
