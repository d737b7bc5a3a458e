#pragma once

#include <cstdint>
#include <optional>

namespace VX
{

/// The position a preference slider sent last and the device value it became. Sending and showing both
/// truncate, so the device's report of the sent value would put the slider one position below where the
/// user left it; this answers the user's position for that value instead.
class SentSliderPosition
{
public:
    void remember(int position, std::uint32_t value) { m_optSent = tSent{position, value}; }

    /// The remembered position when `value` is the one sent; otherwise forgets it and answers `shown`, the
    /// position of `value` by the slider's own scale.
    int positionOf(std::uint32_t value, int shown)
    {
        if (m_optSent && m_optSent->value == value)
            return m_optSent->position;
        m_optSent.reset();
        return shown;
    }

private:
    struct tSent
    {
        int position;
        std::uint32_t value;
    };
    std::optional<tSent> m_optSent;
};

} // namespace VX
