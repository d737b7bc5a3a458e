/*
 * Opens and writes the vendor-specific bulk and interrupt pipes of a USB device. The public class
 * forwards to a platform implementation made by the backend; the shared part of that
 * implementation picks interfaces and endpoints here and leaves claiming, releasing and
 * transferring to its subclass. Pipes must be opened before a write can succeed, and disconnecting
 * closes them before the device itself is released. Where both locks are taken, the device lock
 * comes first and the lock of a pipe pair second; keep that order to avoid a deadlock.
 */
#include "vx/hwl2/XMOSDevice.h"

#include "vx/hwl2/USBDeviceOSImpl.h"
#include "vx/hwl2/USBError.h"

namespace VX::HWL2
{

XMOSDevice::XMOSDevice() : USBDevice(eUSBDeviceTypeGUID, USB::getBackend()->createXMOSDeviceImpl()) {}

XMOSDevice::~XMOSDevice()
{
    if (isConnected())
        disconnect();
}

XMOSDevice::OSImpl& XMOSDevice::getXMOSImpl() const
{
    // The cast is unchecked. It holds because the constructor hands the base an implementation
    // from createXMOSDeviceImpl().
    return static_cast<OSImpl&>(getImpl());
}

bool XMOSDevice::openVendorInterface(std::uint8_t subclass, std::uint32_t pipes)
{
    return getXMOSImpl().openVendorSpecificPipes(subclass, pipes);
}

bool XMOSDevice::writeToPipe(fPipe pipe, const void* data, unsigned long length)
{
    // Recursive, so a thread that already holds the device lock can still write. It is held for
    // the whole transfer and so keeps the pipes from being closed meanwhile.
    std::lock_guard<std::recursive_mutex> lock(getImpl().getLock());
    return getXMOSImpl().writeToPipe(pipe, data, length);
}

bool XMOSDevice::getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                          bool withStrings)
{
    // Handle 0 means no device and is refused before the backend is asked.
    return handle != 0 && USB::getBackend()->readDeviceInfo(handle, info, withStrings);
}

void XMOSDevice::OSImpl::disconnect()
{
    // The order matters: interfaces can only be released while the device is still open, so the
    // pipes go first, then the device, then the base state.
    closeVendorSpecificPipes();
    releaseDevice();
    USBDevice::OSImpl::disconnect();
}

bool XMOSDevice::OSImpl::openVendorSpecificPipes(std::uint8_t subclass, std::uint32_t pipes)
{
    if (pipes == 0 || m_nHandle == 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(getLock());
    // Bits other than the four pipe flags are dropped. Each bit left is cleared once an endpoint
    // supplies it, so 0 means the request is complete.
    std::uint32_t wanted = pipes & (fPipeBulkIn | fPipeBulkOut | fPipeInterruptIn | fPipeInterruptOut);
    bool bOpen = false;
    for (const tInterface& interface : listVendorInterfaces(subclass))
    {
        // An alternate setting may have no endpoints; it is passed over before anything is
        // claimed.
        if (interface.collEndpoints.empty())
            continue;
        if (claimInterface(interface) != USB::Status::s_nSuccess)
            continue;
        bool bSupplied = false;
        for (const tEndpoint& endpoint : interface.collEndpoints)
        {
            tVendorPipes* pair = nullptr;
            std::uint32_t bit = 0;
            // Endpoint types as the USB standard numbers them: 3 is interrupt, 2 is bulk. Control
            // and isochronous endpoints leave the pair null and are skipped below.
            if (endpoint.nTransferType == 3)
            {
                pair = &m_aInterrupt;
                bit = endpoint.bIn ? fPipeInterruptIn : fPipeInterruptOut;
            }
            else if (endpoint.nTransferType == 2)
            {
                pair = &m_aBulk;
                bit = endpoint.bIn ? fPipeBulkIn : fPipeBulkOut;
            }
            // A bit already cleared also ends here, so the first matching endpoint is kept and
            // later ones of the same type and direction are ignored.
            if (pair == nullptr || (wanted & bit) == 0)
                continue;
            std::lock_guard<std::mutex> pairLock(pair->aLock);
            (endpoint.bIn ? pair->aIn : pair->aOut) = endpoint;
            pair->nInterface = interface.nNumber;
            wanted &= ~bit;
            bSupplied = true;
        }
        if (bSupplied)
        {
            // Remembered so that closeVendorSpecificPipes() can release it.
            m_collClaimed.push_back(interface.nNumber);
            bOpen = true;
        }
        else
            // An interface that gives none of the pipes asked for is not kept.
            releaseInterface(interface.nNumber);
        if (bOpen && wanted == 0)
            return true;
    }
    return false;
}

void XMOSDevice::OSImpl::closeVendorSpecificPipes()
{
    std::lock_guard<std::recursive_mutex> lock(getLock());
    for (tVendorPipes* pair : {&m_aBulk, &m_aInterrupt})
    {
        // A write in progress finishes before its pipes go.
        std::lock_guard<std::mutex> pairLock(pair->aLock);
        // A default endpoint and interface -1 mark the pair as closed, which is what writeToPipe()
        // tests for.
        pair->aIn = tEndpoint();
        pair->aOut = tEndpoint();
        pair->nInterface = -1;
    }
    for (std::uint8_t number : m_collClaimed)
        releaseInterface(number);
    m_collClaimed.clear();
}

bool XMOSDevice::OSImpl::writeToPipe(fPipe pipe, const void* data, unsigned long length)
{
    // Only the two outgoing pipes can be written; an incoming one gives a null pair and false.
    tVendorPipes* pair = pipe == fPipeInterruptOut ? &m_aInterrupt
                         : pipe == fPipeBulkOut    ? &m_aBulk
                                                   : nullptr;
    if (pair == nullptr || data == nullptr || length == 0)
        return false;
    std::lock_guard<std::mutex> pairLock(pair->aLock);
    // Address 0 means that no outgoing endpoint was found. It cannot be a real bulk or interrupt
    // pipe, as USB keeps endpoint 0 for control transfers.
    if (pair->nInterface < 0 || pair->aOut.nAddress == 0)
        return false;
    return transferOut(pair->aOut, static_cast<const std::uint8_t*>(data), length, s_nWriteTimeoutMs) ==
           USB::Status::s_nSuccess;
}

} // namespace VX::HWL2
