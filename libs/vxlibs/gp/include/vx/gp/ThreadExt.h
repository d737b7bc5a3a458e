#pragma once

#include <cstdint>

namespace VX::thread_ext
{

/// Priority classes of the program's threads.
enum ePriority : int
{
    ePriorityNormal = 0,
    ePriorityAboveNormal = 1,
    ePriorityBelowNormal = 2,
    ePriorityTimeCritical = 3,
    ePriorityHighest = 4,
    ePriorityLowest = 5,
    ePriorityIdle = 6,
    ePriorityBackground = 7,
};

/// The scheduler priority of a priority class.
class Priority
{
public:
    explicit Priority(ePriority level);

    std::int32_t getValue() const { return m_nPriority; }

private:
    std::int32_t m_nPriority;
};

namespace this_thread
{

/// Asks for `priority` in the calling thread's current scheduling policy. A priority that the system
/// refuses (any value other than 0 under the normal time-sharing policy) leaves the thread as it is.
void setPriority(Priority priority);

/// Names the calling thread for debuggers and `ps`; the name is cut to the system's 15 bytes, never
/// inside a UTF-8 character.
void setName(const char* name);

} // namespace this_thread
} // namespace VX::thread_ext
