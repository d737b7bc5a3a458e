/*
 * Connects an application to the hardware service over named message ports. `establish` pings the
 * service, starting it if need be, sends the connect request, opens the ports named in the answer
 * and confirms; requests, and optionally MIDI, then go out through `sendMessage`, while
 * notifications arrive on a port of their own. The connected flag is atomic and gates sending; the
 * port pointers and the dropped callback are shared between threads under `m_mtxPorts`. Every way
 * out, be it a failed handshake, `drop` or destruction, goes through `reset`.
 */
#include "vx/hwl2/IPCConnection.h"

#include "Transport/Trace.h"
#include "Transport/linux/ServiceLauncher.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace VX::HWL2
{

const std::string IPCConnection::s_strDefaultConnectionPort = "VXHWMainHandler";

namespace
{
constexpr std::uint32_t s_nErrorCommunication = makeFourCC("ecom");
constexpr std::uint32_t s_nErrorNotRunning = makeFourCC("snfd");
// How long a freshly launched service gets to open its connection port before the request is sent.
constexpr auto s_tServiceStartPause = std::chrono::seconds(2);
/// Whether "the service does not run" was said since the last connection made: clients retry every few
/// seconds, and the same line each time would bury every other.
std::atomic<bool> s_bNotRunningSaid{false};

struct tErrorText
{
    std::uint32_t nError;
    const char* szText;
};

// Codes such as "vers" or "oapi" are not set in the code here: they come from the service as the
// result of a refused connect request.
constexpr tErrorText s_aErrorTexts[] = {
    {makeFourCC("ecom"),
     "An error occured in the communication between the Velmora Hardware Controller Support and this "
     "application.\nPlease restart the application or the computer or contact the Velmora support team."},
    {makeFourCC("ectl"),
     "The installed version of the Velmora Hardware Controller Support does not recognize "
     "your hardware controller.\nPlease install the latest update."},
    {makeFourCC("erol"),
     "The installed version of the Velmora Hardware Controller Support does not recognize "
     "this application.\nPlease install the latest application update.!"},
    {makeFourCC("oapi"), "The installed version of the Velmora Hardware Controller Support does no longer "
                         "support this application.\nPlease install the latest application update."},
    {makeFourCC("snfd"),
     "The Velmora Hardware Controller Support is not running.\nPlease install the latest update."},
    {makeFourCC("uapi"), "The installed version of the Velmora Hardware Controller Support seems to be "
                         "outdated.\nPlease install the latest update."},
    {makeFourCC("vers"), "This application requires a newer version of the Velmora Hardware Controller "
                         "Support.\nPlease install the latest update."},
};

constexpr const char* s_szUnknownError =
    "An unknown error occured when trying to connect to the Velmora Hardware Controller Support.";
} // namespace

IPCConnection::IPCConnection(const char* connectionPort)
    : m_strConnectionPort(connectionPort != nullptr && *connectionPort != '\0' ? connectionPort
                                                                               : s_strDefaultConnectionPort)
{
}

IPCConnection::~IPCConnection()
{
    // The notification thread and the dropped handlers call into this object: stopped first.
    reset();
}

// Both 0 and the success result give an empty text; a code the table does not hold gives the
// general one.
std::string IPCConnection::getLastConnectionErrorAsUserMessage(std::uint32_t error)
{
    if (error == 0 || error == s_nResultTrue)
        return {};
    for (const tErrorText& entry : s_aErrorTexts)
        if (entry.nError == error)
            return entry.szText;
    return s_szUnknownError;
}

std::string IPCConnection::getLastConnectionErrorAsString() const
{
    return getLastConnectionErrorAsUserMessage(getLastConnectionError());
}

// Blocks the caller for the pause after a successful launch. Only the default port belongs to the
// service that can be launched; for another port nothing is started.
void IPCConnection::startService(const std::string& connectionPort)
{
    if (connectionPort != s_strDefaultConnectionPort)
    {
        DETAIL::traceLine("IPC.Connection", "Unable to start service for connection port " + connectionPort);
        return;
    }
    // Nothing to wait for when the program could not be started at all.
    if (DETAIL::launchService())
        std::this_thread::sleep_for(s_tServiceStartPause);
}

// Returns false without touching anything when already connected. Otherwise it blocks through the
// whole handshake, and a failure on the way closes whatever was opened so far.
bool IPCConnection::establish(MsgDeviceConnectBase& request, tMessageHandler messageHandler,
                              tDroppedCallback droppedCallback, bool bWithMidiPort)
{
    if (isConnected())
        return false;
    m_nLastError.store(0);
    try
    {
        // Only whether the ping gets through matters; the version in its reply is not looked at.
        SimpleMessage<32> ping(eMsgGetServiceVersion, 4, 16, 4);
        if (!MessageSendPort::sendMessageToConnectionPort(ping, m_strConnectionPort.c_str()))
            startService(m_strConnectionPort);

        // Sent even when the launch failed or was refused: this attempt decides whether the
        // service counts as running.
        if (!MessageSendPort::sendMessageToConnectionPort(request, m_strConnectionPort.c_str()))
        {
            m_nLastError.store(s_nErrorNotRunning);
            if (!s_bNotRunningSaid.exchange(true))
                DETAIL::traceLine("+IPC.Connection", "Unable to send message to connection port");
            reset();
            return false;
        }
        if (request.getResult() != s_nResultTrue)
        {
            // The refusal's own code becomes the last error. It survives the `reset` below, which
            // leaves `m_nLastError` alone.
            m_nLastError.store(request.getResult());
            DETAIL::traceLine("+IPC.Connection", "Server rejected connection request");
            reset();
            return false;
        }
        const std::string inPort = request.getInPortName();
        const std::string outPort = request.getOutPortName();

        auto onDropped = [this](std::uint64_t id) { onConnectionDropped(id); };
        auto requestPort = MessageSendPort::create(inPort);
        // Set before the port opens, so that a drop is reported from the first moment on. The
        // handler holds a bare `this`, which is why the ports must be closed before this object
        // goes.
        requestPort->setDroppedHandler(onDropped);
        // A service that ends (killed, crashed) is noticed on the socket at once, not only at the next
        // send: an idle client, such as a subscription waiting for device notices, would not know that
        // it waits for nothing, and would never subscribe to the next service.
        requestPort->setWatchPeer(true);
        requestPort->open(); // a port that did not open fails the confirmation below
        std::shared_ptr<MessageSendPort> midiPort;
        if (bWithMidiPort)
        {
            midiPort = MessageSendPort::create(inPort + "Midi");
            midiPort->setDroppedHandler(onDropped);
            midiPort->open();
        }
        auto notificationPort = std::make_shared<MessageReceivePort>(outPort);
        {
            // The ports are stored before the handshake is complete, so that `reset` finds and
            // closes them if a later step fails.
            std::lock_guard<std::mutex> lock(m_mtxPorts);
            m_pRequestPort = requestPort;
            m_pMidiPort = midiPort;
            m_pNotificationPort = notificationPort;
        }
        if (!notificationPort->create())
        {
            m_nLastError.store(s_nErrorCommunication);
            DETAIL::traceLine("+IPC.Connection", "Unable to create port " + outPort + ": " +
                                                     notificationPort->describeCreateFailure());
            reset();
            return false;
        }
        // Receiving begins before the confirmation is sent, so the service finds a reader as soon
        // as it is told of the port. The handler may therefore run before `establish` has
        // returned.
        notificationPort->receiveEvents(std::move(messageHandler));

        MsgConnectionEstablished confirmation(outPort);
        // Sent on the port directly: `sendMessage` of this class refuses everything until the
        // connected flag is set.
        if (!requestPort->sendMessage(confirmation) || !confirmation.getResult())
        {
            m_nLastError.store(s_nErrorCommunication);
            DETAIL::traceLine("+IPC.Connection", "Unable to establish connection with port " + outPort);
            reset();
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mtxPorts);
            m_fnDropped = std::move(droppedCallback);
        }
        m_bConnected.store(true);
        s_bNotRunningSaid.store(false);
        return true;
    }
    catch (const std::exception& e)
    {
        DETAIL::traceLine("+IPC.Connection", std::string("Connection failed: ") + e.what());
        reset();
        return false;
    }
}

// Unlike `reset` alone, this tells the service first. The order matters, since after the reset the
// message would be refused; whether it arrived is not checked.
void IPCConnection::drop()
{
    if (!isConnected())
        return;
    SimpleMessage<16> disconnect(eMsgDisconnect, 4);
    sendMessage(disconnect);
    reset();
}

// MIDI goes to its own port when there is one and to the request port otherwise. A message that
// expects a reply is refused on a receive thread while a notification port exists; MIDI on its own
// port is exempt from that.
bool IPCConnection::sendMessage(Message& message)
{
    if (!isConnected())
        return false;
    std::shared_ptr<MessageSendPort> port;
    bool bHasNotificationPort = false;
    const bool bMidi = message.hasType() && message.getCode() == eMsgMidi;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        port = (bMidi && m_pMidiPort) ? m_pMidiPort : m_pRequestPort;
        bHasNotificationPort = m_pNotificationPort != nullptr;
        if (bMidi && m_pMidiPort)
            bHasNotificationPort = false; // MIDI is never waited for
    }
    // A reply might have to come through the very receive loop that would wait for it: refused there.
    if (message.getReplySize() != 0 && bHasNotificationPort && IPCPort::isReceiveThread())
        return false;
    // The port is held for the send: a drop reported during it may release this connection.
    return port != nullptr && port->sendMessage(message);
}

// Called from a port's dropped handler. It marks the connection as lost but leaves the ports open;
// closing them is left to `reset`.
void IPCConnection::onConnectionDropped(std::uint64_t connectionId)
{
    DETAIL::traceLine("+IPC.Connection", "Connection dropped");
    m_bConnected.store(false);
    tDroppedCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        // Copied so that it can be called without the lock: the callback may call `reset`, which
        // takes the same mutex, or release this object. For the same reason no member is used
        // after the call.
        callback = m_fnDropped;
    }
    if (callback)
        callback(connectionId);
}

// May be called repeatedly and from several threads: the swap hands each port to exactly one
// caller, and the others find null.
void IPCConnection::reset()
{
    // Cleared first, so that new sends are refused while the ports are being taken down.
    m_bConnected.store(false);
    std::shared_ptr<MessageSendPort> requestPort, midiPort;
    std::shared_ptr<MessageReceivePort> notificationPort;
    {
        std::lock_guard<std::mutex> lock(m_mtxPorts);
        requestPort.swap(m_pRequestPort);
        midiPort.swap(m_pMidiPort);
        notificationPort.swap(m_pNotificationPort);
    }
    // Closed outside the lock, because a handler still running may need `m_mtxPorts` to finish,
    // for instance in `sendMessage`.
    if (requestPort)
        requestPort->close();
    if (midiPort)
        midiPort->close();
    if (notificationPort)
    {
        // The loop ends before its port is closed, so it does not go on reading from a closed
        // port.
        notificationPort->stopReceiveLoop();
        notificationPort->close();
    }
}

} // namespace VX::HWL2
