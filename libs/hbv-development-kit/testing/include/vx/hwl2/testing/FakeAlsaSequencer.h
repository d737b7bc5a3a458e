#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

/// An ALSA sequencer inside the test's process, which `ScopedFakeAlsaSequencer` puts in libasound's place
/// for the service's MIDI ports: clients with names and ids (from 128, as the kernel numbers them), ports
/// with names, capabilities and types, subscriptions between ports, and events delivered to each
/// subscriber in the order they were sent, a client's poll descriptor being readable while events wait for
/// it. Clients never block: a read with nothing waiting answers -EAGAIN.
///
/// A test can keep it missing (opening fails as on a machine without /dev/snd/seq), let it go away (every
/// call of a client open then fails with the kernel's error and its descriptor wakes its reader) and come
/// back, and limit each client's output pool: an event occupies a cell of its sender's pool until its
/// receiver read it, and an event for which no cell is free is refused with -EAGAIN. The MIDI event
/// encoder and decoder are libasound's own, which need no sequencer.
class FakeAlsaSequencer
{
public:
    /// What opening answers while the sequencer is missing.
    static constexpr int s_nMissingError = -ENOENT;
    /// What every call of a client answers once the sequencer went away.
    static constexpr int s_nGoneError = -ENODEV;

    struct tPort
    {
        int nClient = -1;
        int nPort = -1;
        std::string strClient;
        std::string strPort;
        unsigned nCaps = 0;
        unsigned nType = 0;
    };

    FakeAlsaSequencer();
    ~FakeAlsaSequencer();
    FakeAlsaSequencer(const FakeAlsaSequencer&) = delete;
    FakeAlsaSequencer& operator=(const FakeAlsaSequencer&) = delete;

    /// Whether clients can be opened (true at first). Clients that died with `goAway` stay dead.
    void setPresent(bool present);
    /// The sequencer goes away: every client is dead, its subscriptions gone, and opening fails until
    /// `setPresent(true)`.
    void goAway();
    /// The cells of each client's output pool; unlimited at first.
    void setOutputPool(std::size_t cells);

    /// The ports of the live clients, by client id, then port id.
    std::vector<tPort> getPorts() const;
    std::optional<tPort> findPort(const std::string& clientName, const std::string& portName) const;
    /// The names of the live clients by id.
    std::vector<std::string> getClients() const;

    struct tState;

private:
    friend class FakeSequencerHost;
    friend class ScopedFakeAlsaSequencer;

    std::shared_ptr<tState> m_pState;
};

/// Another program's client on a fake sequencer, with one port that reads and writes. It subscribes to
/// the ports it listens to and subscribes the ports it plays to (as `aconnect` would); what reaches it is
/// read back as MIDI bytes, one entry per event. Used from one thread.
class FakeSequencerHost
{
public:
    FakeSequencerHost(const FakeAlsaSequencer& sequencer, const std::string& name);
    ~FakeSequencerHost();
    FakeSequencerHost(const FakeSequencerHost&) = delete;
    FakeSequencerHost& operator=(const FakeSequencerHost&) = delete;

    /// Whether the client and its port exist (the sequencer was there when it was made).
    bool isOpen() const;
    /// Subscribes this client to what the port sends: false when there is no such port or the port does not
    /// let readers subscribe.
    bool listenTo(const std::string& clientName, const std::string& portName);
    /// Subscribes the port to what this client sends: false when there is no such port or the port does not
    /// let writers subscribe.
    bool playTo(const std::string& clientName, const std::string& portName);
    /// Sends the bytes to the subscribers as the library's encoder makes events of them (a SysEx longer
    /// than `chunkBytes` in chunks); false when the sequencer refused an event.
    bool send(const std::vector<std::uint8_t>& bytes, std::size_t chunkBytes = 4096);
    /// Sends one SysEx (F0 ... F7) as a single event, whatever its length.
    bool sendSysExEvent(const std::vector<std::uint8_t>& bytes);
    /// Reads what waits; every event received so far, oldest first.
    std::vector<std::vector<std::uint8_t>> received();
    /// `received()` once it holds `count` events, or after `timeout`.
    std::vector<std::vector<std::uint8_t>>
    waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    struct tImpl;
    std::unique_ptr<tImpl> m_pImpl;
};

/// Puts `sequencer` in libasound's place for the MIDI ports made while it lives; libasound again after.
class ScopedFakeAlsaSequencer
{
public:
    explicit ScopedFakeAlsaSequencer(const FakeAlsaSequencer& sequencer);
    ~ScopedFakeAlsaSequencer();
    ScopedFakeAlsaSequencer(const ScopedFakeAlsaSequencer&) = delete;
    ScopedFakeAlsaSequencer& operator=(const ScopedFakeAlsaSequencer&) = delete;
};

} // namespace VX::HWL2::TESTING
