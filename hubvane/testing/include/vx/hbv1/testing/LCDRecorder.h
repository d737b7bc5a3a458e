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
class FX2ModelRig;

/// The displays of a HID or legacy-driver model as its device shows them: each display's picture rebuilt from
/// what reached the device on the virtual bus, the pixel reports 0xE0 + display of the HID device and the
/// bulk transfers to the vendor interface, in the order each was written. Pixels nothing was drawn to are 0
/// (transparent black), so the pixel probes tell drawn from untouched. Only the writes logged since the
/// rig's writes were last cleared count.
class LCDRecorder
{
public:
    /// `count` displays of `width` x `height` pixels in `format`.
    LCDRecorder(const HIDModelRig& rig, unsigned width, unsigned height, HWL2::Display::eDataFormat format,
                unsigned count = 1);
    /// The display controllers of the legacy-driver models.
    enum eFX2Panel
    {
        /// One 128 x 64 monochrome panel, from the short display transfers.
        eS6B1713,
        /// Two 255 x 64 gray-level panels, from the long display transfers.
        eST7529,
    };

    /// The panels of a legacy-driver model, rebuilt from the display commands and data the driver received.
    /// S6B1713: page and column addresses, inversion, page data; lit pixels white, dark ones black.
    /// ST7529: line and column windows, scan mode (three pixels in two bytes, or a byte per pixel),
    /// inversion and memory writes; each pixel its gray level (0 black, 255 white) in all three channels.
    /// Pixels nothing was written to are 0. Only the calls since the rig's calls were last cleared count.
    explicit LCDRecorder(const FX2ModelRig& rig, eFX2Panel panel = eS6B1713);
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
    /// Replays the FX2 rig's display transfers onto picture 0.
    bool updateFromFX2();
    /// Replays the FX2 rig's long display transfers onto the two ST7529 pictures.
    bool updateFromST7529();

    const HIDModelRig* m_pRig = nullptr;
    const FX2ModelRig* m_pFX2Rig = nullptr;
    eFX2Panel m_ePanel = eS6B1713;
    HWL2::Display::eDataFormat m_nFormat;
    std::vector<std::unique_ptr<UIA::Picture>> m_vecPictures;
    HWL2::USBDeviceOSHandle m_nBulkHandle = 0;
    std::size_t m_nBulkTransfers = 0;
};

} // namespace VX::HBV1::TESTING
