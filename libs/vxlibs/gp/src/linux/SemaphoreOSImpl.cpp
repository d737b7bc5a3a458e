/*
 * A counting semaphore on a POSIX sem_t that lives inside the object's own byte array, so no heap
 * memory is needed. create must succeed before any other call, and destroy must come last, when no
 * thread waits any more. The waits restart when a signal handler interrupts them.
 */
#include "vx/gp/SemaphoreOSImpl.h"

#include <cassert>
#include <cerrno>
#include <ctime>
#include <new>
#include <semaphore.h>

namespace VX::GP::DETAIL
{
namespace
{

static_assert(sizeof(sem_t) <= 32 && alignof(sem_t) <= 8, "sem_t must fit the embedded storage");

sem_t* asSem(unsigned char* storage)
{
    return std::launder(reinterpret_cast<sem_t*>(storage));
}

} // namespace

bool SemaphoreOSImpl::create(unsigned count)
{
    // The 0 limits the semaphore to the threads of this process. A count above the system's
    // maximum makes it fail.
    return sem_init(new (m_aStorage) sem_t, 0, count) == 0;
}

void SemaphoreOSImpl::destroy()
{
    sem_destroy(asSem(m_aStorage));
}

void SemaphoreOSImpl::post()
{
    const int rc = sem_post(asSem(m_aStorage));
    assert(rc == 0);
    (void)rc;
}

void SemaphoreOSImpl::wait()
{
    while (sem_wait(asSem(m_aStorage)) != 0)
    {
        // Only a signal handler can interrupt the wait; any other error is a misuse.
        assert(errno == EINTR);
    }
}

bool SemaphoreOSImpl::tryWait()
{
    while (sem_trywait(asSem(m_aStorage)) != 0)
    {
        // Any error but an interruption, normally a count of zero, means not acquired.
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool SemaphoreOSImpl::waitMS(int ms)
{
    // Negative means wait without limit, zero means don't wait at all.
    if (ms < 0)
    {
        wait();
        return true;
    }
    if (ms == 0)
        return tryWait();

    // An absolute deadline on the monotonic clock: interrupted waits resume against the same deadline.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += long(ms % 1000) * 1000000L;
    // The nanoseconds must stay below one second or the wait fails as invalid. 1500 ms from
    // 700000000 ns gives 1200000000 ns, which becomes 200000000 ns and one more second.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (sem_clockwait(asSem(m_aStorage), CLOCK_MONOTONIC, &deadline) != 0)
    {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace VX::GP::DETAIL
