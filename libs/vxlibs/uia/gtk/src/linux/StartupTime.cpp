/*
 * Reads the timestamp at the end of a startup notification id, returning 0 when there is none or
 * it is malformed: "a_TIME1_TIME345" gives 345.
 */
#include "vx/uia/backend/StartupTime.h"

#include <cstring>
#include <limits>

namespace VX::UIA::DETAIL
{

std::uint32_t startupNotificationTime(const char* startupId)
{
    if (startupId == nullptr)
        return 0;
    // The last "_TIME": the unique part before it may hold the word too.
    const char* marker = nullptr;
    for (const char* at = std::strstr(startupId, "_TIME"); at != nullptr; at = std::strstr(at + 1, "_TIME"))
        marker = at;
    if (marker == nullptr)
        return 0;
    const char* digits = marker + std::strlen("_TIME");
    if (*digits == '\0')
        return 0;
    std::uint64_t time = 0;
    for (const char* p = digits; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
            return 0;
        time = time * 10 + std::uint64_t(*p - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 4294967295 passes, 4294967296 gives 0.
        if (time > std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    return std::uint32_t(time);
}

} // namespace VX::UIA::DETAIL
