#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/USBError.h"

#include <mutex>

namespace VX::HWL2::FX2
{

namespace
{

/// Linux has no counterpart of the maker's legacy kernel driver: no device of it can be opened.
class NoDriverPort : public IDriverPort
{
public:
    std::int32_t open(USBDeviceOSHandle /*handle*/, std::unique_ptr<IDriverConnection>& connection) override
    {
        connection.reset();
        return USB::Status::s_nNotFound;
    }
};

std::mutex s_aPortLock;
std::shared_ptr<IDriverPort> s_pPort;

} // namespace

std::shared_ptr<IDriverPort> getDriverPort()
{
    std::lock_guard<std::mutex> lock(s_aPortLock);
    if (!s_pPort)
        s_pPort = std::make_shared<NoDriverPort>();
    return s_pPort;
}

std::shared_ptr<IDriverPort> setDriverPort(std::shared_ptr<IDriverPort> port)
{
    std::lock_guard<std::mutex> lock(s_aPortLock);
    std::shared_ptr<IDriverPort> previous = s_pPort;
    s_pPort = port ? std::move(port) : std::make_shared<NoDriverPort>();
    return previous;
}

} // namespace VX::HWL2::FX2
