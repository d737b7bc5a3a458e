#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VX::HWL2::DETAIL
{

/// Replies that other threads hand to a receive loop: a handler that answers later posts its reply here,
/// and the loop, woken through its wake-up descriptor, writes it to the connection that asked. A reply
/// posted after the loop ended, or for a connection that has gone, is dropped.
class ReplyMailbox
{
public:
    struct tPosted
    {
        std::uint64_t nConnection = 0;
        std::uint32_t nStatus = 0;
        std::vector<std::uint8_t> vecBytes;
    };

    explicit ReplyMailbox(int wakeFd) : m_hWake(wakeFd) {}

    void post(std::uint64_t connection, std::uint32_t status, const std::uint8_t* data, std::size_t length);
    /// The replies posted since the last call, oldest first.
    std::vector<tPosted> take();
    /// From the loop as it ends: later posts are dropped, and the wake-up descriptor is no longer written.
    void close();

private:
    std::mutex m_mtx;
    const int m_hWake;
    bool m_bOpen = true;
    std::vector<tPosted> m_vecPosted;
};

} // namespace VX::HWL2::DETAIL
