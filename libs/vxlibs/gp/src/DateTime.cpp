#include "vx/gp/DateTime.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/conversion.hpp>

#include <stdexcept>

namespace VX::GP
{

DateTime DateTime::makeFrom(const struct timespec& time)
{
    // Whole seconds only; the date parts raise their range errors for years boost cannot hold.
    const std::time_t seconds = time.tv_sec;
    struct tm parts
    {
    };
    if (::gmtime_r(&seconds, &parts) == nullptr)
        throw std::out_of_range("file time out of range");
    // Checked here so that a far year cannot wrap in the narrowing below; boost's own checks then apply.
    if (parts.tm_year + 1900 < 1400 || parts.tm_year + 1900 > 9999)
        throw boost::gregorian::bad_year();
    const boost::gregorian::date day(static_cast<unsigned short>(parts.tm_year + 1900),
                                     static_cast<unsigned short>(parts.tm_mon + 1),
                                     static_cast<unsigned short>(parts.tm_mday));
    const boost::posix_time::time_duration timeOfDay(parts.tm_hour, parts.tm_min, parts.tm_sec);
    return DateTime(boost::posix_time::ptime(day, timeOfDay));
}

} // namespace VX::GP
