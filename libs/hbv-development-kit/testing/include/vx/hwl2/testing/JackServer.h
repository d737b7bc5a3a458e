#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

namespace VX::HWL2::TESTING
{

/// A private JACK server for tests and benchmarks: `jackd --no-realtime -S -d dummy -r 48000 -p 256` under a
/// name of its own, so that runs never meet another server; synchronous (`-S`), so that no MIDI event is
/// lost when a client is late on a loaded machine. Stopped by `stop` or the destructor. A latency
/// benchmark gives a shorter period (`periodFrames`).
class JackServer
{
public:
    explicit JackServer(unsigned periodFrames = 256);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    /// Starts the server and waits until a client can connect to it; false with the reason when it
    /// cannot start (no jackd, it exits, or it does not answer within `timeout`).
    bool start(std::string& whyNot, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    /// Ends the server with SIGTERM (SIGKILL after 10 s), continuing it first if it was stopped.
    void stop();
    /// Sends `signo` to the running server and, for SIGKILL and SIGTERM, waits until it is gone (no
    /// answer by then: killed); false when no server runs. SIGSTOP leaves it hanging until `stop`.
    bool signal(int signo);

    /// The server name; clients reach it with JACK_DEFAULT_SERVER set to it.
    const std::string& getName() const { return m_strName; }

    /// Whether a skip for a missing part must fail instead (the CI environment variable is "true").
    static bool isCI();

private:
    bool startOnce(std::string& whyNot, std::chrono::milliseconds timeout);
    std::string readLog() const;

    std::string m_strName;
    std::string m_strFolder;
    unsigned m_nPeriodFrames;
    pid_t m_nPid = -1;
};

} // namespace VX::HWL2::TESTING
