#pragma once

#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace HubvaneTest
{

using namespace VX::HWL2;

/// A record received on a client's notification port: code, the words at +16 and +20, and a UTF-16 string
/// field at +24 when the code carries one.
struct tNotification
{
    std::uint32_t nCode = 0;
    std::uint32_t nWord16 = 0;
    std::uint32_t nWord20 = 0;
    std::u16string strText;
    /// The entries of a 'PN' record.
    std::vector<PadEvent> vecPadEvents;
};

/// The client's notification port: collects every record that the service sends.
class NotificationPort
{
public:
    explicit NotificationPort(const std::string& name) : m_aPort(name) {}
    ~NotificationPort()
    {
        m_aPort.stopReceiveLoop();
        m_aPort.close();
    }

    bool open()
    {
        if (!m_aPort.create())
            return false;
        m_aPort.receiveEvents(
            [this](std::uint64_t, Message& message)
            {
                tNotification n;
                n.nCode = message.getCode();
                n.nWord16 = message.readU32(16);
                n.nWord20 = message.readU32(20);
                if (n.nCode == eMsgDeviceArrived || n.nCode == eMsgDeviceRemoved)
                    n.strText = StringField::readUTF16(message, 24, StringField::s_nMaxUnits);
                if (n.nCode == eMsgPadsChanged)
                {
                    const MsgPadsChanged pads(message);
                    for (std::uint32_t i = 0; pads.isConsistent() && i < pads.getEntryCount(); ++i)
                        n.vecPadEvents.push_back(pads.getEntry(i));
                }
                {
                    std::lock_guard<std::mutex> lock(m_mtx);
                    m_vecReceived.push_back(n);
                }
                m_cv.notify_all();
                return true;
            });
        return true;
    }

    /// Waits until `count` records have arrived; returns what arrived. The limit only keeps a broken test
    /// from hanging: a device's arrival under ThreadSanitizer on a loaded machine takes seconds.
    std::vector<tNotification> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_vecReceived.size() >= count; });
        return m_vecReceived;
    }

    std::vector<tNotification> received()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecReceived;
    }

private:
    MessageReceivePort m_aPort;
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::vector<tNotification> m_vecReceived;
};

/// A connect, connect-with-id or subscribe request with any protocol version and role.
class ConnectRequest : public MsgDeviceConnectBase
{
public:
    ConnectRequest(eMessageType code, std::uint32_t productId, const std::u16string& name, std::uint32_t role,
                   std::uint32_t version = 2)
        : MsgDeviceConnectBase(code, productId, s_nApplicationCode, name, eClientRole(role))
    {
        writeU32(12, (version << 24) | code);
    }
};

/// Sends a record to `port` and waits for its reply (if it asks for one); false when nothing came back.
inline bool send(const std::string& port, Message& message)
{
    return MessageSendPort::sendMessageToConnectionPort(message, port.c_str());
}

/// Sends a one-word request ('IgI', 'SgV' ...) and returns the answer word at `replyOffset`, or 0xDEADBEEF.
inline std::uint32_t askWord(const std::string& port, std::uint32_t code, std::uint32_t replyOffset,
                             std::uint32_t payloadSize = 4, std::uint32_t word16 = 0)
{
    SimpleMessage<64> request(code, payloadSize, replyOffset, 4);
    request.writeU32(16, word16);
    request.writeU32(replyOffset, 0xDEADBEEF);
    if (!send(port, request))
        return 0xDEADBEEF;
    return request.readU32(replyOffset);
}

/// Whether the service answers its version request on `port` (the main port unless told). Its reply may
/// take longer than the usual bound: the first request can find the service still loading on a busy
/// machine, so this request alone waits up to 60 s.
inline bool answersServiceVersion(const std::string& port = "VXHWMainHandler")
{
    const IPCPort::tLimits usual = IPCPort::getLimits();
    IPCPort::tLimits patient = usual;
    patient.tReplyTimeout = std::chrono::seconds(60);
    IPCPort::setLimitsForTesting(patient);
    const bool answered = askWord(port, eMsgGetServiceVersion, 16) == 0x00020100u;
    IPCPort::setLimitsForTesting(usual);
    return answered;
}

/// A one-way request with one word at +16.
inline bool tell(const std::string& port, std::uint32_t code, std::uint32_t word16)
{
    SimpleMessage<64> request(code, 8);
    request.writeU32(16, word16);
    return send(port, request);
}

/// Confirms a connection ('@C') with the client's notification port; true when the service answers 'true'.
inline bool confirm(const std::string& requestPort, const std::string& notificationPort)
{
    MsgConnectionEstablished confirmation(notificationPort);
    return send(requestPort, confirmation) && confirmation.getResult();
}

} // namespace HubvaneTest
