// The table of the service's model classes.
#include "vx/hubvane/hbv1/DeviceManager.h"

#include "Trace.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <vector>

namespace VX::HBV1
{

namespace
{

// One row becomes one SupportedDeviceClass in loadDevices. The product id and type, together with
// the maker's vendor id, select the USB filter; the other fields go to the class unchanged.
struct tModelClassRow
{
    const char* szName;
    HWL2::eUSBDeviceType eType;
    std::uint16_t nProductId;
    std::uint32_t nMaxInstances;
    bool bEnabledByDefault;
    bool bCheckForwarding;
};

constexpr HWL2::eUSBDeviceType s_eDriver = HWL2::eUSBDeviceType(1);
constexpr HWL2::eUSBDeviceType s_eHID = HWL2::eUSBDeviceTypeHID;

// Rows are registered in this order. The name is more than a label: the factory hands it to the
// maker to say which controller to build, so renaming a row also changes what the maker is asked
// for. The evaluation board is the one row not enabled by default.
constexpr tModelClassRow s_arrModelClasses[] = {
    {"Audio Trelkin 1", s_eDriver, 0x0815, 1, true, false},
    {"Sonavex Trelkin", s_eHID, 0x1350, 4, true, true},
    {"Brannik Controller 1", s_eDriver, 0x4711, 1, true, false},
    {"Brannik Controller 2", s_eDriver, 0x4712, 1, true, false},
    {"Grovelle Controller", s_eDriver, 0x0808, 1, true, false},
    {"Grovelle Controller MK2", s_eHID, 0x1140, 1, true, false},
    {"Grovelle Zentro", s_eHID, 0x1500, 4, true, false},
    {"Grovelle Pipsa", s_eHID, 0x1110, 1, true, false},
    {"Grovelle Pipsa MK2", s_eHID, 0x1200, 1, true, false},
    {"Grovelle Halvar", s_eHID, 0x1300, 1, true, false},
    {"Pedalwyn 2", s_eDriver, 0x1969, 1, true, false},
    {"Pedalwyn 3", s_eDriver, 0x1940, 1, true, false},
    {"Deckora Trelkin V3", s_eHID, 0x1400, 2, true, false},
    {"Deckora Trelkin P4", s_eHID, 0x1120, 4, true, false},
    {"Deckora Trelkin M3", s_eHID, 0x1210, 1, true, false},
    {"Deckora Trelkin M4", s_eHID, 0x1130, 1, true, false},
    {"Deckora Trelkin R3", s_eHID, 0x1101, 1, true, false},
    {"Deckora Trelkin R3 MK2", s_eHID, 0x1320, 1, true, false},
    {"Deckora Trelkin R5", s_eDriver, 0xBAFF, 1, true, false},
    {"Deckora Trelkin R5 MK2", s_eHID, 0x1310, 1, true, false},
    {"Deckora Trelkin R6", s_eHID, 0x1420, 1, true, false},
    {"Deckora Trelkin R9", s_eHID, 0x1370, 1, true, false},
    {"Deckora Trelkin K2", s_eDriver, 0x2305, 4, true, false},
    {"Deckora Trelkin K2 MK2", s_eHID, 0x1220, 4, true, false},
    {"Display Eval Board", s_eHID, 0xBABE, 1, false, false},
};

/// The keyboard sizes the Sonavex Trelkin class serves besides its L49.
const std::vector<std::uint16_t> s_collKeyboardSizes = {0x1340, 0x1360, 0x1410};

} // namespace

// An empty maker is accepted here; the factories made from it then return null instead of a
// controller.
DeviceManager::DeviceManager(tControllerMaker maker) : m_fnMaker(std::move(maker)) {}

DeviceManager::~DeviceManager()
{
    // Covers the paths on which stopService did not unload the devices, such as an exception
    // during the start. After an orderly stop this is a second call.
    unloadDevices();
}

// Must run after the VendorID preference was applied, because the vendor id is read here for the
// filter lookup. startService calls it with the main port already open but not yet answering.
void DeviceManager::loadDevices()
{
    for (const tModelClassRow& row : s_arrModelClasses)
    {
        const HWL2::USBDeviceFilter* filter = HWL2::USBDeviceDB::getDeviceFilterForIDs(
            HWL2::USBDeviceDB::getMakerVendorId(), row.nProductId, row.eType);
        // A row without a filter is skipped with a trace line; the remaining rows still load.
        if (filter == nullptr)
        {
            DETAIL::trace("HWL.Server.Startup", std::string("No USB filter for ") + row.szName);
            continue;
        }
        const std::string name = row.szName;
        tControllerMaker maker = m_fnMaker;
        // Captures copies of the maker and the name, so the factory depends neither on this object
        // nor on the loop's variables when it is called later.
        auto factory = [maker, name]() { return maker ? maker(name) : nullptr; };
        // Only the row with this product id gets the extra keyboard sizes; the other rows pass an
        // empty list.
        const bool keyboards = row.nProductId == 0x1350;
        registerDevice(std::make_shared<SupportedDeviceClass>(
            name, *filter, row.bEnabledByDefault, row.nMaxInstances, row.bCheckForwarding, factory,
            keyboards ? s_collKeyboardSizes : std::vector<std::uint16_t>{}));
    }
    // Discovery starts once the loop has registered the classes. A failure is only traced, and the
    // caller goes on to serve the main port.
    if (!startHIDDiscovery())
        DETAIL::trace("HWL.Server.Startup", "HID device discovery did not start");
}

} // namespace VX::HBV1
