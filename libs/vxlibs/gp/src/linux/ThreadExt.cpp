#include "vx/gp/ThreadExt.h"

#include <cstring>
#include <pthread.h>
#include <sched.h>

namespace VX::thread_ext
{

Priority::Priority(ePriority level)
{
    switch (level)
    {
    case 1:
        m_nPriority = 37;
        break;
    case 2:
    case 7:
        m_nPriority = 25;
        break;
    case 3:
        m_nPriority = 47;
        break;
    case 4:
        m_nPriority = 43;
        break;
    case 5:
    case 6:
        m_nPriority = 21;
        break;
    default:
        m_nPriority = 31;
        break;
    }
}

namespace this_thread
{

void setPriority(Priority priority)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return;
    param.sched_priority = priority.getValue();
    // Refused outside the real-time policies (and without the right to use them): the thread keeps its
    // scheduling.
    (void)pthread_setschedparam(pthread_self(), policy, &param);
}

void setName(const char* name)
{
    if (name == nullptr)
        return;
    constexpr std::size_t maxBytes = 15; // the kernel's limit without the terminating NUL
    char buffer[maxBytes + 1] = {};
    std::size_t length = std::strlen(name);
    if (length > maxBytes)
    {
        length = maxBytes;
        // Step back over continuation bytes to the start of the character that did not fit.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, name, length);
    (void)pthread_setname_np(pthread_self(), buffer);
}

} // namespace this_thread
} // namespace VX::thread_ext
