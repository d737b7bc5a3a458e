/*
 * Runs the connection life cycle common to all devices: the implementation connects first, then
 * the handle and identity are stored, then postConnect runs. One recursive lock covers connecting
 * and disconnecting, while a separate mutex guards the stored identity.
 */
#include "vx/hwl2/USBDevice.h"

#include "USB/Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/USBDeviceOSImpl.h"
#include "vx/hwl2/USBError.h"

#include <cstdio>

namespace VX::HWL2
{

namespace DETAIL
{
std::string statusText(const char* what, std::int32_t status)
{
    return GP::format("%s failed with status 0x%x (%s)", what, std::uint32_t(status),
                      USB::getIOUSBErrorAsString(status));
}
} // namespace DETAIL

USBDevice::USBDevice(eUSBDeviceType kind, std::unique_ptr<OSImpl> impl)
    : m_pImpl(std::move(impl)), m_nKind(kind)
{
}

USBDevice::~USBDevice() = default;

bool USBDevice::connect(const USBDeviceOSHandle& handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->getLock());
    if (m_pImpl->connect(handle))
    {
        m_nHandle = handle;
        m_bConnected = true;
        USBDeviceInfo info;
        m_pImpl->getDeviceInfo(info);
        {
            // The identity was read into a local first, so getDeviceInfo waits only for this move
            // and never for the device.
            std::lock_guard<std::mutex> infoLock(m_mtxInfo);
            m_aInfo = std::move(info);
        }
        // Runs with the recursive lock held, so it can send reports from this thread.
        postConnect();
    }
    // Reports the state, not the attempt: a connected HID device refuses a second open, yet the
    // result is still true.
    return m_bConnected;
}

void USBDevice::disconnect()
{
    std::lock_guard<std::recursive_mutex> lock(m_pImpl->getLock());
    m_nHandle = 0;
    m_bConnected = false;
    m_pImpl->disconnect();
}

USBDeviceInfo USBDevice::getDeviceInfo() const
{
    std::lock_guard<std::mutex> lock(m_mtxInfo);
    return m_aInfo;
}

bool USBDevice::getDriverVersion(std::string& version) const
{
    return m_pImpl->getDriverVersion(version);
}

bool USBDevice::OSImpl::connect(USBDeviceOSHandle handle)
{
    USBDeviceInfo info;
    // The base version opens nothing; a readable identity is enough to count as connected.
    if (handle == 0 || !m_pBackend->readDeviceInfo(handle, info, false))
    {
        // Kept from the other platform's wording, since tools look for it on standard output.
        std::printf("Couldn't create a USB device interface (%08x)\n", unsigned(USB::Status::s_nNoDevice));
        return false;
    }
    m_nHandle = handle;
    return true;
}

void USBDevice::OSImpl::disconnect()
{
    m_nHandle = 0;
}

bool USBDevice::OSImpl::getDeviceInfo(USBDeviceInfo& info) const
{
    return m_nHandle != 0 && m_pBackend->readDeviceInfo(m_nHandle, info, true);
}

} // namespace VX::HWL2
