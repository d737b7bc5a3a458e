#pragma once

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/ModelRequests.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// The display part of a client controller: contrast, backlight and inversion are requests to the service
/// ('dgC', 'dsC', 'dgB', 'dsB', 'dgI', 'dsI'), each refused without a connection. The model's `Controller`
/// adds the drawing.
template <class T>
class LCDDisplayImplClient : public T, public LCDDisplay
{
public:
    using T::T;

    LCDDisplay* getLCDDisplayInterface() override { return this; }
    std::uint32_t getDisplayCount() const override { return 1; }

    float getDisplayContrast(std::uint32_t display) const override
    {
        return HWL2::DETAIL::requestDisplayContrast(*this, display);
    }
    bool setDisplayContrast(std::uint32_t display, float contrast) override
    {
        return HWL2::DETAIL::sendDisplayContrast(*this, display, contrast);
    }
    std::uint32_t getDisplayBacklight(std::uint32_t display) const override
    {
        return HWL2::DETAIL::requestDisplayBacklight(*this, display);
    }
    bool setDisplayBacklight(std::uint32_t display, std::uint32_t level) override
    {
        return HWL2::DETAIL::sendDisplayBacklight(*this, display, level);
    }
    bool getDisplayInverted(std::uint32_t display) const override
    {
        return HWL2::DETAIL::requestDisplayInverted(*this, display);
    }
    bool setDisplayInverted(std::uint32_t display, bool inverted) override
    {
        return HWL2::DETAIL::sendDisplayInverted(*this, display, inverted);
    }

protected:
    ~LCDDisplayImplClient() override = default;
};

} // namespace VX::HWL2::Interfaces
