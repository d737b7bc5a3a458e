#pragma once

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/ModelRequests.h"

#include <cstdint>

namespace VX::HWL2::DETAIL
{

/// What sets one unit of a client family apart: its counts, its product id and its highest LED level.
/// One constexpr row per device, in the device's own source file.
struct tClientRow
{
    const ControllerUIConfig& rConfig;
    std::uint32_t nProductId;
    std::uint8_t nMaxLEDLevel;
};

/// The units with one 128 x 64 ST7565P display, drawn as page data. The device's `Controller` adds only
/// what its row cannot say.
template <class TBase, const tClientRow& TRow>
class ST7565PClient : public TBase
{
public:
    ST7565PClient() : TBase(TRow.rConfig, TRow.nProductId) { this->setMaxLEDLevel(TRow.nMaxLEDLevel); }
    Display::eDataFormat getDisplayDataFormat() const override { return Display::eDataFormatMonoVertical; }
    bool drawDisplay(std::uint32_t, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override
    {
        return HWL2::DETAIL::drawST7565P(*this, picture, channel, rect);
    }

protected:
    ~ST7565PClient() override = default;
};

} // namespace VX::HWL2::DETAIL
