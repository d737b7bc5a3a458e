#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayBacklight.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"

namespace VX
{

namespace
{

constexpr std::uint32_t s_nR6Backlight = 0x44697342;   // 'DisB'
constexpr std::uint32_t s_nR6LEDDim = 0x4C454430;      // 'LED0'
constexpr std::uint32_t s_nR6LEDBright = 0x4C454431;   // 'LED1'
constexpr std::uint32_t s_nR6StartupMidi = 0x53744D4D; // 'StMM'

} // namespace

void DeckoraTrelkinR6ModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    tController* controller = getTypedController();
    if (controller == nullptr)
        return;
    switch (property.m_nId)
    {
    case s_nR6Backlight:
    case s_nR6LEDDim:
    case s_nR6LEDBright:
        controller->setUIntProperty(property.m_nId, property.m_nValue);
        break;
    case s_nR6StartupMidi:
        controller->setStartupInMidiMode(property.m_nValue != 0);
        break;
    default:
        break;
    }
}

bool DeckoraTrelkinR6ModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    std::uint32_t value = 0;
    if (const tController* controller = getTypedController())
    {
        if (property.m_nId == s_nR6Backlight)
            value = controller->getDisplayBacklight(0);
        else if (property.m_nId == s_nR6StartupMidi)
            value = controller->getStartupInMidiMode() ? 1 : 0;
        else
            controller->getUIntProperty(property.m_nId, value);
    }
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

bool DeckoraTrelkinR6ModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return code == s_nR6Backlight || code == s_nR6LEDDim || code == s_nR6LEDBright ||
           code == s_nR6StartupMidi;
}

void DeckoraTrelkinR6ModelBase::setDisplayBacklight(float level)
{
    const std::uint32_t value = DETAIL::displayBacklightValue(level);
    if (tController* controller = getTypedController())
        controller->setDisplayBacklight(0, value);
    // The map handler's report of it is not written again.
    rememberModelPropertyValue(s_nR6Backlight, value);
    getMapHandler().onUIntPropertyChanged(s_nR6Backlight, value);
}

} // namespace VX
