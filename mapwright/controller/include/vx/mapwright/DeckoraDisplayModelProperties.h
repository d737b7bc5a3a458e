#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"

#include <cstdint>

namespace VX::DETAIL
{

/// The device properties every display model (R6, R9) has: the backlight of display 0 ('DisB'), the LED
/// levels ('LED0', 'LED1') and the start-up mode ('StMM').
inline bool isDisplayModelProperty(std::uint32_t code)
{
    return code == s_nPanelBacklight || code == s_nPanelLEDDim || code == s_nPanelLEDBright ||
           code == s_nPanelStartupMidi;
}

/// Writes one of them to the unit's client controller as it is: bounding it is the service's business.
/// Nothing for another code.
template <class Controller>
void writeDisplayModelProperty(Controller& controller, const HWL2::MapProperty& property)
{
    if (property.m_nId == s_nPanelStartupMidi)
        controller.setStartupInMidiMode(property.m_nValue != 0);
    else if (isDisplayModelProperty(property.m_nId))
        controller.setUIntProperty(property.m_nId, property.m_nValue);
}

/// The unit's value of one of them; 0 for a query the unit does not answer.
template <class Controller>
std::uint32_t readDisplayModelProperty(const Controller& controller, std::uint32_t code)
{
    if (code == s_nPanelBacklight)
        return controller.getDisplayBacklight(0);
    if (code == s_nPanelStartupMidi)
        return controller.getStartupInMidiMode() ? 1 : 0;
    std::uint32_t value = 0;
    controller.getUIntProperty(code, value);
    return value;
}

} // namespace VX::DETAIL
