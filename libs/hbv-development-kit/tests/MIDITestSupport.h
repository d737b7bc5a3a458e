#pragma once

#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace VX::HWL2::TESTING
{

/// A device buffer holding `bytes` (at most 64).
inline USBMidiBuffer makeMidiBuffer(const std::vector<std::uint8_t>& bytes)
{
    USBMidiBuffer buffer;
    buffer.byteCount = std::uint32_t(std::min<std::size_t>(bytes.size(), USBMidiBuffer::s_nCapacity));
    std::copy(bytes.begin(), bytes.begin() + buffer.byteCount, buffer.data);
    return buffer;
}

/// What a device's input callback received, one entry per call.
class MIDIInputLog
{
public:
    using tBytes = std::vector<std::uint8_t>;

    void attach(SERVER::MIDIDevice& device)
    {
        device.setInputCallback(
            [this](eMidiPortType, std::uint8_t, const std::uint8_t* data, std::uint32_t length,
                   const Timestamp&)
            {
                {
                    std::lock_guard<std::mutex> lock(m_theLock);
                    m_vecInput.emplace_back(data, data + length);
                }
                m_theArrival.notify_all();
            });
    }
    std::vector<tBytes> get() const
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        return m_vecInput;
    }
    /// The entries once `count` are in, or after 10 s.
    std::vector<tBytes> waitFor(std::size_t count) const
    {
        std::unique_lock<std::mutex> lock(m_theLock);
        m_theArrival.wait_for(lock, std::chrono::seconds(10), [&] { return m_vecInput.size() >= count; });
        return m_vecInput;
    }
    /// Every byte received, in order, once `count` bytes are in, or after 10 s.
    tBytes waitForBytes(std::size_t count) const
    {
        std::unique_lock<std::mutex> lock(m_theLock);
        m_theArrival.wait_for(lock, std::chrono::seconds(10), [&] { return joined().size() >= count; });
        return joined();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        m_vecInput.clear();
    }

private:
    /// Every byte received, in order; under m_theLock.
    tBytes joined() const
    {
        tBytes all;
        for (const tBytes& chunk : m_vecInput)
            all.insert(all.end(), chunk.begin(), chunk.end());
        return all;
    }

    mutable std::mutex m_theLock;
    mutable std::condition_variable m_theArrival;
    std::vector<tBytes> m_vecInput;
};

} // namespace VX::HWL2::TESTING
