#pragma once

// The messages a device's JACK client sends, on their way from the sending thread to the process
// callback: a JACK ring buffer holding whole messages, each a 32-bit length and its bytes. One thread
// writes and the process callback reads.
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace VX::HWL2::SERVER::DETAIL::JackMIDIQueue
{

using tLength = std::uint32_t;

/// Queues one message. Its length and bytes become readable together, in one advance of the write
/// position, so the process callback never sees a length without its bytes. False, with nothing queued,
/// when the ring has no room for the whole message.
inline bool push(jack_ringbuffer_t* ring, const std::uint8_t* message, std::size_t size)
{
    const tLength length = tLength(size);
    const std::size_t total = sizeof length + size;
    if (size > 0xFFFFFFFFu || jack_ringbuffer_write_space(ring) < total)
        return false;
    // The free space may wrap around the ring's end: two parts, the second at the ring's start.
    jack_ringbuffer_data_t parts[2];
    jack_ringbuffer_get_write_vector(ring, parts);
    auto put = [&parts](std::size_t at, const void* from, std::size_t count)
    {
        const char* bytes = static_cast<const char*>(from);
        const std::size_t first = at < parts[0].len ? std::min(count, parts[0].len - at) : 0;
        if (first != 0)
            std::memcpy(parts[0].buf + at, bytes, first);
        if (count > first)
            std::memcpy(parts[1].buf + (at + first - parts[0].len), bytes + first, count - first);
    };
    put(0, &length, sizeof length);
    put(sizeof length, message, size);
    jack_ringbuffer_write_advance(ring, total);
    return true;
}

/// Hands each whole queued message, in order, to `reserve(size)`, which gives the place for its bytes or
/// nullptr when the cycle has no room: that message and the ones after it wait for the next cycle, as
/// does a message not yet whole.
template <class tReserve>
void drain(jack_ringbuffer_t* ring, tReserve&& reserve)
{
    tLength length = 0;
    while (jack_ringbuffer_read_space(ring) >= sizeof length)
    {
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&length), sizeof length);
        if (jack_ringbuffer_read_space(ring) < sizeof length + length)
            return;
        std::uint8_t* slot = reserve(std::size_t(length));
        if (slot == nullptr)
            return;
        jack_ringbuffer_read_advance(ring, sizeof length);
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(slot), length);
    }
}

} // namespace VX::HWL2::SERVER::DETAIL::JackMIDIQueue
