#pragma once

#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/server/MIDIPorts.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2
{
class USBDevice;
}

namespace VX::HWL2::SERVER
{

namespace DETAIL
{
class MIDIUnitPorts;
}

/// Makes one hardware controller appear to other music software as a MIDI device: a client with one
/// virtual source (what the controller sends) and one virtual destination (what host software sends to
/// the controller). The ports are visible only between a successful `start` and `stop`.
///
/// Every device's ports are opened and closed by one thread of the process (`DETAIL::MIDIPortsKeeper`),
/// so a MIDI server that hangs holds up no other thread: `start` and `stop` wait for it a bounded time,
/// and `sendEvents` never waits on it. Input arrives on a thread of the MIDI backend and goes to the input
/// callback there, sorted by time stamp; the owner assigns the callback before `start` and leaves it while
/// started.
///
/// The ports follow the MIDI system: between `start` and `stop` ports that could not be opened are tried
/// again when a MIDI server may have started (its socket or device node appeared; a refusal for another
/// reason is tried again once a second), and open ones that the server took away are closed when the MIDI
/// system reports it. Idle devices cost the keeper no wake-up. Started devices whose names
/// would meet get distinct ones: the second "X - 1" becomes "X - 2", the second "Y" becomes "Y - 2".
class MIDIDevice
{
public:
    /// Port type, port index, bytes, byte count, time stamp.
    using tInputCallback = std::function<void(eMidiPortType, std::uint8_t, const std::uint8_t*, std::uint32_t,
                                              const Timestamp&)>;

    class OSImpl;

    /// Ports on the process's MIDI system (see `setDefaultPortsFactory`).
    MIDIDevice(const std::string& name, bool splitNames);
    /// Ports made by `factory`.
    MIDIDevice(const std::string& name, bool splitNames, const tMIDIPortsFactory& factory);
    ~MIDIDevice();
    MIDIDevice(const MIDIDevice&) = delete;
    MIDIDevice& operator=(const MIDIDevice&) = delete;

    /// The client, source and destination names for a base name.
    static IMIDIPorts::tNames makeNames(const std::string& name, bool splitNames);
    /// For people: `MIDI client "X Midi" with the ports "X Input" and "X Output"` (one name once).
    static std::string describePorts(const IMIDIPorts::tNames& names);

    /// Replaces the factory that devices made without one use; an empty function restores the system's
    /// own (`MIDIDevice::OSImpl`). For tests that run whole controllers without a MIDI system.
    static void setDefaultPortsFactory(tMIDIPortsFactory factory);

    /// The MIDI system that devices made without a factory use now, for people: "the ALSA sequencer" or
    /// "JACK".
    static std::string describeSystem();

    /// What is left of the stopped devices' MIDI clients when `settle` returns.
    enum class eSettle
    {
        eSettled,            ///< every client of a stopped device is closed, or none was ever opened
        eClientsLeft,        ///< clients are not closed yet, though the MIDI system holds nothing
        eServerHoldsClients, ///< the MIDI system holds a closing or an opening while clients wait to close
        eServerHoldsOpening  ///< the MIDI system holds the opening of a client; none waits to be closed
    };
    /// Waits until the ports of every stopped device are closed, at most `limit`, and says what is left:
    /// the process may end without them.
    static eSettle settle(std::chrono::milliseconds limit);
    /// The MIDI system changed in a way the process does not watch for itself (a backend's ports were
    /// lost, a test's sequencer came back): every device's ports are looked at soon. Safe from any thread
    /// and under any lock.
    static void noteSystemChange();

    /// The names of the ports: the base names until the first `start`, then those it chose.
    IMIDIPorts::tNames getNames() const;
    /// For people, while the ports are not open: why ("no JACK server answers").
    std::string describeAbsence() const;

    void setInputCallback(tInputCallback callback);

    /// Makes the source, then the destination visible; true and started when both succeeded. Either way
    /// the device keeps them open from now on, whenever the MIDI system lets it, until `stop`. Waits for
    /// the opening at most `s_tStartPatience` after the MIDI system stopped answering.
    bool start(USBDevice* device = nullptr);
    /// Not started; both ports hidden (at most `s_tStopPatience` after the MIDI system stopped answering:
    /// then as soon as it lets them go).
    void stop();
    /// Whether the ports are open now.
    bool isStarted() const;

    /// How often ports refused for another reason than a missing server are tried again.
    static constexpr std::chrono::milliseconds s_tWatchPeriod{1000};
    static constexpr std::chrono::milliseconds s_tStartPatience{2000};
    static constexpr std::chrono::milliseconds s_tStopPatience{1000};

    /// Emits the buffer's bytes on the source as one packet while started; buffers of the device's own
    /// MIDI jacks (external) never go there.
    void sendEvents(eMidiPortType portType, const USBMidiBuffer& buffer);

private:
    std::shared_ptr<DETAIL::MIDIUnitPorts> m_pUnit;
};

} // namespace VX::HWL2::SERVER
