#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayBacklight.h"
#include "vx/mapwright/DeckoraDisplayModelProperties.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"

namespace VX
{

namespace
{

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

template <>
void DeckoraTrelkinR9ModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    tController* controller = getTypedController();
    const std::uint32_t value = property.m_nValue;
    if (DETAIL::isDisplayModelProperty(property.m_nId))
    {
        if (controller != nullptr)
            DETAIL::writeDisplayModelProperty(*controller, property);
        return;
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

template <>
bool DeckoraTrelkinR9ModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    const tController* controller = getTypedController();
    std::uint32_t value = 0;
    if (const std::uint32_t* group = touchGroupOf(property.m_nId))
    {
        // Both halves hold one value; the unit reports it under the left half's code.
        value = s_nR9TouchPreset;
        if (controller != nullptr)
            controller->getUIntProperty(group[0], value);
    }
    else if (controller != nullptr)
        value = DETAIL::readDisplayModelProperty(*controller, property.m_nId);
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

template <>
bool DeckoraTrelkinR9ModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return DETAIL::isDisplayModelProperty(code) || touchGroupOf(code) != nullptr;
}

} // namespace VX
