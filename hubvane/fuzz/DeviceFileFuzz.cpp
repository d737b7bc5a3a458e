// Reads outside bytes as a model class's device file ("<class>.vdd" in the shared program files), as the
// service does when it loads its classes: the file enables the class or hands it to another service by a
// port name. A class handed over is never enabled here, and a CONNECT for it is forwarded to the named
// port, which must answer inside the record (here nobody listens, so the answer is a refusal).
#include "VxFuzzScratch.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/hubvane/DeviceManager.h"
#include "vx/hubvane/USBDeviceManager.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

using VX::HWL2::SERVER::USBDeviceManager;

struct tClassRow
{
    const char* szName;
    std::uint16_t nProductId;
    VX::HWL2::eUSBDeviceType nType;
    bool bEnabledByDefault;
    bool bCheckForwarding;
};

/// The two ways the service reads the file: a class that may be handed over, and one that only the file
/// enables.
constexpr std::array<tClassRow, 2> s_arrClasses = {{
    {"Sonavex Trelkin", 0x1350, VX::HWL2::eUSBDeviceTypeHID, true, true},
    {"Display Eval Board", 0xBABE, VX::HWL2::eUSBDeviceTypeHID, false, false},
}};

/// The device files' folder in shared program files of this process alone; the ports' names are too.
const std::string& devicesFolder()
{
    static const std::string s_strFolder = []
    {
        const std::string shared = VX::FUZZ::getScratchFolder() + "/shared";
        ::setenv("VX_SHARED_DIR", shared.c_str(), 1);
        ::setenv("VXHW_PORT_PREFIX", ("vxfuzzvdd" + std::to_string(::getpid())).c_str(), 1);
        VX::GP::FileName folder;
        if (!VX::GP::FileManager::getSharedProgramFilesDir(folder, true))
            __builtin_trap();
        const std::string devices =
            (std::filesystem::path(folder.getPosixPath()) / "Hardware" / "Devices").string();
        std::filesystem::create_directories(devices);
        return devices;
    }();
    return s_strFolder;
}

/// The class read from the file, as the device manager keeps it.
class FuzzDevices : public VX::HWL2::SERVER::DeviceManager
{
public:
    explicit FuzzDevices(std::shared_ptr<USBDeviceManager::SupportedDeviceClass> deviceClass)
        : m_pClass(std::move(deviceClass))
    {
    }
    bool getDeviceEnabled(std::uint32_t) override { return m_pClass->isEnabled(); }
    void onQueryConnected(std::uint32_t, VX::HWL2::SERVER::Connection*) override {}
    bool getForwardPortName(std::uint32_t, std::string& name) override
    {
        name = m_pClass->getForwardPortName();
        return !name.empty();
    }
    std::shared_ptr<VX::HWL2::SERVER::ControllerBase>
    findControllerFor(const VX::HWL2::MsgDeviceConnectBase&) override
    {
        return nullptr;
    }
    void loadDevices() override {}

private:
    std::shared_ptr<USBDeviceManager::SupportedDeviceClass> m_pClass;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const tClassRow& row = s_arrClasses[data[0] % s_arrClasses.size()];
    const std::string path = devicesFolder() + "/" + row.szName + ".vdd";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    const VX::HWL2::USBDeviceFilter* filter = VX::HWL2::USBDeviceDB::getDeviceFilterForIDs(
        VX::HWL2::USBDeviceDB::getMakerVendorId(), row.nProductId, row.nType);
    if (filter == nullptr)
        __builtin_trap();
    auto deviceClass = std::make_shared<USBDeviceManager::SupportedDeviceClass>(
        row.szName, *filter, row.bEnabledByDefault, 1, row.bCheckForwarding, nullptr);
    deviceClass->checkEnabledStateAndForwarding();

    const std::string& forward = deviceClass->getForwardPortName();
    // Only a class that may be handed over is; then it does not run here. A file enables the class.
    if ((!forward.empty() && (!row.bCheckForwarding || deviceClass->isEnabled())) ||
        (forward.empty() && !deviceClass->isEnabled()))
        __builtin_trap();
    if (!forward.empty())
    {
        auto server = VX::HBV1::IPCServer::make(std::make_shared<FuzzDevices>(deviceClass));
        VX::HWL2::MsgDeviceConnectBase request(VX::HWL2::eMsgDeviceConnect, row.nProductId, 0, u"Fuzz",
                                               VX::HWL2::eClientRolePrimary);
        server->handleRequest(0, request, "IPC");
        server->shutdown();
        const std::size_t offset = request.getReplyOffset(), length = request.getReplySize();
        if (length == 0 || offset > request.getCapacity() || length > request.getCapacity() - offset)
            __builtin_trap();
    }
    std::filesystem::remove(path);
    return 0;
}
