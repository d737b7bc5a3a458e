#pragma once

#include <cstdint>
#include <string>

namespace VX::HWL2
{

/// How the service opens a device of a filter, and which class of the device tree it matches.
enum eUSBDeviceType : std::uint32_t
{
    /// A plain USB device ("IOUSBDevice"), opened over its vendor pipes.
    eUSBDeviceTypeUSB = 0,
    /// A device of the maker's legacy bulk driver (one of the driver's class names).
    eUSBDeviceTypeDriver = 1,
    /// A HID device ("IOHIDDevice").
    eUSBDeviceTypeHID = 2,
    /// A USB device known by its driver GUID: firmware-update personalities, audio and vendor units.
    eUSBDeviceTypeGUID = 3,
};

/// Describes one kind of USB device the system knows: its type, the device class it matches, and its
/// vendor and product ids (0 matches any). Filters are plain values.
class USBDeviceFilter
{
public:
    USBDeviceFilter() = default;
    USBDeviceFilter(eUSBDeviceType type, std::string guid, std::string className, std::uint16_t vendorId,
                    std::uint16_t productId)
        : m_nType(type), m_strGUID(std::move(guid)), m_strClassName(std::move(className)),
          m_nVendorId(vendorId), m_nProductId(productId)
    {
    }

    eUSBDeviceType getType() const { return m_nType; }
    /// The driver's device-interface GUID text or a placeholder; carried along, not used for matching.
    const std::string& getGUID() const { return m_strGUID; }
    const std::string& getClassName() const { return m_strClassName; }
    std::uint16_t getVendorId() const { return m_nVendorId; }
    std::uint16_t getProductId() const { return m_nProductId; }

    void setVendorId(std::uint16_t vendorId) { m_nVendorId = vendorId; }

    bool operator==(const USBDeviceFilter& other) const
    {
        return m_nType == other.m_nType && m_strGUID == other.m_strGUID &&
               m_strClassName == other.m_strClassName && m_nVendorId == other.m_nVendorId &&
               m_nProductId == other.m_nProductId;
    }
    bool operator!=(const USBDeviceFilter& other) const { return !(*this == other); }

private:
    eUSBDeviceType m_nType = eUSBDeviceTypeUSB;
    std::string m_strGUID;
    std::string m_strClassName;
    std::uint16_t m_nVendorId = 0;
    std::uint16_t m_nProductId = 0;
};

} // namespace VX::HWL2
