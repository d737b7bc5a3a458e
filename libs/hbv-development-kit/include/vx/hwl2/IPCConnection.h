#pragma once

#include "vx/hwl2/Connection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace VX::HWL2
{

class MessageSendPort;
class MessageReceivePort;

/// A client's connection to the service over message ports. `establish` finds the service (starting
/// it when the default port does not answer), asks for a connection, opens the service's request port
/// (and its MIDI port for MIDI clients), creates the client's notification port and confirms the
/// connection. A dropped service shows at the next send and is reported to the dropped callback.
class IPCConnection : public Connection
{
public:
    /// The service's well-known port.
    static const std::string s_strDefaultConnectionPort;

    /// `connectionPort` receives the connect request; null or empty means the default port.
    explicit IPCConnection(const char* connectionPort = nullptr);
    ~IPCConnection() override;

    IPCConnection(const IPCConnection&) = delete;
    IPCConnection& operator=(const IPCConnection&) = delete;

    bool establish(MsgDeviceConnectBase& request, tMessageHandler messageHandler,
                   tDroppedCallback droppedCallback, bool bWithMidiPort) override;
    bool isConnected() const override { return m_bConnected.load(); }
    void drop() override;
    bool sendMessage(Message& message) override;
    std::uint32_t getLastConnectionError() const override { return m_nLastError.load(); }
    std::string getLastConnectionErrorAsString() const override;
    void onConnectionDropped(std::uint64_t connectionId) override;
    void reset() override;

    const std::string& getConnectionPortName() const { return m_strConnectionPort; }

    /// The user text of a connection error word: two sentences separated by a line break, empty for
    /// 0 and 'true'.
    static std::string getLastConnectionErrorAsUserMessage(std::uint32_t error);

    /// Starts the service when `connectionPort` is the default port: the `hubvane` program beside the
    /// running one (or `VX_HUBVANE_PATH`) is spawned, without a shell, and the call waits 2 s.
    static void startService(const std::string& connectionPort);

private:
    std::shared_ptr<MessageSendPort> m_pRequestPort;
    std::shared_ptr<MessageSendPort> m_pMidiPort;
    std::shared_ptr<MessageReceivePort> m_pNotificationPort;
    tDroppedCallback m_fnDropped;
    std::string m_strConnectionPort;
    std::atomic<bool> m_bConnected{false};
    std::atomic<std::uint32_t> m_nLastError{0};
    /// Guards the port pointers and the dropped callback; never held during a send.
    mutable std::mutex m_mtxPorts;
};

} // namespace VX::HWL2
