/*
 * Carries deferred replies from handler threads to the receive loop: posting queues one and wakes
 * the loop, which then takes the whole batch.
 */
#include "Transport/linux/ReplyMailbox.h"

#include <unistd.h>

namespace VX::HWL2::DETAIL
{

void ReplyMailbox::post(std::uint64_t connection, std::uint32_t status, const std::uint8_t* data,
                        std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_bOpen)
        return;
    tPosted posted;
    posted.nConnection = connection;
    posted.nStatus = status;
    if (data != nullptr)
        posted.vecBytes.assign(data, data + length);
    m_vecPosted.push_back(std::move(posted));
    const std::uint64_t one = 1;
    // Still under the lock, so once `close` returns no post touches the descriptor again.
    [[maybe_unused]] ssize_t written = ::write(m_hWake, &one, sizeof(one));
}

std::vector<ReplyMailbox::tPosted> ReplyMailbox::take()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    std::vector<tPosted> taken;
    // The loop reads the wake-up descriptor before this, so a later post wakes it anew.
    taken.swap(m_vecPosted);
    return taken;
}

void ReplyMailbox::close()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bOpen = false;
    m_vecPosted.clear();
}

} // namespace VX::HWL2::DETAIL
