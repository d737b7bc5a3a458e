#pragma once

#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/server/IPCConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

/// A small stand-in for the service over real message ports: it answers 'SgV' on its main port, sets up
/// a server-side connection for every connect or subscribe request, confirms '@C' on the client's request
/// port (sending 'DN' to device clients), answers 'DqC' with one 'DN+' per device, a device client's
/// 'CgS' with the name it connected under and its 'Cg#' from the device ids the test set, and records
/// every code that arrives on a client port. Tests adjust its answers through the public fields.
class FakeService
{
public:
    static constexpr std::uint32_t s_nVersion = 0x00020100;

    /// A connect or subscribe request of the main port as the client sent it.
    struct tConnectRequest
    {
        std::uint32_t m_nCode = 0;
        std::uint32_t m_nProductId = 0;
        std::uint32_t m_nApplicationCode = 0;
        std::string m_strName;
        std::uint32_t m_nRole = 0;
    };

    /// A request that arrived on a client port: the name the client connected under (a device's serial
    /// number), its code, the first payload word (0 when the payload is shorter) and, for 'IsN', the
    /// instance name.
    struct tClientRequest
    {
        std::string m_strClient;
        std::uint32_t m_nCode = 0;
        std::uint32_t m_nWord = 0;
        std::string m_strText;
    };

    explicit FakeService(std::string mainPortName = "VXHWMainHandler");
    ~FakeService();

    /// Creates the main port and starts serving; false when the name is taken.
    bool start();

    /// The result word of connect replies ('true' lets clients in).
    std::atomic<std::uint32_t> m_nConnectResult;
    /// The version word that 'SgV' answers.
    std::atomic<std::uint32_t> m_nServiceVersion{s_nVersion};
    /// Devices reported by 'DqC': product id and serial number.
    std::vector<std::pair<std::uint32_t, std::string>> m_vecDevices;
    /// Extra handling of client requests (after the built-in codes, before the serial number and device
    /// id answers); runs on the client port's thread.
    std::function<bool(Message&)> m_fnClientRequest;

    /// The device id that 'Cg#' answers for a client connected under the name; the request fails for
    /// other names.
    void setDeviceId(const std::string& client, std::uint8_t id);

    /// The server-side connection of the most recent client, or none.
    std::shared_ptr<SERVER::IPCConnection> getLastClient() const;
    /// The product id of every connect request ('DC', 'DI') and subscription ('Du'), in arrival order.
    std::vector<std::uint32_t> getConnectProductIds() const;
    /// Every connect and subscribe request, in arrival order.
    std::vector<tConnectRequest> getConnectRequests() const;
    /// Every code received on client request ports, in arrival order.
    std::vector<std::uint32_t> getReceivedCodes() const;
    /// Port names of the client ports a request arrived on, in arrival order.
    std::vector<std::string> getReceivingPorts() const;
    /// Waits (at most 2 s) until `count` codes have been received.
    bool waitForCodes(std::size_t count) const;
    /// Every request of the client ports, in arrival order.
    std::vector<tClientRequest> getClientRequests() const;

private:
    bool onMainRequest(Message& message);
    bool onClientRequest(const std::shared_ptr<SERVER::IPCConnection>& client, const std::string& port,
                         const std::string& name, bool bSubscriber, Message& message);

    MessageReceivePort m_aMainPort;
    mutable std::mutex m_mtx;
    mutable std::condition_variable m_cvCodes;
    std::vector<std::shared_ptr<SERVER::IPCConnection>> m_vecClients;
    std::vector<std::uint32_t> m_vecCodes;
    std::vector<std::uint32_t> m_vecProductIds;
    std::vector<tConnectRequest> m_vecConnects;
    std::vector<std::string> m_vecPorts;
    std::vector<tClientRequest> m_vecRequests;
    std::map<std::string, std::uint8_t> m_mapDeviceIds;
    unsigned m_nNextClient = 1;
};

} // namespace VX::HWL2::TESTING
