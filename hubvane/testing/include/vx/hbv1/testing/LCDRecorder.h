#pragma once

#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/USBDeviceInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HBV1::TESTING
{

class HIDModelRig;

/// The displays of a HID model as its device shows them: each display's picture rebuilt from what reached
/// the device on the virtual bus, the pixel reports 0xE0 + display of the HID device and the bulk
/// transfers to the vendor interface, in the order each was written. Pixels nothing was drawn to are 0
/// (transparent black), so the pixel probes tell drawn from untouched. Only the writes logged since the
/// rig's writes were last cleared count.
class LCDRecorder
{
public:
    /// `count` displays of `width` x `height` pixels in `format`.
    LCDRecorder(const HIDModelRig& rig, unsigned width, unsigned height, HWL2::Display::eDataFormat format,
                unsigned count = 1);
    ~LCDRecorder();
    LCDRecorder(const LCDRecorder&) = delete;
    LCDRecorder& operator=(const LCDRecorder&) = delete;

    /// Plugs the device's vendor interface with the bulk pipe, under the HID device's product id and
    /// serial number, so that bulk displays find it when they connect; its transfers are recorded.
    HWL2::USBDeviceOSHandle plugBulkInterface(std::uint16_t productId, const std::string& serial);

    /// Rebuilds the pictures; false when a report or transfer could not be read (the pictures then hold
    /// what came before it).
    bool update();
    /// The picture of a display as of the last `update`.
    const UIA::Picture& getPicture(unsigned display = 0) const;
    /// Bulk transfers counted by the last `update`.
    std::size_t getBulkTransferCount() const { return m_nBulkTransfers; }

private:
    const HIDModelRig& m_rRig;
    HWL2::Display::eDataFormat m_nFormat;
    std::vector<std::unique_ptr<UIA::Picture>> m_vecPictures;
    HWL2::USBDeviceOSHandle m_nBulkHandle = 0;
    std::size_t m_nBulkTransfers = 0;
};

} // namespace VX::HBV1::TESTING
