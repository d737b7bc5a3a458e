/*
 * Passes property changes to the model and drops those that bring no new value. The last value for
 * each code is kept in a map under a mutex, shared by the setters and the change handler. The
 * defaults support no property, so a derived class must override the query before changes get
 * through.
 */
#include "vx/mapwright/IModelDevicePropertiesSupport.h"

#include "vx/hwl2/MapProperty.h"

namespace VX
{

IModelDevicePropertiesSupport::~IModelDevicePropertiesSupport() = default;

void IModelDevicePropertiesSupport::setModelProperty(const HWL2::MapProperty&) {}

bool IModelDevicePropertiesSupport::getModelProperty(HWL2::MapProperty&) const
{
    return false;
}

bool IModelDevicePropertiesSupport::queryModelPropertySupport(std::uint32_t) const
{
    return false;
}

// The value is stored before it is sent, so a report of the same value coming back is recognised.
// The lock ends first, leaving setModelProperty free to call back in here.
void IModelDevicePropertiesSupport::setModelIntegerProperty(std::uint32_t code, std::uint32_t value)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxLastValues);
        m_mapLastValues[code] = value;
    }
    setModelProperty(HWL2::MapProperty::makeInteger(code, value, 0));
}

void IModelDevicePropertiesSupport::rememberModelPropertyValue(std::uint32_t code, std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mtxLastValues);
    m_mapLastValues[code] = value;
}

// With 5 stored, a report of 5 is dropped, while 6 is stored and passed on. A first report for a
// code always passes.
void IModelDevicePropertiesSupport::onModelPropertyChanged(const HWL2::MapProperty& property)
{
    if (!queryModelPropertySupport(property.m_nId))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mtxLastValues);
        const auto found = m_mapLastValues.find(property.m_nId);
        if (found != m_mapLastValues.end() && found->second == property.m_nValue)
            return;
        m_mapLastValues[property.m_nId] = property.m_nValue;
    }
    setModelProperty(property);
}

} // namespace VX
