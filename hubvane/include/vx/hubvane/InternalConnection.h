#pragma once

#include "vx/hubvane/InternalClient.h"
#include "vx/hwl2/server/Connection.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace VX::HWL2::SERVER
{

/// The in-process connection of a built-in client. A direct connection calls the client on the sender's
/// thread; a queued one copies each message into a ring of 257 slots (at most 256 waiting messages; when
/// full the newest is dropped, and the send still succeeds) that one delivery thread empties in sending
/// order. Several threads publish at once, so the ring is guarded by a mutex held only for its indices.
///
/// The connection owns its client. `reset` (also run by the destructor) stops the delivery thread,
/// dropping what still waits, and then releases the client.
class InternalConnection : public Connection
{
public:
    static constexpr std::size_t s_nRingSlots = 257;

    /// `communicationType`: 0 direct, 1 queued; other values refuse every send.
    InternalConnection(std::string name, std::shared_ptr<InternalClient> client, int communicationType);
    ~InternalConnection() override;

    /// Nothing to set up in process: true.
    bool setup(MsgDeviceConnectBase& request, tRequestHandler requestHandler, tRequestHandler midiHandler,
               unsigned maxRequestSize) override;
    bool establish(MsgConnectionEstablished& request, tDroppedHandler droppedHandler) override;
    /// True while the connection holds its client.
    bool isConnected() const override;
    void reset() override;
    /// False for a record without type and without a client; queued sends are true even when dropped.
    bool sendMessage(Message& message) const override;
    void onConnectionDropped(unsigned long long value) override;

    /// Installs the client's request path and, for a queued connection, starts delivery.
    void setServerCallback(InternalClient::tServerCallback callback);

    int getCommunicationType() const { return m_nCommunicationType; }

private:
    void deliveryLoop();

    std::shared_ptr<InternalClient> m_pClient;
    const int m_nCommunicationType;

    mutable std::mutex m_mtxRing;
    mutable std::condition_variable m_cvWake;
    mutable std::uint64_t m_nWriteIndex = 0;
    mutable std::array<std::shared_ptr<std::vector<std::uint8_t>>, s_nRingSlots> m_aRing;
    std::uint64_t m_nReadIndex = 0;
    std::thread m_hThread;
    std::atomic<bool> m_bRunning{false};
};

} // namespace VX::HWL2::SERVER
