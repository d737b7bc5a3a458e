// The service controller of an opened USB device: connection and identity.
#include "vx/hubvane/USBController.h"

#include "vx/hwl2/USBDevice.h"

namespace VX::HWL2::SERVER
{

USBController::USBController(std::string deviceName, const ControllerUIConfig& config,
                             std::unique_ptr<USBDevice> device)
    : ControllerBase(std::move(deviceName), config), m_pDevice(std::move(device))
{
}

USBController::~USBController() = default;

// The device is disconnected before the base class stops its own part.
void USBController::stopTraffic()
{
    shutdown();
    ControllerBase::stopTraffic();
}

void USBController::shutdown()
{
    if (m_pDevice->isConnected())
        m_pDevice->disconnect();
}

USBDeviceOSHandle USBController::getUSBDeviceOSHandle() const
{
    return m_pDevice->getOSHandle();
}

// The serial number is known only once the device is open. Storing its text here lets
// USBDeviceClass find this controller by serial number, even after disconnectDevice, which leaves
// the text in place.
bool USBController::connectDevice(const USBDeviceOSHandle& handle)
{
    const bool connected = m_pDevice->connect(handle);
    if (connected)
        setSerialNumberText(m_pDevice->getDeviceInfo().strSerialNumber);
    return connected;
}

void USBController::disconnectDevice()
{
    m_pDevice->disconnect();
}

// Reports revision 0 with success, whether or not a device is connected.
bool USBController::getDeviceRevision(std::uint32_t& revision) const
{
    revision = 0;
    return true;
}

// Without a connected device the caller's variable is left as it was.
bool USBController::getFirmwareVersion(std::uint32_t& version) const
{
    if (!m_pDevice->isConnected())
        return false;
    version = m_pDevice->getDeviceInfo().nVersion;
    return true;
}

bool USBController::getDriverVersion(std::string& text) const
{
    return m_pDevice->isConnected() && m_pDevice->getDriverVersion(text);
}

// Fails while no device is connected, unlike the stored text; USBDeviceClass::onQueryConnected
// relies on this to pass over absent units.
bool USBController::getSerialNumber(std::string& text) const
{
    if (!m_pDevice->isConnected())
        return false;
    text = m_pDevice->getDeviceInfo().strSerialNumber;
    return true;
}

} // namespace VX::HWL2::SERVER
