/*
 * Runs a HID controller against a virtual device on a simulated bus. The calls build on each
 * other: plug() yields the handle, attach() takes the controller, and connect() opens that handle.
 * Calls that can trigger controller work then pump the event loop, so their effects can be checked
 * on return. What the controller wrote is read back from the bus log of the same handle.
 */
#include "vx/hbv1/testing/HIDModelRig.h"

#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/server/HIDController.h"

namespace VX::HBV1::TESTING
{

HIDModelRig::HIDModelRig() : m_pClients(std::make_shared<FakeClientManager>()) {}

HIDModelRig::~HIDModelRig()
{
    // The built-in clients go first: their connections end before the controller does.
    m_pClients->clear();
    if (m_pController)
    {
        // Disconnect comes before shutdown, and the manager pointer is cleared last. The
        // controller is shared and may outlive this rig, so it must not keep a pointer into
        // m_pClients.
        if (m_pController->isConnected())
            m_pController->disconnect();
        m_pController->shutdown();
        m_pController->setClientManager(nullptr);
    }
}

HWL2::USBDeviceOSHandle HIDModelRig::plug(std::uint16_t productId, const std::string& serial,
                                          std::uint16_t version)
{
    HWL2::TESTING::tVirtualDevice device;
    device.aInfo.nVendorId = HWL2::USBDeviceDB::getMakerVendorId();
    device.aInfo.nProductId = productId;
    device.aInfo.nVersion = version;
    device.aInfo.strSerialNumber = serial;
    m_nHandle = getBus().plugHID(device);
    return m_nHandle;
}

void HIDModelRig::attach(std::shared_ptr<HWL2::SERVER::HIDController> controller)
{
    m_pController = std::move(controller);
    m_pController->init();
    // The controller gets a raw pointer; the rig's m_pClients keeps the manager alive behind it.
    m_pController->setClientManager(m_pClients.get());
    m_pController->registerInternalClientsFor(m_pController);
}

bool HIDModelRig::connect()
{
    const bool result = m_pController->connect(m_nHandle);
    // The loop is pumped after a failed connect too, so no ready handler is left over for the next
    // call.
    runUntilIdle();
    return result;
}

void HIDModelRig::disconnect()
{
    m_pController->disconnect();
    runUntilIdle();
}

bool HIDModelRig::pushInput(std::vector<std::uint8_t> bytes)
{
    const bool result = getBus().feedInputReport(m_nHandle, std::move(bytes));
    runUntilIdle();
    return result;
}

void HIDModelRig::setInputReport(std::uint8_t id, std::vector<std::uint8_t> bytes)
{
    getBus().setInputReport(m_nHandle, id, std::move(bytes));
}

void HIDModelRig::setFeatureReport(std::uint8_t id, std::vector<std::uint8_t> bytes)
{
    getBus().setFeatureReport(m_nHandle, id, std::move(bytes));
}

void HIDModelRig::setFailures(std::uint32_t failures)
{
    getBus().setFailures(m_nHandle, failures);
}

void HIDModelRig::runUntilIdle()
{
    // A loop that ran out of work stays stopped until restart(), and poll() would then return at
    // once. poll() runs what is ready and does not wait for timers that are not yet due.
    m_aLoop.restart();
    m_aLoop.poll();
}

std::vector<std::vector<std::uint8_t>> HIDModelRig::getOutputReports(std::uint8_t id) const
{
    std::vector<std::vector<std::uint8_t>> reports;
    for (const auto& write : getBus().getWrites(m_nHandle))
    {
        if (write.nKind == HWL2::TESTING::tVirtualWrite::eOutputReport && write.nTarget == id)
            reports.push_back(write.collBytes);
    }
    return reports;
}

std::vector<std::uint8_t> HIDModelRig::getFeatureReportIds() const
{
    std::vector<std::uint8_t> ids;
    for (const auto& write : getBus().getWrites(m_nHandle))
    {
        if (write.nKind == HWL2::TESTING::tVirtualWrite::eFeatureReport)
            ids.push_back(write.nTarget);
    }
    return ids;
}

void HIDModelRig::clearWrites()
{
    getBus().clearWrites(m_nHandle);
}

} // namespace VX::HBV1::TESTING
