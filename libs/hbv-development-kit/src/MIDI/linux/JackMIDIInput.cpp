/*
 * Runs one process-wide thread that calls `deliverInput` on each registered ports object, then
 * sleeps. The list and the wake flag share one lock, which the thread releases only while it
 * waits, so `add`, `remove` and `wake` block during a pass.
 */
#include "MIDI/linux/JackMIDIInput.h"

#include "MIDI/linux/JackMIDIPorts.h"

#include <algorithm>
#include <pthread.h>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

/// Never faster than this, whatever the JACK period.
constexpr std::chrono::microseconds s_tShortestLook{1000};

} // namespace

JackMIDIInput& JackMIDIInput::getInstance()
{
    // Leaked on purpose: destroying a joinable `std::thread` at exit would call `std::terminate`.
    static JackMIDIInput* s_pInput = []
    {
        auto* input = new JackMIDIInput();
        input->m_aThread = std::thread([input] { input->run(); });
        return input;
    }();
    return *s_pInput;
}

void JackMIDIInput::add(JackMIDIPorts* ports)
{
    std::lock_guard<std::mutex> lock(m_theLock);
    m_vecPorts.push_back(ports);
    m_bWoken = true;
    m_theWake.notify_all();
}

void JackMIDIInput::remove(JackMIDIPorts* ports)
{
    // Deliveries run under the lock: once it is taken, none to these ports runs.
    std::lock_guard<std::mutex> lock(m_theLock);
    m_vecPorts.erase(std::remove(m_vecPorts.begin(), m_vecPorts.end(), ports), m_vecPorts.end());
}

void JackMIDIInput::wake()
{
    std::lock_guard<std::mutex> lock(m_theLock);
    m_bWoken = true;
    m_theWake.notify_all();
}

void JackMIDIInput::run()
{
    ::pthread_setname_np(::pthread_self(), "MIDI input");
    std::unique_lock<std::mutex> lock(m_theLock);
    for (;;)
    {
        // The maximum stands for "nobody listens" and selects the untimed wait; periods of 500 and
        // 5000 us give 1000.
        std::chrono::microseconds period = std::chrono::microseconds::max();
        for (JackMIDIPorts* ports : m_vecPorts)
        {
            // Runs with the non-recursive lock held, so a receive function must not call back into
            // `add`, `remove` or `wake`.
            ports->deliverInput();
            if (ports->isListened())
                period = std::min(period, std::max(s_tShortestLook, ports->getPeriod()));
        }
        if (period == std::chrono::microseconds::max())
            m_theWake.wait(lock, [this] { return m_bWoken; });
        else
            m_theWake.wait_for(lock, period, [this] { return m_bWoken; });
        m_bWoken = false;
    }
}

} // namespace VX::HWL2::SERVER::DETAIL
