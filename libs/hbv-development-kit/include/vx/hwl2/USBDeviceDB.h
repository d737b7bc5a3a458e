#pragma once

#include "vx/hwl2/USBDeviceFilter.h"

#include <cstddef>
#include <cstdint>

#ifndef VX_MAKER_VENDOR_ID
#define VX_MAKER_VENDOR_ID 0xFFFF
#endif

namespace VX::HWL2
{

/// The maker's USB vendor id as set at build time (CMake option VX_MAKER_VENDOR_ID).
constexpr std::uint16_t s_nMakerVendorIdDefault = std::uint16_t(VX_MAKER_VENDOR_ID);

/// The USB devices the system knows: one named filter per row, and the table of rows with a short code
/// and a display name each, in the order look-ups search them. Built before `main`; read-only after the
/// service has applied its vendor-id preference at start-up, so any thread may read them.
class USBDeviceDB
{
public:
    struct tKnownDevice
    {
        const char* strShortCode;
        const char* strDisplayName;
        const USBDeviceFilter* pFilter;
        const void* pReserved;
    };

    static constexpr std::size_t s_nKnownDevices = 71;

#define VX_USB_DEVICE(filter, shortCode, displayName, type, className, vendor, product)                      \
    static const USBDeviceFilter& filter;
#include "vx/hwl2/USBDevices.def"
#undef VX_USB_DEVICE

    static const tKnownDevice s_arrKnownDevices[s_nKnownDevices];

    /// The first row (in table order) with these ids and, unless `type` is 0, this type; null when either
    /// id is 0 or no row matches.
    static const USBDeviceFilter* getDeviceFilterForIDs(unsigned short vendorId, unsigned short productId,
                                                        eUSBDeviceType type);

    /// The vendor id that the maker's rows carry now.
    static std::uint16_t getMakerVendorId();
    /// Gives every row of the maker the vendor id `vendorId`. Only for start-up, before any other thread
    /// reads the table (the service's "VendorID" preference).
    static void setMakerVendorId(std::uint16_t vendorId);
};

} // namespace VX::HWL2
