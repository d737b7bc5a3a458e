// Hands outside bytes to the request port of a client of every model, as the port's thread hands what it
// receives to the service: byte 0 picks the model, byte 1 the client (an application, a MIDI client or a
// subscriber of the product), then records follow as [length low][length high][bytes], each behind the
// 12-byte header the port puts in front. The client connects with a real CONNECT or SUBSCRIBE through the
// main port's handler, and stays for the inputs that follow until one of them disconnects it; its records go
// through the record check, the server's client requests and the model's request handlers. Whatever is
// answered lies inside the record.
#include "FuzzModels.h"

#include "vx/hbv1/testing/FakeClientManager.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/DeviceManager.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using VX::HBV1::FUZZ::ModelUnderFuzz;
using VX::HWL2::SERVER::ControllerBase;
using tEntry = VX::HWL2::SERVER::IPCServer::ClientEntry;

/// The one model of the run, found by its product id.
class FuzzDevices : public VX::HWL2::SERVER::DeviceManager
{
public:
    FuzzDevices(std::uint32_t productId, std::shared_ptr<ControllerBase> controller)
        : m_nProductId(productId), m_pController(std::move(controller))
    {
    }
    bool getDeviceEnabled(std::uint32_t productId) override { return productId == m_nProductId; }
    void onQueryConnected(std::uint32_t, VX::HWL2::SERVER::Connection*) override {}
    bool getForwardPortName(std::uint32_t, std::string&) override { return false; }
    std::shared_ptr<ControllerBase> findControllerFor(const VX::HWL2::MsgDeviceConnectBase& request) override
    {
        return request.getProductId() == m_nProductId ? m_pController : nullptr;
    }
    void loadDevices() override {}

private:
    const std::uint32_t m_nProductId;
    std::shared_ptr<ControllerBase> m_pController;
};

/// The service's client manager of the model under fuzz: it takes the place of the rig's own while it
/// lives, and gives it back before the model goes.
class PortServer
{
public:
    explicit PortServer(ModelUnderFuzz& model)
        : m_rModel(model), m_pServer(VX::HBV1::IPCServer::make(std::make_shared<FuzzDevices>(
                               model.getModel().nProductId, model.getController())))
    {
        model.getController()->setClientManager(m_pServer.get());
    }
    ~PortServer()
    {
        m_pServer->shutdown();
        m_rModel.getController()->setClientManager(&m_rModel.getRig().getClients());
    }
    PortServer(const PortServer&) = delete;
    PortServer& operator=(const PortServer&) = delete;

    VX::HBV1::IPCServer& getServer() { return *m_pServer; }

    /// The client of this kind that the inputs use, connected again when the last one left (a connection
    /// is costly: its request port has room for the largest request, megabytes for the display models).
    std::shared_ptr<tEntry> clientOf(std::uint8_t kind);
    void forgetClient(std::uint8_t kind) { m_aClients[kind].reset(); }

private:
    ModelUnderFuzz& m_rModel;
    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
    std::array<std::shared_ptr<tEntry>, 3> m_aClients;
};

/// The servers made so far, one per model.
std::map<const ModelUnderFuzz*, std::unique_ptr<PortServer>>& servers()
{
    static std::map<const ModelUnderFuzz*, std::unique_ptr<PortServer>> s_mapServers;
    return s_mapServers;
}

PortServer& serverFor(ModelUnderFuzz& model)
{
    std::unique_ptr<PortServer>& server = servers()[&model];
    if (!server)
    {
        // Registered after the first model was made, so that at exit the servers go before the models.
        static const bool s_bAtExit = std::atexit([] { servers().clear(); }) == 0;
        static_cast<void>(s_bAtExit);
        server = std::make_unique<PortServer>(model);
    }
    return *server;
}

/// Connects a client through the main port's handler; the server's entry of it, or null when refused.
std::shared_ptr<tEntry> connectClient(VX::HBV1::IPCServer& server, std::uint32_t productId, std::uint8_t kind)
{
    const bool subscriber = kind == 2;
    VX::HWL2::MsgDeviceConnectBase request(
        subscriber ? VX::HWL2::eMsgDeviceSubscribe : VX::HWL2::eMsgDeviceConnect, productId,
        VX::HWL2::makeFourCC("Fuzz"), u"Fuzz client",
        kind == 1 ? VX::HWL2::eClientRoleMidi : VX::HWL2::eClientRolePrimary);
    const auto before = server.getClientList();
    server.handleRequest(0, request, "IPC");
    // The new entry (the server's worker may meanwhile have removed one that left earlier).
    for (const auto& client : server.getClientList())
        if (std::find(before.begin(), before.end(), client) == before.end())
            return client;
    return nullptr;
}

std::shared_ptr<tEntry> PortServer::clientOf(std::uint8_t kind)
{
    std::shared_ptr<tEntry>& client = m_aClients[kind];
    if (client)
    {
        // One the server removed meanwhile (its notification port went) is connected again.
        const auto clients = m_pServer->getClientList();
        if (std::find(clients.begin(), clients.end(), client) == clients.end())
            client.reset();
    }
    if (!client)
        client = connectClient(*m_pServer, m_rModel.getModel().nProductId, kind);
    return client;
}

bool isDisconnect(std::uint32_t code)
{
    return code == VX::HWL2::eMsgDisconnect || code == VX::HWL2::eMsgDisconnectWithReply;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    ModelUnderFuzz& model = ModelUnderFuzz::get(data[0]);
    const ModelUnderFuzz::tUse use(model);
    PortServer& port = serverFor(model);
    const std::uint8_t kind = data[1] % 3;
    std::shared_ptr<tEntry> entry = port.clientOf(kind);
    if (!entry)
    {
        std::fprintf(stderr, "the service refused the fuzz client's connection\n");
        __builtin_trap();
    }
    // The port takes no record larger than its controller allows (a display frame's worth for some).
    const std::size_t limit = kind == 2 ? VX::HWL2::Message::s_nMinReceiveCapacity
                                        : std::max<std::size_t>(model.getController()->getMaxRequestSize(),
                                                                VX::HWL2::Message::s_nMinReceiveCapacity);
    bool connected = true;
    std::size_t at = 2;
    while (connected && at + 2 <= size)
    {
        const std::size_t length =
            std::min<std::size_t>(data[at] | (std::size_t(data[at + 1]) << 8), size - at - 2);
        const std::uint8_t* bytes = data + at + 2;
        at += 2 + length;
        if (length + 12 > limit)
            continue;
        // Room for every in-place reply; the record's accessors keep reads and writes inside it.
        std::vector<std::uint8_t> record(
            std::max<std::size_t>(VX::HWL2::Message::s_nMinReceiveCapacity, length + 12), 0);
        std::memcpy(record.data() + 12, bytes, length);
        VX::HWL2::Message message(record.data(), record.size());
        message.setPayloadSize(std::uint32_t(length));
        message.setReply(0, 0);
        if (kind == 2)
            port.getServer().onSubscriberMessage(0, message, entry);
        else
            port.getServer().onClientRequest(0, message, entry);
        const std::size_t offset = message.getReplyOffset(), replyLength = message.getReplySize();
        if (replyLength != 0 && (offset > record.size() || replyLength > record.size() - offset))
            __builtin_trap();
        connected = !(message.hasType() && isDisconnect(message.getCode()));
        model.getRig().runUntilIdle();
    }
    if (!connected)
        port.forgetClient(kind);
    model.getRig().runUntilIdle();
    model.forget();
    return 0;
}
