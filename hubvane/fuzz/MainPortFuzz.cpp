// Hands outside bytes to the service's main port as a request record: the record check, the version,
// class and trace requests, and CONNECT, CONNECTID and SUBSCRIBE with their names, roles and protocol
// versions. Whatever the server answers must lie inside the record.
#include "vx/hubvane/DeviceManager.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// One enabled model (0x1140) without a connected device, and nothing handed to another service.
class FuzzDevices : public VX::HWL2::SERVER::DeviceManager
{
public:
    bool getDeviceEnabled(std::uint32_t productId) override { return productId == 0x1140; }
    void onQueryConnected(std::uint32_t, VX::HWL2::SERVER::Connection*) override {}
    bool getForwardPortName(std::uint32_t, std::string&) override { return false; }
    std::shared_ptr<VX::HWL2::SERVER::ControllerBase>
    findControllerFor(const VX::HWL2::MsgDeviceConnectBase&) override
    {
        return nullptr;
    }
    void loadDevices() override {}
};

/// The subscriptions' ports get names of this process alone.
const bool s_bPrefixed =
    ::setenv("VXHW_PORT_PREFIX", ("vxfuzz" + std::to_string(::getpid())).c_str(), 1) == 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static_cast<void>(s_bPrefixed);
    // As the main port receives it: the 12-byte header, then the bytes that travelled.
    const std::size_t capacity = std::max<std::size_t>(VX::HWL2::Message::s_nMinReceiveCapacity, size + 12);
    std::vector<std::uint8_t> record(capacity, 0);
    std::memcpy(record.data() + 12, data, size);
    VX::HWL2::Message message(record.data(), record.size());
    message.setPayloadSize(std::uint32_t(size));
    message.setReply(0, 0);
    {
        // A server of its own per input: what a subscription made goes with it.
        auto server = VX::HBV1::IPCServer::make(std::make_shared<FuzzDevices>());
        server->handleRequest(0, message, "IPC");
        server->shutdown();
    }
    const std::size_t offset = message.getReplyOffset(), length = message.getReplySize();
    if (length != 0 && (offset > capacity || length > capacity - offset))
        __builtin_trap();
    return 0;
}
