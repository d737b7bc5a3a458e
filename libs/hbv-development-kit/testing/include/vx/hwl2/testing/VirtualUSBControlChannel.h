#pragma once

#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace boost::asio
{
class io_context;
}

namespace VX::HWL2::TESTING
{

class SimulatedFX2Driver;
class FakeAlsaSequencer;
class FakeSequencerHost;

/// Lets another process drive a virtual bus: a Unix stream socket served on an event loop (no thread of
/// its own), one command per line, one answer line per command ("ok ..." or "error <reason>").
///
/// Commands (numbers in decimal or 0x hex, bytes as hex text, texts %-escaped):
///   plug hid|usb vendor=V product=P [version=N] [serial=S] [manufacturer=S] [name=S] [max-input=N]
///        [numbered=0|1] [interface=SUBCLASS:NUMBER:EP,EP...] [feature=ID:BYTES]... [fail=MASK]
///        -> ok HANDLE (an endpoint is its address followed by b for bulk or i for interrupt, e.g. 0x02b;
///        a feature report and the failures are there before the device is announced)
///   plug fx2 vendor=V product=P [serial=S] [caps=8 BYTES] [midi-ports=N]   -> ok HANDLE
///        (a USB device that the simulated legacy driver answers for; only with a driver)
///   unplug HANDLE | list | state HANDLE (-> ok open=0|1 subscribed=0|1)
///   input HANDLE BYTES | set-input HANDLE ID BYTES | set-feature HANDLE ID BYTES | feature HANDLE ID
///   writes HANDLE (-> ok KIND:TARGET:BYTES ..., KIND one of output, feature, bulk, interrupt)
///   clear-writes HANDLE | fail HANDLE MASK (1 open, refused for permission; 2 write, 4 read)
///   change HANDLE (the node changed, as udev's "change" event after new rules)
///   fx2-input HANDLE digital|analog|encoders BYTES (a block of the armed stream)
///   fx2-midi-out HANDLE PORT (-> ok BYTES ..., the runs the driver sent to MIDI port 1 or 2)
///   fx2-outputs HANDLE digital|analog (-> ok BYTES ..., every output block the driver received)
///   fx2-display HANDLE 0|1 (-> ok BYTES, the ST7529 panel's 255 x 64 gray levels row by row, 0 where
///        nothing was written)
/// With a fake ALSA sequencer (`setSequencer`), another program's client on it, "Host":
///   seq-port CLIENT PORT (-> ok caps=0xC type=0xT, or error no such port; names %-escaped)
///   seq-listen CLIENT PORT (the host subscribes to the port) | seq-received (-> ok BYTES ..., one per event)
///   seq-away (the sequencer goes away, the host's client with it) | seq-back (it is there again)
class VirtualUSBControlChannel
{
public:
    /// A line longer than this ends its connection.
    static constexpr std::size_t s_nMaxLine = 64 * 1024;

    /// With `driver`, devices of the legacy driver can be plugged as well.
    explicit VirtualUSBControlChannel(std::shared_ptr<VirtualUSBBus> bus,
                                      std::shared_ptr<SimulatedFX2Driver> driver = nullptr);
    ~VirtualUSBControlChannel();
    VirtualUSBControlChannel(const VirtualUSBControlChannel&) = delete;
    VirtualUSBControlChannel& operator=(const VirtualUSBControlChannel&) = delete;

    /// Listens on `path` (a stale socket there is replaced) and serves connections on `loop`. Started and
    /// stopped on the loop's thread (or while the loop does not run).
    bool start(boost::asio::io_context& loop, const std::string& path);
    /// Closes the listener and every connection.
    void stop();

    /// Serves the seq- commands on `sequencer`.
    void setSequencer(std::shared_ptr<FakeAlsaSequencer> sequencer);

    /// Carries out one command line (without its line end) and gives the answer line (without one).
    std::string handleCommand(std::string_view line);

private:
    class tServer;

    std::string plug(const std::vector<std::string_view>& words);
    std::string handleFX2Command(std::string_view command, USBDeviceOSHandle handle,
                                 const std::vector<std::string_view>& words);
    std::string handleSequencerCommand(const std::vector<std::string_view>& words);

    std::shared_ptr<VirtualUSBBus> m_pBus;
    std::shared_ptr<SimulatedFX2Driver> m_pDriver;
    std::shared_ptr<tServer> m_pServer;
    std::shared_ptr<FakeAlsaSequencer> m_pSequencer;
    std::unique_ptr<FakeSequencerHost> m_pHost;
    /// The words of the command being handled and the bytes of its report: their room stays for the next.
    std::vector<std::string_view> m_vecWords;
    std::vector<std::uint8_t> m_vecBytes;
};

/// The client side: a blocking connection to a channel, for test programs.
class VirtualUSBControlClient
{
public:
    VirtualUSBControlClient() = default;
    ~VirtualUSBControlClient();
    VirtualUSBControlClient(const VirtualUSBControlClient&) = delete;
    VirtualUSBControlClient& operator=(const VirtualUSBControlClient&) = delete;

    bool connect(const std::string& path);
    /// Sends one command and waits for its answer (at most 5 s); empty when the channel is gone.
    std::string request(const std::string& line);

private:
    int m_hSocket = -1;
    std::string m_strPending;
};

} // namespace VX::HWL2::TESTING
