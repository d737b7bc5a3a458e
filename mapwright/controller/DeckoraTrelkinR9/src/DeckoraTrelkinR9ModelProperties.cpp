#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayBacklight.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"

namespace VX
{

namespace
{

constexpr std::uint32_t s_nR9Backlight = 0x44697342;   // 'DisB'
constexpr std::uint32_t s_nR9LEDDim = 0x4C454430;      // 'LED0'
constexpr std::uint32_t s_nR9LEDBright = 0x4C454431;   // 'LED1'
constexpr std::uint32_t s_nR9StartupMidi = 0x53744D4D; // 'StMM'
/// The middle sensitivity: what a touch query the unit does not answer yields.
constexpr std::uint32_t s_nR9TouchPreset = 1;

/// The left and right half of each touch group, 'XT0l' and 'XT0r' for X in N, E, P, F.
constexpr std::uint32_t s_aR9TouchGroups[][2] = {
    {0x4E54306C, 0x4E543072}, {0x4554306C, 0x45543072}, {0x5054306C, 0x50543072}, {0x4654306C, 0x46543072}};

/// The touch group of the code (either half); null for any other code.
const std::uint32_t* touchGroupOf(std::uint32_t code)
{
    for (const auto& group : s_aR9TouchGroups)
        if (group[0] == code || group[1] == code)
            return group;
    return nullptr;
}

} // namespace

void DeckoraTrelkinR9ModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    tController* controller = getTypedController();
    const std::uint32_t value = property.m_nValue;
    switch (property.m_nId)
    {
    case s_nR9Backlight:
    case s_nR9LEDDim:
    case s_nR9LEDBright:
        if (controller != nullptr)
            controller->setUIntProperty(property.m_nId, value);
        return;
    case s_nR9StartupMidi:
        if (controller != nullptr)
            controller->setStartupInMidiMode(value != 0);
        return;
    default:
        break;
    }
    const std::uint32_t* group = touchGroupOf(property.m_nId);
    if (group == nullptr)
        return;
    if (controller != nullptr)
    {
        controller->setUIntProperty(group[0], value);
        controller->setUIntProperty(group[1], value);
    }
    // The report comes back under the left half's code: it must not be written again.
    rememberModelPropertyValue(group[0], value);
    rememberModelPropertyValue(group[1], value);
    getMapHandler().onUIntPropertyChanged(group[0], value);
}

bool DeckoraTrelkinR9ModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    const tController* controller = getTypedController();
    const std::uint32_t* group = touchGroupOf(property.m_nId);
    std::uint32_t value = group != nullptr ? s_nR9TouchPreset : 0;
    if (controller != nullptr)
    {
        if (property.m_nId == s_nR9Backlight)
            value = controller->getDisplayBacklight(0);
        else if (property.m_nId == s_nR9StartupMidi)
            value = controller->getStartupInMidiMode() ? 1 : 0;
        else
            controller->getUIntProperty(group != nullptr ? group[0] : property.m_nId, value);
    }
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

bool DeckoraTrelkinR9ModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return code == s_nR9Backlight || code == s_nR9LEDDim || code == s_nR9LEDBright ||
           code == s_nR9StartupMidi || touchGroupOf(code) != nullptr;
}

void DeckoraTrelkinR9ModelBase::setDisplayBacklight(float level)
{
    const std::uint32_t value = DETAIL::displayBacklightValue(level);
    if (tController* controller = getTypedController())
        controller->setDisplayBacklight(0, value);
    // The map handler's report of it is not written again.
    rememberModelPropertyValue(s_nR9Backlight, value);
    getMapHandler().onUIntPropertyChanged(s_nR9Backlight, value);
}

} // namespace VX
