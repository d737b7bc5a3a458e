#include "vx/hwl2/server/IPCConnection.h"

#include "Transport/Trace.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MsgDeviceConnect.h"

namespace VX::HWL2::SERVER
{

IPCConnection::~IPCConnection()
{
    // Released in this order without a reset: each port's own destruction stops and closes it.
    m_fnDropped = nullptr;
    m_pMidiPort.reset();
    m_pRequestPort.reset();
    m_pSendPort.reset();
}

bool IPCConnection::setup(MsgDeviceConnectBase& request, tRequestHandler requestHandler,
                          tRequestHandler midiHandler, unsigned maxRequestSize)
{
    if (isConnected())
        return false;
    // A port that cannot be created fails the set-up, and the request stays unanswered here: the caller
    // answers it with an error word instead of naming ports that nobody listens on.
    auto requestPort = std::make_shared<MessageReceivePort>(getRequestPortName(), maxRequestSize);
    if (!requestPort->create())
        return false;
    std::shared_ptr<MessageReceivePort> midiPort;
    if (midiHandler)
    {
        midiPort = std::make_shared<MessageReceivePort>(getRequestPortName() + "Midi");
        if (!midiPort->create())
            return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        m_pRequestPort = requestPort;
        m_pMidiPort = midiPort;
    }
    requestPort->receiveEvents(std::move(requestHandler));
    if (midiPort)
        midiPort->receiveEvents(std::move(midiHandler));
    request.setInOutPortNames(getRequestPortName(), getNotificationPortName());
    return true;
}

bool IPCConnection::establish(MsgConnectionEstablished& request, tDroppedHandler droppedHandler)
{
    if (isConnected())
        return false;
    auto sendPort = MessageSendPort::create(request.getPortName());
    sendPort->setDroppedHandler(std::move(droppedHandler));
    // A client that ends without saying so is noticed on the socket, not only at the next send.
    sendPort->setWatchPeer(true);
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        m_pSendPort = sendPort;
    }
    if (!sendPort->open())
    {
        request.setResult(false);
        return false;
    }
    m_bConnected.store(true);
    request.setResult(true);
    return true;
}

void IPCConnection::reset()
{
    m_bConnected.store(false);
    std::shared_ptr<MessageSendPort> sendPort;
    std::shared_ptr<MessageReceivePort> requestPort, midiPort;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        sendPort.swap(m_pSendPort);
        requestPort.swap(m_pRequestPort);
        midiPort.swap(m_pMidiPort);
    }
    if (sendPort && sendPort->isOpen())
        sendPort->close();
    // Stopping a loop from its own thread does not join it; that thread ends alone and is joined later.
    for (auto* port : {&requestPort, &midiPort})
        if (*port && (*port)->isCreated())
        {
            (*port)->stopReceiveLoop();
            (*port)->close();
        }
}

bool IPCConnection::sendMessage(Message& message) const
{
    if (!isConnected())
        return false;
    std::shared_ptr<MessageSendPort> port;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        port = m_pSendPort;
    }
    // The port is held for the send, so a concurrent reset cannot destroy it under the send.
    return port != nullptr && port->sendMessage(message);
}

void IPCConnection::onConnectionDropped(unsigned long long value)
{
    HWL2::DETAIL::traceLine("+IPC.Connection", "Connection dropped");
    tDroppedHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        handler = m_fnDropped;
    }
    if (handler)
        handler(value);
    reset();
}

} // namespace VX::HWL2::SERVER
