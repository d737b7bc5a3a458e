#pragma once

#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <memory>
#include <string>

namespace boost::asio
{
class io_context;
}

namespace VX::HWL2::TESTING
{

/// Lets another process drive a virtual bus: a Unix stream socket served on an event loop (no thread of
/// its own), one command per line, one answer line per command ("ok ..." or "error <reason>").
///
/// Commands (numbers in decimal or 0x hex, bytes as hex text, texts %-escaped):
///   plug hid|usb vendor=V product=P [version=N] [serial=S] [manufacturer=S] [name=S] [max-input=N]
///        [numbered=0|1] [interface=SUBCLASS:NUMBER:EP,EP...]   -> ok HANDLE
///        (an endpoint is its address followed by b for bulk or i for interrupt, e.g. 0x02b)
///   unplug HANDLE | list | state HANDLE (-> ok open=0|1 subscribed=0|1)
///   input HANDLE BYTES | set-input HANDLE ID BYTES | set-feature HANDLE ID BYTES | feature HANDLE ID
///   writes HANDLE (-> ok KIND:TARGET:BYTES ..., KIND one of output, feature, bulk, interrupt)
///   clear-writes HANDLE | fail HANDLE MASK (1 open, 2 write, 4 read)
class VirtualUSBControlChannel
{
public:
    /// A line longer than this ends its connection.
    static constexpr std::size_t s_nMaxLine = 64 * 1024;

    explicit VirtualUSBControlChannel(std::shared_ptr<VirtualUSBBus> bus);
    ~VirtualUSBControlChannel();
    VirtualUSBControlChannel(const VirtualUSBControlChannel&) = delete;
    VirtualUSBControlChannel& operator=(const VirtualUSBControlChannel&) = delete;

    /// Listens on `path` (a stale socket there is replaced) and serves connections on `loop`. Started and
    /// stopped on the loop's thread (or while the loop does not run).
    bool start(boost::asio::io_context& loop, const std::string& path);
    /// Closes the listener and every connection.
    void stop();

    /// Carries out one command line and gives the answer line (without the line end).
    std::string handleCommand(const std::string& line);

private:
    class tServer;

    std::shared_ptr<VirtualUSBBus> m_pBus;
    std::shared_ptr<tServer> m_pServer;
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
