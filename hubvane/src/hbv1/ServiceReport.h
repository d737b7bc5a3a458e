#pragma once

#include <chrono>
#include <string>

namespace VX::HBV1
{

class Hubvane1AppModule;

namespace DETAIL
{

/// What the person running the service reads on standard error whatever the trace settings: one line at
/// start, a status block on request and one line at the end.
class ServiceReport
{
public:
    explicit ServiceReport(const Hubvane1AppModule& module) : m_rModule(module) {}

    /// The version, where the message ports are, the MIDI system the ports go to and how to stop it.
    void printStart();
    /// Uptime, each served unit with its MIDI ports and the client holding its focus, the client count.
    void printStatus() const;
    /// Why the service ends: "signal SIGTERM", "error: ..." and so on.
    void printEnd(const std::string& reason) const;
    /// The system sleeps or woke up: the devices were suspended or resumed.
    void printSleep(bool sleeping) const;

private:
    const Hubvane1AppModule& m_rModule;
    std::chrono::steady_clock::time_point m_tStart = std::chrono::steady_clock::now();
};

} // namespace DETAIL

} // namespace VX::HBV1
