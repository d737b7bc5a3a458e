#pragma once

// The messages of a device's JACK client on their way between the process callback and another thread: a
// JACK ring buffer holding whole messages, each a 32-bit length and its bytes. One thread writes and one
// reads: the sending thread and the process callback for what the device sends, the process callback and
// the input thread for what reaches it.
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace VX::HWL2::SERVER::DETAIL::JackMIDIQueue
{

using tLength = std::uint32_t;

/// Queues one message made of `count` parts (a header and the bytes), read back as one message. Its length
/// and bytes become readable together, in one advance of the write position, so the reader never sees a
/// length without its bytes. False, with nothing queued, when the ring has no room for the whole message.
/// Neither allocates, locks nor makes a system call: the process callback queues with it too.
inline bool pushParts(jack_ringbuffer_t* ring, const void* const* parts, const std::size_t* sizes,
                      std::size_t count)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += sizes[i];
    const tLength length = tLength(size);
    const std::size_t total = sizeof length + size;
    if (size > 0xFFFFFFFFu || jack_ringbuffer_write_space(ring) < total)
        return false;
    // The free space may wrap around the ring's end: two parts, the second at the ring's start.
    jack_ringbuffer_data_t space[2];
    jack_ringbuffer_get_write_vector(ring, space);
    auto put = [&space](std::size_t at, const void* from, std::size_t n)
    {
        const char* bytes = static_cast<const char*>(from);
        const std::size_t first = at < space[0].len ? std::min(n, space[0].len - at) : 0;
        if (first != 0)
            std::memcpy(space[0].buf + at, bytes, first);
        if (n > first)
            std::memcpy(space[1].buf + (at + first - space[0].len), bytes + first, n - first);
    };
    put(0, &length, sizeof length);
    std::size_t at = sizeof length;
    for (std::size_t i = 0; i < count; ++i)
    {
        put(at, parts[i], sizes[i]);
        at += sizes[i];
    }
    jack_ringbuffer_write_advance(ring, total);
    return true;
}

/// Queues one message.
inline bool push(jack_ringbuffer_t* ring, const std::uint8_t* message, std::size_t size)
{
    const void* parts[] = {message};
    const std::size_t sizes[] = {size};
    return pushParts(ring, parts, sizes, 1);
}

/// Hands the first whole queued message to `reserve(size)`, which gives the place for its bytes or
/// nullptr when there is no room: the message then stays queued, as does a message not yet whole. True
/// when a message was taken.
template <class tReserve>
bool takeOne(jack_ringbuffer_t* ring, tReserve&& reserve)
{
    tLength length = 0;
    if (jack_ringbuffer_read_space(ring) < sizeof length)
        return false;
    jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&length), sizeof length);
    if (jack_ringbuffer_read_space(ring) < sizeof length + length)
        return false;
    std::uint8_t* slot = reserve(std::size_t(length));
    if (slot == nullptr)
        return false;
    jack_ringbuffer_read_advance(ring, sizeof length);
    jack_ringbuffer_read(ring, reinterpret_cast<char*>(slot), length);
    return true;
}

/// Hands each whole queued message, in order, to `reserve(size)`, which gives the place for its bytes or
/// nullptr when the cycle has no room: that message and the ones after it wait for the next cycle, as
/// does a message not yet whole.
template <class tReserve>
void drain(jack_ringbuffer_t* ring, tReserve&& reserve)
{
    while (takeOne(ring, reserve))
    {
    }
}

} // namespace VX::HWL2::SERVER::DETAIL::JackMIDIQueue
