// The in-process connection of the built-in clients: direct calls, or a guarded ring with one delivery
// thread.
#include "vx/hubvane/InternalConnection.h"

#include "vx/gp/ThreadExt.h"
#include "vx/hwl2/Message.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

// Type 0 calls the client directly on the sender's thread, type 1 queues a copy for the delivery
// thread; with another type sendMessage returns false.
InternalConnection::InternalConnection(std::string name, std::shared_ptr<InternalClient> client,
                                       int communicationType)
    : Connection(std::move(name)), m_pClient(std::move(client)), m_nCommunicationType(communicationType)
{
}

InternalConnection::~InternalConnection()
{
    reset();
}

// Within one process there is no channel to open, so this step and establish simply succeed.
bool InternalConnection::setup(MsgDeviceConnectBase&, tRequestHandler, tRequestHandler, unsigned)
{
    return true;
}

bool InternalConnection::establish(MsgConnectionEstablished&, tDroppedHandler)
{
    return true;
}

bool InternalConnection::isConnected() const
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    return m_pClient != nullptr;
}

// The client gets its callback before the delivery thread starts, because a delivered message may
// make it send requests. While the thread runs, a further call just replaces the callback.
void InternalConnection::setServerCallback(InternalClient::tServerCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mtxRing);
    if (m_pClient)
        m_pClient->setServerCallback(std::move(callback));
    if (m_nCommunicationType == 1 && !m_bRunning.load() && m_pClient)
    {
        m_bRunning.store(true);
        m_hThread = std::thread([this] { deliveryLoop(); });
    }
}

bool InternalConnection::sendMessage(Message& message) const
{
    if (!message.hasType())
        return false;
    // The local reference keeps the client alive through onMessage even if reset lets go of it
    // meanwhile, and the lock is not held during the call.
    std::shared_ptr<InternalClient> client;
    {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        client = m_pClient;
    }
    if (!client)
        return false;
    if (m_nCommunicationType == 0)
    {
        client->onMessage(message);
        return true;
    }
    if (m_nCommunicationType != 1)
        return false;

    // The stated payload size is capped by the buffer's capacity, so the copy cannot read past its
    // end.
    const std::size_t size =
        std::min<std::size_t>(Message::s_nHeaderSize + message.getPayloadSize(), message.getCapacity());
    // The delivery thread reads this later, when the sender may have reused its own buffer.
    auto copy = std::make_shared<std::vector<std::uint8_t>>(message.data(), message.data() + size);
    {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        // One slot stays free to tell a full ring from an empty one. With 4 slots, read index 0
        // and write index 3, (3 + 1) % 4 equals the read index: the ring is full and the message
        // is dropped.
        if ((m_nWriteIndex + 1) % s_nRingSlots != m_nReadIndex)
        {
            m_aRing[m_nWriteIndex] = std::move(copy);
            m_nWriteIndex = (m_nWriteIndex + 1) % s_nRingSlots;
        }
    }
    m_cvWake.notify_one();
    return true;
}

void InternalConnection::deliveryLoop()
{
    thread_ext::this_thread::setName("InternalClient");
    std::unique_lock<std::mutex> lock(m_mtxRing);
    while (m_bRunning.load())
    {
        // The condition is checked under the lock, so a message queued before the wait began is
        // not missed, nor does a spurious wake deliver anything.
        m_cvWake.wait(lock, [this] { return !m_bRunning.load() || m_nReadIndex != m_nWriteIndex; });
        while (m_bRunning.load() && m_nReadIndex != m_nWriteIndex)
        {
            std::shared_ptr<std::vector<std::uint8_t>> slot = std::move(m_aRing[m_nReadIndex]);
            m_nReadIndex = (m_nReadIndex + 1) % s_nRingSlots;
            std::shared_ptr<InternalClient> client = m_pClient;
            if (!slot || !client)
                continue;
            // Unlocked during the handler, so that senders can go on queueing and the client may
            // use this connection.
            lock.unlock();
            Message message(slot->data(), slot->size());
            client->onMessage(message);
            // Released before locking again: if this is the last reference, the client's
            // destructor must not run under the ring's lock.
            client.reset();
            lock.lock();
        }
    }
}

// The order matters: stop and empty the ring, wake the thread, join it, and only then give up the
// client. The join happens without the lock, which the thread needs to leave its wait. A repeated
// call finds nothing left to do.
void InternalConnection::reset()
{
    std::shared_ptr<InternalClient> client;
    {
        std::lock_guard<std::mutex> lock(m_mtxRing);
        if (m_bRunning.exchange(false))
        {
            // What still waits is dropped.
            while (m_nReadIndex != m_nWriteIndex)
            {
                m_aRing[m_nReadIndex].reset();
                m_nReadIndex = (m_nReadIndex + 1) % s_nRingSlots;
            }
        }
    }
    m_cvWake.notify_all();
    if (m_hThread.joinable())
    {
        // The client's own handlers never reset their connection (the client manager resets on its
        // worker, its owner at shutdown); should one do so, delivery stops after the handler and the
        // client stays until the connection goes.
        if (m_hThread.get_id() == std::this_thread::get_id())
            return;
        m_hThread.join();
    }
    std::lock_guard<std::mutex> lock(m_mtxRing);
    client = std::move(m_pClient);
    // The client goes after the lock: its destructor may stop threads of its own.
}

void InternalConnection::onConnectionDropped(unsigned long long)
{
    reset();
}

} // namespace VX::HWL2::SERVER
