#include "vx/hwl2/IPCPort.h"

#include "Transport/linux/IPCPortOSImpl.h"

namespace VX::HWL2
{

IPCPort::IPCPort(std::string name) : m_strName(std::move(name)), m_pImpl(std::make_shared<OSImpl>(m_strName))
{
}

IPCPort::~IPCPort() = default;

// ---- IPCSendPort -----------------------------------------------------------------------------------

IPCSendPort::IPCSendPort(std::string name) : IPCPort(std::move(name)) {}

IPCSendPort::~IPCSendPort()
{
    m_pImpl->close();
    m_pImpl->clearOwner();
}

bool IPCSendPort::open()
{
    return m_pImpl->open(this);
}

void IPCSendPort::close()
{
    m_pImpl->close();
}

bool IPCSendPort::isOpen() const
{
    return m_pImpl->isOpen();
}

bool IPCSendPort::sendData(const std::uint8_t* data, std::size_t length, std::uint8_t* reply,
                           std::size_t replySize)
{
    // A port closed by another thread during the send is not freed under it.
    std::shared_ptr<OSImpl> impl = m_pImpl;
    const bool bResult = impl->isOpen() && impl->sendMessage(data, length, reply, replySize);
    // The dropped handler may release the owner of this port; nothing of it is touched afterwards.
    if (m_bInvalidated.load() && m_fnDropped)
    {
        tDroppedHandler handler = m_fnDropped;
        handler(0);
    }
    return bResult;
}

void IPCSendPort::onPeerGone()
{
    markInvalidated();
    if (m_fnDropped)
    {
        tDroppedHandler handler = m_fnDropped;
        handler(0);
    }
}

bool IPCSendPort::sendDataToPort(const std::string& name, const std::uint8_t* data, std::size_t length,
                                 std::uint8_t* reply, std::size_t replySize)
{
    IPCSendPort port(name);
    if (!port.open())
        return false;
    const bool bResult = port.sendData(data, length, reply, replySize);
    port.close();
    return bResult;
}

// ---- IPCReceivePort --------------------------------------------------------------------------------

IPCReceivePort::IPCReceivePort(std::string name, std::size_t capacity, tCallback callback)
    : IPCPort(std::move(name)), m_nCapacity(capacity)
{
    m_pImpl->setReceiver(capacity, std::move(callback));
}

IPCReceivePort::~IPCReceivePort()
{
    m_pImpl->stopReceiveLoop();
    // A loop stopped from another port's handler was not joined; before this object goes, its thread
    // must have left any callback into it. On the loop's own thread the loop simply ends afterwards.
    m_pImpl->joinUnlessSelf();
    m_pImpl->clearReceiver();
    m_pImpl->close();
}

bool IPCReceivePort::create()
{
    return m_pImpl->create();
}

bool IPCReceivePort::isCreated() const
{
    return m_pImpl->isCreated();
}

void IPCReceivePort::setIdleConnectionsBounded(bool bBounded)
{
    m_pImpl->setIdleConnectionsBounded(bBounded);
}

void IPCReceivePort::startReceiveLoop()
{
    m_pImpl->startReceiveLoop();
}

void IPCReceivePort::stopReceiveLoop()
{
    m_pImpl->stopReceiveLoop();
}

bool IPCReceivePort::isReceiving() const
{
    return m_pImpl->isReceiving();
}

void IPCReceivePort::close()
{
    m_pImpl->close();
}

IPCDeferredReply::~IPCDeferredReply()
{
    if (!m_bSent && m_fnPost)
        m_fnPost(false, nullptr, 0);
}

void IPCDeferredReply::send(const std::uint8_t* data, std::size_t length)
{
    if (m_bSent || !m_fnPost)
        return;
    m_bSent = true;
    m_fnPost(true, data, length);
}

} // namespace VX::HWL2
