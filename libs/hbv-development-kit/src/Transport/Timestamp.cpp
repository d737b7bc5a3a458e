/*
 * Turns a nanosecond count into text. str splits off minutes and hours, lets the automatic format
 * choose a unit by magnitude, and assembles a printf format with the wanted number of decimals for
 * formatText.
 */
#include "vx/hwl2/Timestamp.h"

#include "vx/gp/Timer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace VX::HWL2
{

Timestamp Timestamp::now()
{
    Timestamp t;
    t.setFromGPTimer(GP::Timer::getCurrentTicks());
    return t;
}

namespace
{

/// printf with a format assembled at run time; the formats come from this file only.
template <class... Args>
std::string formatText(const std::string& format, Args... args)
{
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof(buffer), format.c_str(), args...);
    if (n < 0)
    {
        return {};
    }
    // snprintf returns the full length even when it cuts the text, so the count is limited to the
    // 127 characters that fit.
    return std::string(buffer, std::size_t(n) < sizeof(buffer) ? std::size_t(n) : sizeof(buffer) - 1);
}

} // namespace

std::string Timestamp::str(eFormat format, std::uint32_t digits) const
{
    // Limited to 9, as the precision is a single character in the format.
    const std::uint32_t d = digits < 9 ? digits : 9;
    // The precision directive ".0lf" with its digit replaced by the number of decimals.
    std::string precision = ".0lf";
    precision[1] = char('0' + d);

    double s = double(m_nTicks) / 1e9;
    std::int64_t m = 0;
    std::int64_t h = 0;
    if (std::fabs(s) >= 60.0)
    {
        // 3725.5 s gives m = 62 and s = 5.5, then h = 1 and m = 2; with eFormatMinutes m stays 62.
        // For negative times the sign stays on the leading field only: -90 s becomes m = -1, s =
        // 30.
        m = std::int64_t(std::trunc(s)) / 60;
        s = std::fabs(s - 60.0 * double(m));
        // Explicitly asked-for minutes keep the hours folded into the minutes.
        if (format != eFormatMinutes && std::llabs(m) >= 60)
        {
            h = m / 60;
            m = std::llabs(m % 60);
        }
    }

    if (format == eFormatAuto)
    {
        // Hours are tested before minutes because a full hour, such as 3600 s, leaves m at 0.
        if (h != 0)
        {
            format = eFormatHours;
        }
        else if (m != 0)
        {
            format = eFormatMinutes;
        }
        else if (std::fabs(s) >= 0.1)
        {
            // Below 0.1 s the raw count decides: from 100000 ns milliseconds, under 100 ns
            // nanoseconds, microseconds between.
            format = eFormatSeconds;
        }
        else if (m_nTicks > 99999)
        {
            format = eFormatMilliseconds;
        }
        else if (m_nTicks < 100)
        {
            format = eFormatNanoseconds;
        }
        else
        {
            format = eFormatMicroseconds;
        }
    }

    switch (format)
    {
    case eFormatHours:
        // The width 2 counts the decimals too and pads nothing here, so seconds under 10 get a
        // literal zero: 5.5 with 3 digits prints as 05.500.
        return formatText(std::string(s < 10.0 ? "%02d:%02d:0%2" : "%02d:%02d:%2") + precision, int(h),
                          int(m), s);
    case eFormatMinutes:
        return formatText(std::string(s < 10.0 ? "%02d:0%2" : "%02d:%2") + precision, int(m), s);
    case eFormatSeconds:
        return formatText("%2" + precision + " s", double(m_nTicks) / 1e9);
    case eFormatMilliseconds:
        return formatText("%2" + precision + " ms", double(m_nTicks) / 1e6);
    case eFormatMicroseconds:
        // The two escaped bytes are the micro sign in UTF-8.
        return formatText("%2" + precision + " \xC2\xB5s", double(m_nTicks) / 1e3);
    default:
        return formatText("%ld ns", long(m_nTicks));
    }
}

} // namespace VX::HWL2
