#pragma once

#include "vx/hwl2/server/MIDIPorts.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

/// An in-process MIDI system for tests: devices made with its factory open their ports here instead of
/// on ALSA or JACK. Tests see which ports are visible, read what a device sent, and play the part of
/// other software by delivering packet lists to a device's destination.
class LoopbackMIDI
{
public:
    LoopbackMIDI();
    ~LoopbackMIDI();
    LoopbackMIDI(const LoopbackMIDI&) = delete;
    LoopbackMIDI& operator=(const LoopbackMIDI&) = delete;

    /// Makes ports in this system; it may outlive the system object.
    SERVER::tMIDIPortsFactory factory() const;

    /// Names of the visible ports, sources and destinations, in opening order.
    std::vector<std::string> getVisiblePorts() const;
    bool isVisible(const std::string& portName) const;
    /// The client name of every device made so far, in order.
    std::vector<std::string> getClients() const;

    /// Every send of the source named `sourceName`, in order (one entry per packet).
    std::vector<std::vector<std::uint8_t>> getSent(const std::string& sourceName) const;

    /// How often a source was asked to send while it was not open (the owner must not do that).
    std::size_t getSendsWhileClosed() const;

    /// Hands `packets` to the visible destination named `destinationName`, as one list, on the calling
    /// thread. False when no such destination is visible.
    bool deliver(const std::string& destinationName, const std::vector<SERVER::MIDIPacket>& packets);

    /// From now on opening a source (or a destination) fails, as on a MIDI system that refuses.
    void setRefuseSources(bool refuse);
    void setRefuseDestinations(bool refuse);
    /// From now on opening a source waits until this is set false again, as a MIDI server that stopped
    /// answering holds its caller.
    void setHoldOpenings(bool hold);

    struct tState;

private:
    std::shared_ptr<tState> m_pState;
};

/// Makes every `VX::HWL2::SERVER::MIDIDevice` built without its own factory use `midi` while it lives.
class ScopedLoopbackMIDI
{
public:
    explicit ScopedLoopbackMIDI(const LoopbackMIDI& midi);
    ~ScopedLoopbackMIDI();
    ScopedLoopbackMIDI(const ScopedLoopbackMIDI&) = delete;
    ScopedLoopbackMIDI& operator=(const ScopedLoopbackMIDI&) = delete;
};

} // namespace VX::HWL2::TESTING
