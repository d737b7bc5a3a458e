/*
 * Carries vendor pipe traffic over libusb. The device is opened lazily: listing or claiming
 * interfaces calls ensureOpen(), which finds the device by bus and address and keeps a context, a
 * device reference and an open handle. Transfers and releases use that handle but never open it,
 * so a claim has to come first. releaseDevice() gives the three up in reverse order, after which
 * the next listing would open the device afresh.
 */
#include "USB/linux/LibusbDevice.h"

#include "USB/linux/StatusCodes.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/USBError.h"

#include <climits>
#include <libusb.h>

namespace VX::HWL2::USB::DETAIL
{

std::shared_ptr<libusb_context> getLibusbContext()
{
    static std::mutex s_csContext;
    static std::weak_ptr<libusb_context> s_pContext;
    // Covers both the look-up and the creation, so two devices opening at once share one context
    // instead of each making their own.
    std::lock_guard<std::mutex> lock(s_csContext);
    std::shared_ptr<libusb_context> context = s_pContext.lock();
    if (context)
        return context;
    libusb_context* raw = nullptr;
    if (libusb_init(&raw) != LIBUSB_SUCCESS)
        return nullptr;
    context = std::shared_ptr<libusb_context>(raw, [](libusb_context* c) { libusb_exit(c); });
    // Only a weak reference is stored, so the static does not keep the context alive; the devices
    // do.
    s_pContext = context;
    return context;
}

LibusbDevice::LibusbDevice(std::shared_ptr<SystemBackend> backend)
    : XMOSDevice::OSImpl(backend), m_pBackend(std::move(backend))
{
}

LibusbDevice::~LibusbDevice()
{
    releaseDevice();
}

// Does nothing when the handle is already open, so callers may use it freely before each step.
std::int32_t LibusbDevice::ensureOpen()
{
    if (m_pHandle != nullptr)
        return Status::s_nSuccess;
    int bus = 0;
    int address = 0;
    if (m_nHandle == 0 || !m_pBackend->readBusAddress(m_nHandle, bus, address))
        return Status::s_nNoDevice;
    if (!m_pContext)
        m_pContext = getLibusbContext();
    if (!m_pContext)
        return Status::s_nNoResources;
    libusb_device** list = nullptr;
    // A negative count is a libusb error code, not a length.
    const ssize_t count = libusb_get_device_list(m_pContext.get(), &list);
    if (count < 0)
        return statusFromLibusb(int(count));
    for (ssize_t i = 0; i < count && m_pDevice == nullptr; ++i)
    {
        if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address)
            m_pDevice = libusb_ref_device(list[i]);
    }
    libusb_free_device_list(list, 1);
    if (m_pDevice == nullptr)
        return Status::s_nNoDevice;
    const int result = libusb_open(m_pDevice, &m_pHandle);
    if (result != LIBUSB_SUCCESS)
    {
        // Left null after a failure so that the next call tries again instead of returning
        // success.
        m_pHandle = nullptr;
        // The node is named as libusb's usual device path; bus 1 and address 4 give
        // /dev/bus/usb/001/004.
        if (result == LIBUSB_ERROR_ACCESS)
            tracePermissionDenied(GP::format("/dev/bus/usb/%03d/%03d", bus, address));
        return statusFromLibusb(result);
    }
    return Status::s_nSuccess;
}

// Gives one entry per alternate setting, so an interface number can appear more than once. An
// empty result stands for a failure as well as for no match.
std::vector<XMOSDevice::OSImpl::tInterface> LibusbDevice::listVendorInterfaces(std::uint8_t subclass)
{
    std::vector<tInterface> result;
    if (ensureOpen() != Status::s_nSuccess)
        return result;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(m_pDevice, &config) != LIBUSB_SUCCESS || config == nullptr)
        return result;
    for (int i = 0; i < config->bNumInterfaces; ++i)
    {
        const libusb_interface& interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a)
        {
            const libusb_interface_descriptor& setting = interface.altsetting[a];
            if (setting.bInterfaceClass != LIBUSB_CLASS_VENDOR_SPEC || setting.bInterfaceSubClass != subclass)
                continue;
            tInterface entry;
            entry.nNumber = setting.bInterfaceNumber;
            entry.nAlternate = setting.bAlternateSetting;
            for (int e = 0; e < setting.bNumEndpoints; ++e)
            {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                tEndpoint pipe;
                pipe.nAddress = endpoint.bEndpointAddress;
                // The type is in the low two bits of the attributes; the others are masked off.
                pipe.nTransferType = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                // The top bit of the address is the direction: 0x81 is an incoming endpoint, 0x01
                // an outgoing one.
                pipe.bIn = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
                pipe.nMaxPacketSize = endpoint.wMaxPacketSize;
                entry.collEndpoints.push_back(pipe);
            }
            result.push_back(std::move(entry));
        }
    }
    // The entries above hold copies of the values, so nothing refers to the descriptor once it is
    // freed.
    libusb_free_config_descriptor(config);
    return result;
}

std::int32_t LibusbDevice::claimInterface(const tInterface& interface)
{
    const std::int32_t status = ensureOpen();
    if (status != Status::s_nSuccess)
        return status;
    int result = libusb_claim_interface(m_pHandle, interface.nNumber);
    // Setting 0 is the one an interface starts in, so only another setting has to be selected. If
    // that fails the claim is undone, and the caller has nothing to release.
    if (result == LIBUSB_SUCCESS && interface.nAlternate != 0)
    {
        result = libusb_set_interface_alt_setting(m_pHandle, interface.nNumber, interface.nAlternate);
        if (result != LIBUSB_SUCCESS)
            libusb_release_interface(m_pHandle, interface.nNumber);
    }
    return statusFromLibusb(result);
}

void LibusbDevice::releaseInterface(std::uint8_t number)
{
    // Without a handle there is no claim left to give up.
    if (m_pHandle != nullptr)
        libusb_release_interface(m_pHandle, number);
}

std::int32_t LibusbDevice::transferOut(const tEndpoint& endpoint, const std::uint8_t* data,
                                       std::size_t length, unsigned timeoutMs)
{
    if (m_pHandle == nullptr)
        return Status::s_nNotOpen;
    // libusb takes the length as an int; a larger value would be cut by the conversion below.
    if (length > std::size_t(INT_MAX))
        return Status::s_nBadArgument;
    int transferred = 0;
    auto* bytes = const_cast<unsigned char*>(data); // libusb takes a mutable pointer for both directions
    // Both calls block until the transfer ends or the timeout passes; the endpoint's type decides
    // which one fits.
    const int result =
        endpoint.nTransferType == LIBUSB_TRANSFER_TYPE_INTERRUPT
            ? libusb_interrupt_transfer(m_pHandle, endpoint.nAddress, bytes, int(length), &transferred,
                                        timeoutMs)
            : libusb_bulk_transfer(m_pHandle, endpoint.nAddress, bytes, int(length), &transferred, timeoutMs);
    if (result != LIBUSB_SUCCESS)
        return statusFromLibusb(result);
    // A transfer that ends without an error but short of the full length is still reported as an
    // I/O error.
    return std::size_t(transferred) == length ? Status::s_nSuccess : Status::s_nIOError;
}

// The handle is closed before the device reference is dropped, and the context goes last because
// libusb_exit() must not run while a device is open. Clearing each pointer lets the destructor
// call this again after a disconnect.
void LibusbDevice::releaseDevice()
{
    if (m_pHandle != nullptr)
        libusb_close(m_pHandle);
    m_pHandle = nullptr;
    if (m_pDevice != nullptr)
        libusb_unref_device(m_pDevice);
    m_pDevice = nullptr;
    m_pContext.reset();
}

} // namespace VX::HWL2::USB::DETAIL
