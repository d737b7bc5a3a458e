#pragma once

#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/DeviceManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace VX::HBV1::TESTING
{

/// A service controller that records what the client manager tells it and answers one request code; the
/// focus rules of the base stay out of the way.
class FakeServerController : public TestServerController
{
public:
    explicit FakeServerController(std::string deviceName, bool bConnected = true);

    /// Records the code; answers 'CgF' (firmware version) with 0x0105 at +16.
    bool onClientRequest(std::uint64_t key, HWL2::Message& message) override;
    void onClientRemoved(std::uint64_t key) override;
    void onClientPropertiesChanged(std::uint64_t key,
                                   const HWL2::SERVER::ClientProperties& properties) override;

    std::vector<std::pair<std::uint64_t, std::uint32_t>> getRequests() const;
    std::vector<std::uint64_t> getRemoved() const;
    std::vector<std::pair<std::uint64_t, HWL2::SERVER::ClientProperties>> getPropertyChanges() const;

protected:
    ~FakeServerController() override = default;

private:
    mutable std::mutex m_mtx;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_vecRequests;
    std::vector<std::uint64_t> m_vecRemoved;
    std::vector<std::pair<std::uint64_t, HWL2::SERVER::ClientProperties>> m_vecPropertyChanges;
};

/// A device manager with classes set up by the test: which products are enabled, which are handed to
/// another port, which controller a CONNECT or CONNECTID finds, and which devices 'DqC' reports.
class FakeDeviceManager : public HWL2::SERVER::DeviceManager
{
public:
    struct tClass
    {
        bool bEnabled = true;
        std::string strForwardPort;
        /// Found by CONNECTID with "Don't care" or its serial, and by CONNECT unless the class is multi-unit.
        std::shared_ptr<HWL2::SERVER::ControllerBase> pController;
        bool bMultiUnit = false;
        std::string strSerial;
        /// Serial numbers that 'DqC' reports as connected.
        std::vector<std::string> vecConnected;
    };

    void setClass(std::uint32_t productId, tClass deviceClass);

    bool getDeviceEnabled(std::uint32_t productId) override;
    void onQueryConnected(std::uint32_t productId, HWL2::SERVER::Connection* connection) override;
    bool getForwardPortName(std::uint32_t productId, std::string& name) override;
    std::shared_ptr<HWL2::SERVER::ControllerBase>
    findControllerFor(const HWL2::MsgDeviceConnectBase& request) override;
    void loadDevices() override {}

private:
    std::mutex m_mtx;
    std::map<std::uint32_t, tClass> m_mapClasses;
};

} // namespace VX::HBV1::TESTING
