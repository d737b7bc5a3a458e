/*
 * Describes one Zentro unit to the editor and passes its settings on. Page-set switches live in
 * the map handler, while the unit's id and LED levels are read from and written to the controller
 * on each call, so the model caches none of them. The page-set methods share one numbering, 0
 * matrix, 1 I/O and level, 2 touch strip, and have to change together. getModelProperty asks
 * queryModelPropertySupport first, so a new property code must be added there as well as in both
 * accessors.
 */
#include "vx/mapwright/GrovelleZentroModel.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DevicePropertyCodes.h"

namespace VX
{

namespace
{

namespace Zentro = HWL2::GrovelleZentro;

} // namespace

GrovelleZentroModelBase::GrovelleZentroModelBase(unsigned instanceId)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductGrovelleZentro, instanceId)
{
}

GrovelleZentroModelBase::~GrovelleZentroModelBase() = default;

bool GrovelleZentroModelBase::init()
{
    insertSpecialAction(Zentro::ENCODER_BROWSE_ID, Zentro::PUSH_BROWSE_ID, Zentro::TOUCH_BROWSE_ID);
    const char* const strips[][2] = {
        {Zentro::TOUCHSTRIP_A_ID, Zentro::TOUCH_TOUCHSTRIP_A_ID},
        {Zentro::TOUCHSTRIP_B_ID, Zentro::TOUCH_TOUCHSTRIP_B_ID},
        {Zentro::TOUCHSTRIP_C_ID, Zentro::TOUCH_TOUCHSTRIP_C_ID},
        {Zentro::TOUCHSTRIP_D_ID, Zentro::TOUCH_TOUCHSTRIP_D_ID},
        {Zentro::TOUCHSTRIP_E_ID, Zentro::TOUCH_TOUCHSTRIP_E_ID},
        {Zentro::TOUCHSTRIP_F_ID, Zentro::TOUCH_TOUCHSTRIP_F_ID},
        {Zentro::TOUCHSTRIP_G_ID, Zentro::TOUCH_TOUCHSTRIP_G_ID},
        {Zentro::TOUCHSTRIP_H_ID, Zentro::TOUCH_TOUCHSTRIP_H_ID},
    };
    // Each strip is registered with its touch control alone; the empty third id stands where the
    // browse encoder passes its touch.
    for (const auto& strip : strips)
        insertSpecialAction(strip[0], strip[1], "");
    insertSpecialAction(Zentro::FOOTSWITCH_TIP_ID, Zentro::FOOTSWITCH_RING_ID, "");
    return true;
}

void GrovelleZentroModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(Zentro::BUTTON_ARRANGE_ID);
}

std::string GrovelleZentroModelBase::getDefaultPageClassName(eSetType set) const
{
    switch (static_cast<unsigned>(set))
    {
    case 0:
        return "Matrix Page";
    case 1:
        return "I/O and Level Page";
    case 2:
        return "Touch Strip Page";
    default:
        return "Page";
    }
}

std::string GrovelleZentroModelBase::getDefaultPageName(eSetType set, unsigned position) const
{
    // Positions count from 0: position 0 gives "Touch Strip Page A" and position 7, the last
    // within the maximum of 8, gives "Touch Strip Page H".
    if (set == 2)
        return GP::format("%1% %2%", getDefaultPageClassName(set),
                          std::string(1, static_cast<char>('A' + position)));
    // The sum is made in unsigned long long, so even the largest position cannot wrap to 0;
    // position 0 of set 0 gives "Matrix Page 1".
    return GP::format("%1% %2%", getDefaultPageClassName(set), position + 1ull);
}

bool GrovelleZentroModelBase::arePagesOfTypeSupported(eSetType set) const
{
    return set < 3;
}

bool GrovelleZentroModelBase::getPagesOfTypeEnabled(eSetType set) const
{
    return getMapHandler().getPagesOfTypeEnabled(set);
}

void GrovelleZentroModelBase::setPagesOfTypeEnabled(eSetType set, bool enabled)
{
    // The handler is changed before the signal is sent, so a listener that calls
    // getPagesOfTypeEnabled reads the new state.
    getMapHandler().setPagesOfTypeEnabled(set, enabled);
    sigPagesEnabled(set, enabled);
}

unsigned GrovelleZentroModelBase::getMaximumPageCount(eSetType set) const
{
    switch (static_cast<unsigned>(set))
    {
    case 0:
    case 2:
        return 8;
    case 1:
        return 4;
    default:
        return kUnlimitedPageCount;
    }
}

std::uint32_t GrovelleZentroModelBase::getUSBProductID() const
{
    return Zentro::Controller::s_nProductId;
}

std::string GrovelleZentroModelBase::getControllerName() const
{
    return "Grovelle Zentro";
}

bool GrovelleZentroModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return code == DETAIL::s_nPropertyInstanceId || code == DETAIL::s_nLEDOffLevel ||
           code == DETAIL::s_nLEDOnLevel;
}

void GrovelleZentroModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    // With no controller the property is dropped; nothing is kept to be sent later.
    Zentro::Controller* controller = typedController();
    if (controller == nullptr)
        return;
    if (property.m_nId == DETAIL::s_nPropertyInstanceId)
    {
        // Only the low byte is the unit's id; the service refuses one that no unit can take.
        controller->setDeviceID(static_cast<std::uint8_t>(property.m_nValue & 0xFFu));
    }
    else if (property.m_nId == DETAIL::s_nLEDOffLevel || property.m_nId == DETAIL::s_nLEDOnLevel)
    {
        controller->setUIntProperty(property.m_nId, property.m_nValue);
    }
}

bool GrovelleZentroModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    // A request that fails, or that no unit could be asked, reads as 0: the answer is true either way.
    std::uint32_t value = 0;
    if (const Zentro::Controller* controller = typedController())
    {
        // The id is fetched into a byte of its own and widened only on success, so a failed
        // request leaves the 0 set above.
        if (property.m_nId == DETAIL::s_nPropertyInstanceId)
        {
            std::uint8_t id = 0;
            if (controller->getDeviceID(id))
                value = id;
        }
        else if (!controller->getUIntProperty(property.m_nId, value))
        {
            // A failed read may have written to the value, so it is put back to 0.
            value = 0;
        }
    }
    // A record of another type keeps its old value, although the call still returns true.
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

} // namespace VX
