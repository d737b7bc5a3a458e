#pragma once

#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/server/MIDIPorts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VX::HWL2
{
class USBDevice;
}

namespace VX::HWL2::SERVER
{

/// Makes one hardware controller appear to other music software as a MIDI device: a client with one
/// virtual source (what the controller sends) and one virtual destination (what host software sends to
/// the controller). The ports are visible only between a successful `start` and `stop`.
///
/// Opening, closing and sending are serialised by one recursive lock. Input arrives on the MIDI system's
/// thread and goes to the input callback there, sorted by time stamp; the owner assigns the callback
/// before `start` and leaves it while started.
///
/// The ports follow the MIDI system: between `start` and `stop` a watch thread of the device checks once a
/// second whether ports that could not be opened can be opened now (a MIDI server started after the
/// device arrived) and whether open ones were taken away (the server ended), closing them then.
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

    const IMIDIPorts::tNames& getNames() const { return m_theNames; }

    void setInputCallback(tInputCallback callback) { m_fnInput = std::move(callback); }

    /// Makes the source, then the destination visible; true and started when both succeeded. Either way
    /// the device keeps them open from now on, whenever the MIDI system lets it, until `stop`.
    bool start(USBDevice* device = nullptr);
    /// Not started; both ports hidden; the watch ended.
    void stop();
    /// Whether the ports are open now.
    bool isStarted() const { return m_bStarted.load(); }

    /// How often the watch looks at the MIDI system.
    static constexpr std::chrono::milliseconds s_tWatchPeriod{1000};

    /// Emits the buffer's bytes on the source as one packet while started; buffers of the device's own
    /// MIDI jacks (external) never go there.
    void sendEvents(eMidiPortType portType, const USBMidiBuffer& buffer);

private:
    void receivePackets(const std::vector<MIDIPacket>& packets);
    /// Opens both ports under the lock (a source without its destination stays hidden too).
    bool openPorts();
    /// Once a period while wanted: opens missing ports and closes lost ones.
    void watch();
    void stopWatch();

    const IMIDIPorts::tNames m_theNames;
    std::unique_ptr<IMIDIPorts> m_pImpl;
    tInputCallback m_fnInput;
    std::atomic<bool> m_bStarted{false};
    std::recursive_mutex m_theLock;

    std::mutex m_theWatchLock;
    std::condition_variable m_theWatchWake;
    bool m_bWatchEnds = false;
    std::thread m_aWatch;
};

} // namespace VX::HWL2::SERVER
