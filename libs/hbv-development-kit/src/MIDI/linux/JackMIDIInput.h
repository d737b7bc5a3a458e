#pragma once

// The thread that takes what JACK's process callbacks queued at the devices' destinations and hands it to
// the devices: the process callback runs on JACK's real-time thread, where nothing may allocate, lock or
// wait, so the device's own processing (parsing, LED feedback) runs here. The callback cannot wake a
// thread without a system call, so this thread looks at the queues once per JACK period while a
// destination has a connection (what a host sends waits one period at most), and sleeps otherwise until
// a connection is made.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace VX::HWL2::SERVER::DETAIL
{

class JackMIDIPorts;

class JackMIDIInput
{
public:
    /// Made on first use and never destroyed, like the JACK library's own state.
    static JackMIDIInput& getInstance();

    /// The ports' queue is read from now on, until `remove`.
    void add(JackMIDIPorts* ports);
    /// Returns once no delivery to `ports` runs and none will.
    void remove(JackMIDIPorts* ports);
    /// A connection changed (JACK's notification thread): look at the queues again.
    void wake();

private:
    JackMIDIInput() = default;
    void run();

    std::mutex m_theLock;
    std::condition_variable m_theWake;
    bool m_bWoken = false;
    std::vector<JackMIDIPorts*> m_vecPorts;
    std::thread m_aThread;
};

} // namespace VX::HWL2::SERVER::DETAIL
