/*
 * Carries three device settings between the editor's property calls and the unit's client
 * controller: two LED levels as plain integers and the MIDI start-up mode as a flag. The setter
 * and the getter look the typed controller up on each call, so neither depends on when the unit
 * appears. Without it the setter does nothing and the getter reports 0.
 */
#include "vx/mapwright/DeckoraTrelkinM3Model.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"

namespace VX
{

namespace
{
namespace M3 = HWL2::Deckora::TrelkinM3;

constexpr std::uint32_t s_nM3LEDDim = 0x4C454430;      // 'LED0'
constexpr std::uint32_t s_nM3LEDBright = 0x4C454431;   // 'LED1'
constexpr std::uint32_t s_nM3StartupMidi = 0x53744D4D; // 'StMM'
} // namespace

constexpr tDeckoraUnitModelRow DETAIL::s_aM3ModelRow{
    "Deckora Trelkin M3", HWL2::ProductDB::eProductDeckoraTrelkinM3, M3::POTI_GAIN_1_ID, 1, {}, {}};

DeckoraTrelkinM3ModelBase::~DeckoraTrelkinM3ModelBase() = default;

void DeckoraTrelkinM3ModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    M3::Controller* controller = getTypedController();
    if (controller == nullptr)
        return;
    switch (property.m_nId)
    {
    case s_nM3LEDDim:
    case s_nM3LEDBright:
        controller->setUIntProperty(property.m_nId, property.m_nValue);
        break;
    case s_nM3StartupMidi:
        // Any nonzero value counts as on, so 5 switches the mode on just as 1 does.
        controller->setStartupInMidiMode(property.m_nValue != 0);
        break;
    default:
        break;
    }
}

bool DeckoraTrelkinM3ModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!queryModelPropertySupport(property.m_nId))
        return false;
    // Stays 0 without a controller, and the call still returns true: the result says that the id
    // is supported, not that the unit answered.
    std::uint32_t value = 0;
    if (const M3::Controller* controller = getTypedController())
    {
        if (property.m_nId == s_nM3StartupMidi)
            value = controller->getStartupInMidiMode() ? 1 : 0;
        else
            controller->getUIntProperty(property.m_nId, value);
    }
    // A property of another type keeps its value, although the call still returns true.
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

bool DeckoraTrelkinM3ModelBase::queryModelPropertySupport(std::uint32_t id) const
{
    // These ids are also the cases of setModelProperty; a new property has to be added in both
    // places.
    return id == s_nM3LEDDim || id == s_nM3LEDBright || id == s_nM3StartupMidi;
}

M3::Controller* DeckoraTrelkinM3ModelBase::getTypedController() const
{
    // The cast gives null for a missing controller and for one of another type, so callers test a
    // single result for both.
    return dynamic_cast<M3::Controller*>(getController());
}

} // namespace VX
