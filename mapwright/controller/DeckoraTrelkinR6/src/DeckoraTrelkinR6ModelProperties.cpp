/*
 * Specialises the shared screen deck model's property access for the R6, leaving the reading,
 * writing and code check to the display helpers. getModelProperty() asks
 * queryModelPropertySupport() first, so an unsupported code never gets as far as the unit.
 */
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayBacklight.h"
#include "vx/mapwright/DeckoraDisplayModelProperties.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"

namespace VX
{

template <>
void DeckoraTrelkinR6ModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    // Without a controller the write is dropped and the caller is not told.
    if (tController* controller = getTypedController())
        DETAIL::writeDisplayModelProperty(*controller, property);
}

template <>
bool DeckoraTrelkinR6ModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    const tController* controller = getTypedController();
    const std::uint32_t value =
        controller != nullptr ? DETAIL::readDisplayModelProperty(*controller, property.m_nId) : 0;
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    // True means the code is supported, not that a unit answered.
    return true;
}

template <>
bool DeckoraTrelkinR6ModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return DETAIL::isDisplayModelProperty(code);
}

} // namespace VX
