#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <ctime>

namespace VX::GP
{

/// One UTC point in time at microsecond resolution; the default value is not-a-date-time, which callers
/// test for before comparing.
class DateTime
{
public:
    DateTime() = default;
    explicit DateTime(const boost::posix_time::ptime& time) : m_aTime(time) {}

    /// A file system time; fractions of a second are dropped. Raises boost.date_time's range errors for
    /// a year outside 1400 to 9999.
    static DateTime makeFrom(const struct timespec& time);

    const boost::posix_time::ptime& get() const { return m_aTime; }
    bool isNotADateTime() const { return m_aTime.is_not_a_date_time(); }

    bool operator==(const DateTime& other) const { return m_aTime == other.m_aTime; }
    bool operator!=(const DateTime& other) const { return m_aTime != other.m_aTime; }
    bool operator<(const DateTime& other) const { return m_aTime < other.m_aTime; }

private:
    boost::posix_time::ptime m_aTime{boost::posix_time::not_a_date_time};
};

} // namespace VX::GP
