#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{
/// The device properties of the second-generation decks: LED brightness unlit and lit, the start-up mode
/// and, on decks with a footswitch socket, the footswitch contact. The contact is the model's 'FSM1'; the
/// unit itself knows it as 'FSMd', which is therefore no model property.
constexpr std::uint32_t s_nMK2LEDDim = 0x4C454430;         // 'LED0'
constexpr std::uint32_t s_nMK2LEDBright = 0x4C454431;      // 'LED1'
constexpr std::uint32_t s_nMK2StartupMidi = 0x53744D4D;    // 'StMM'
constexpr std::uint32_t s_nMK2Footswitch = 0x46534D31;     // 'FSM1'
constexpr std::uint32_t s_nMK2UnitFootswitch = 0x46534D64; // 'FSMd'
} // namespace DETAIL

/// The editing model of a second-generation DJ deck (R3 MK2, R5 MK2): a single unit with three device
/// sections (0 left side, 1 mixer, 2 right side), pages only in the side sections, and its settings as
/// device properties that go to the unit through the model's own client controller.
///
/// Values reach the client controller unchanged: bounding them is the service's business. A query the
/// unit does not answer reads 0.
template <class Controller, class MapHandler>
class DeckoraMK2DeckModel : public IModelWithControllerAndMap<Model, Controller, MapHandler, 3>
{
public:
    /// The unit is always the map handler's device 0; `footswitch` for a deck with a footswitch socket.
    DeckoraMK2DeckModel(HWL2::ProductDB::eProductType productType, bool footswitch)
        : IModelWithControllerAndMap<Model, Controller, MapHandler, 3>(productType, 0),
          m_bFootswitch(footswitch)
    {
    }

    /// Pages (set 0) in the side sections; the mixer has none, and no section has groups.
    bool arePagesOfTypeSupported(IPagesSupport::eSetType set) const override
    {
        return set == IPagesSupport::eSetPages && this->getMap()->getCurrentDeviceSection() != 1;
    }

    void setModelProperty(const HWL2::MapProperty& property) override
    {
        Controller* controller = getTypedController();
        if (controller == nullptr)
            return;
        switch (property.m_nId)
        {
        case DETAIL::s_nMK2LEDDim:
        case DETAIL::s_nMK2LEDBright:
            controller->setUIntProperty(property.m_nId, property.m_nValue);
            break;
        case DETAIL::s_nMK2StartupMidi:
            controller->setStartupInMidiMode(property.m_nValue != 0);
            break;
        case DETAIL::s_nMK2Footswitch:
            if (m_bFootswitch)
                controller->setUIntProperty(DETAIL::s_nMK2UnitFootswitch, property.m_nValue);
            break;
        default:
            break;
        }
    }

    /// False, the record untouched, for a code the model does not have; else true, and an integer record
    /// gets the unit's value (0 when it does not answer), any other record keeps its value.
    bool getModelProperty(HWL2::MapProperty& property) const override
    {
        if (!queryModelPropertySupport(property.m_nId))
            return false;
        std::uint32_t value = 0;
        if (const Controller* controller = getTypedController())
        {
            switch (property.m_nId)
            {
            case DETAIL::s_nMK2StartupMidi:
                value = controller->getStartupInMidiMode() ? 1 : 0;
                break;
            case DETAIL::s_nMK2Footswitch:
                controller->getUIntProperty(DETAIL::s_nMK2UnitFootswitch, value);
                break;
            default:
                controller->getUIntProperty(property.m_nId, value);
                break;
            }
        }
        if (property.m_nType == HWL2::MapProperty::eTypeInteger)
            property.m_nValue = value;
        return true;
    }

    bool queryModelPropertySupport(std::uint32_t code) const override
    {
        return code == DETAIL::s_nMK2LEDDim || code == DETAIL::s_nMK2LEDBright ||
               code == DETAIL::s_nMK2StartupMidi || (m_bFootswitch && code == DETAIL::s_nMK2Footswitch);
    }

protected:
    ~DeckoraMK2DeckModel() override = default;

    /// The model's own client controller, or null while it has none.
    Controller* getTypedController() const { return dynamic_cast<Controller*>(this->getController()); }

private:
    const bool m_bFootswitch;
};

} // namespace VX
