#include "vx/hwl2/USBDeviceDB.h"

#include <array>
#include <utility>

namespace VX::HWL2
{

namespace
{

/// One row as written in the device list: whether the vendor is the maker's, else the fixed vendor.
struct tRow
{
    eUSBDeviceType nType;
    const char* strClassName;
    bool bMaker;
    std::uint16_t nVendorId;
    std::uint16_t nProductId;
};

#define VX_MAKER true, 0
#define VX_VENDOR(id) false, id
#define VX_USB_DEVICE(filter, shortCode, displayName, type, className, vendor, product)                      \
    tRow{eUSBDeviceType(type), className, vendor, product},
constexpr tRow s_aRows[] = {
#include "vx/hwl2/USBDevices.def"
};
#undef VX_USB_DEVICE
#undef VX_VENDOR
#undef VX_MAKER

static_assert(sizeof(s_aRows) / sizeof(s_aRows[0]) == USBDeviceDB::s_nKnownDevices,
              "the device list has one row per known device");

/// The GUID placeholder of the rows that have no driver GUID; the driver GUIDs of the other rows identify
/// drivers of another platform and are not kept.
const char* guidText(eUSBDeviceType type)
{
    switch (type)
    {
    case eUSBDeviceTypeUSB:
        return "usb-guid-magic";
    case eUSBDeviceTypeHID:
        return "hid-guid-magic";
    default:
        return "";
    }
}

USBDeviceFilter makeFilter(std::size_t index)
{
    const tRow& row = s_aRows[index];
    return USBDeviceFilter(row.nType, guidText(row.nType), row.strClassName,
                           row.bMaker ? s_nMakerVendorIdDefault : row.nVendorId, row.nProductId);
}

// The filters themselves; the named members and the known-device rows refer to these elements. They are
// written only by `setMakerVendorId` at start-up.
std::uint16_t s_nMakerVendorId = s_nMakerVendorIdDefault;

template <std::size_t... I>
std::array<USBDeviceFilter, sizeof...(I)> makeFilters(std::index_sequence<I...>)
{
    return {makeFilter(I)...};
}

std::array<USBDeviceFilter, USBDeviceDB::s_nKnownDevices> s_aFilters =
    makeFilters(std::make_index_sequence<USBDeviceDB::s_nKnownDevices>());

// Row numbers of the named filters, in list order.
enum eRowIndex : std::size_t
{
#define VX_USB_DEVICE(filter, shortCode, displayName, type, className, vendor, product) eRow##filter,
#include "vx/hwl2/USBDevices.def"
#undef VX_USB_DEVICE
};

} // namespace

#define VX_USB_DEVICE(filter, shortCode, displayName, type, className, vendor, product)                      \
    const USBDeviceFilter& USBDeviceDB::filter = s_aFilters[eRow##filter];
#include "vx/hwl2/USBDevices.def"
#undef VX_USB_DEVICE

#define VX_USB_DEVICE(filter, shortCode, displayName, type, className, vendor, product)                      \
    {shortCode, displayName, &s_aFilters[eRow##filter], nullptr},
const USBDeviceDB::tKnownDevice USBDeviceDB::s_arrKnownDevices[USBDeviceDB::s_nKnownDevices] = {
#include "vx/hwl2/USBDevices.def"
};
#undef VX_USB_DEVICE

const USBDeviceFilter* USBDeviceDB::getDeviceFilterForIDs(unsigned short vendorId, unsigned short productId,
                                                          eUSBDeviceType type)
{
    if (vendorId == 0 || productId == 0)
        return nullptr;
    for (const tKnownDevice& row : s_arrKnownDevices)
    {
        const USBDeviceFilter& filter = *row.pFilter;
        if (filter.getVendorId() == vendorId && filter.getProductId() == productId &&
            (type == eUSBDeviceTypeUSB || filter.getType() == type))
            return &filter;
    }
    return nullptr;
}

std::uint16_t USBDeviceDB::getMakerVendorId()
{
    return s_nMakerVendorId;
}

void USBDeviceDB::setMakerVendorId(std::uint16_t vendorId)
{
    s_nMakerVendorId = vendorId;
    for (std::size_t i = 0; i < s_nKnownDevices; ++i)
    {
        if (s_aRows[i].bMaker)
            s_aFilters[i].setVendorId(vendorId);
    }
}

} // namespace VX::HWL2
