#pragma once

#include "vx/hwl2/Timestamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

/// Bytes that arrived at a virtual destination together, with their time stamp.
struct MIDIPacket
{
    Timestamp timestamp;
    std::vector<std::uint8_t> bytes;
};

/// One device's presence in the MIDI system: one client with a virtual source (other software reads what
/// the device sends) and a virtual destination (other software writes to the device). The ports are
/// visible to other software exactly while they are open.
///
/// The MIDI system's backend implements it: `MIDIDevice::OSImpl` on the real system, a loopback in tests.
/// One object serves one opening: it is made, opened, used, closed and destroyed. Opening and closing run
/// on one thread of the process at a time (they may wait on a MIDI server); `send` runs on other threads,
/// serialised by the owner, and must not wait on the MIDI server; only the receive function runs on a
/// thread of the backend.
class IMIDIPorts
{
public:
    /// Called on a thread of the backend (never a real-time thread of the MIDI system) with the packets
    /// that reached the destination together, in arrival order. Never called after `close` or the
    /// destructor returned.
    using tReceiveFunction = std::function<void(const std::vector<MIDIPacket>&)>;

    struct tNames
    {
        std::string client;
        std::string source;
        std::string destination;
    };

    virtual ~IMIDIPorts() = default;

    /// Creates the source and makes it visible; false when the MIDI system refuses.
    virtual bool openSource() = 0;
    /// Creates the destination and makes it visible; false when the MIDI system refuses.
    virtual bool openDestination() = 0;
    /// Removes both ports (those that are open); the client stays.
    virtual void close() = 0;
    /// Emits bytes on the open source, without waiting on the MIDI system.
    virtual void send(const std::uint8_t* data, std::size_t length) = 0;
    /// Whether the MIDI system took the open ports away (its server ended); the owner closes them and
    /// opens them again when the system is back.
    virtual bool isLost() const { return false; }
    /// Why the last opening failed, for people ("no JACK server answers"); empty when not known.
    virtual std::string describeFailure() const { return {}; }
    /// Whether the last opening failed because no MIDI server runs: the ports are tried again when one
    /// starts, not on a timer. A backend that answers true tells the keeper when its ports were lost
    /// (`MIDIDevice::noteSystemChange`).
    virtual bool lacksServer() const { return false; }
};

/// Makes the ports of one device with the given names and receive function.
using tMIDIPortsFactory =
    std::function<std::unique_ptr<IMIDIPorts>(const IMIDIPorts::tNames&, IMIDIPorts::tReceiveFunction)>;

} // namespace VX::HWL2::SERVER
