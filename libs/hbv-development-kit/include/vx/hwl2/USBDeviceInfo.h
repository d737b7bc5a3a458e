#pragma once

#include <cstdint>
#include <string>

namespace VX::HWL2
{

/// The handle of one matched device: our own 32-bit number, one per device node, never given to another
/// device while the process runs. Compared and ordered as a plain number; 0 is no device.
using USBDeviceOSHandle = std::uint32_t;

/// The identity of a USB device: ids, release number and the three descriptor strings (UTF-8).
struct USBDeviceInfo
{
    std::uint16_t nVendorId = 0;
    std::uint16_t nProductId = 0;
    /// The device release number (bcdDevice), also the HID version number.
    std::uint16_t nVersion = 0;
    std::string strManufacturer;
    std::string strProductName;
    std::string strSerialNumber;

    /// Vendor in the low half, product in the high half.
    std::uint32_t getVendorProductWord() const
    {
        return std::uint32_t(nVendorId) | (std::uint32_t(nProductId) << 16);
    }

    bool operator==(const USBDeviceInfo& other) const
    {
        return nVendorId == other.nVendorId && nProductId == other.nProductId && nVersion == other.nVersion &&
               strManufacturer == other.strManufacturer && strProductName == other.strProductName &&
               strSerialNumber == other.strSerialNumber;
    }
    bool operator!=(const USBDeviceInfo& other) const { return !(*this == other); }
};

} // namespace VX::HWL2
