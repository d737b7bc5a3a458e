#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>

namespace VX
{

/// The editing model of a Deckora unit with the device properties every Deckora unit has: the brightness
/// of unlit and lit LEDs ('LED0', 'LED1') and whether it starts in MIDI mode ('StMM'). A family's model
/// adds its own properties through the `…UnitProperty` hooks.
///
/// Values go to the model's own client controller as unsigned integers whatever the record's type:
/// bounding them is the service's business. Without a controller a query yields the hook's preset.
template <class Controller, class MapHandler, unsigned Sections>
class DeckoraUnitPropertyModel : public IModelWithControllerAndMap<Model, Controller, MapHandler, Sections>
{
public:
    DeckoraUnitPropertyModel(HWL2::ProductDB::eProductType productType, unsigned deviceId)
        : IModelWithControllerAndMap<Model, Controller, MapHandler, Sections>(productType, deviceId)
    {
    }

    void setModelProperty(const HWL2::MapProperty& property) override
    {
        Controller* controller = getTypedController();
        if (controller == nullptr)
            return;
        switch (property.m_nId)
        {
        case DETAIL::s_nLEDOffLevel:
        case DETAIL::s_nLEDOnLevel:
            controller->setUIntProperty(property.m_nId, property.m_nValue);
            break;
        case DETAIL::s_nPropertyStartupMidi:
            controller->setStartupInMidiMode(property.m_nValue != 0);
            break;
        default:
            setUnitProperty(*controller, property.m_nId, property.m_nValue);
            break;
        }
    }

    /// False, the record untouched, for a code the model does not have; else true, and an integer record
    /// gets the unit's value (0 when the unit does not answer), any other record keeps its value.
    bool getModelProperty(HWL2::MapProperty& property) const override
    {
        if (!queryModelPropertySupport(property.m_nId))
            return false;
        std::uint32_t value = 0;
        if (const Controller* controller = getTypedController())
        {
            switch (property.m_nId)
            {
            case DETAIL::s_nLEDOffLevel:
            case DETAIL::s_nLEDOnLevel:
                controller->getUIntProperty(property.m_nId, value);
                break;
            case DETAIL::s_nPropertyStartupMidi:
                value = controller->getStartupInMidiMode() ? 1 : 0;
                break;
            default:
                getUnitProperty(*controller, property.m_nId, value);
                break;
            }
        }
        else
            value = getUnitPreset(property.m_nId);
        if (property.m_nType == HWL2::MapProperty::eTypeInteger)
            property.m_nValue = value;
        return true;
    }

    bool queryModelPropertySupport(std::uint32_t code) const override
    {
        return code == DETAIL::s_nLEDOffLevel || code == DETAIL::s_nLEDOnLevel ||
               code == DETAIL::s_nPropertyStartupMidi || isUnitProperty(code);
    }

protected:
    ~DeckoraUnitPropertyModel() override = default;

    /// The model's own client controller, or null while it has none.
    Controller* getTypedController() const { return dynamic_cast<Controller*>(this->getController()); }

    /// The family's further properties.
    virtual bool isUnitProperty(std::uint32_t code) const = 0;
    /// Writes one of them; called with every other code too, which it leaves alone.
    virtual void setUnitProperty(Controller& controller, std::uint32_t code, std::uint32_t value) = 0;
    /// Reads one of them into `value` (0 when called).
    virtual void getUnitProperty(const Controller& controller, std::uint32_t code,
                                 std::uint32_t& value) const = 0;
    /// What a query of the code yields without a controller.
    virtual std::uint32_t getUnitPreset(std::uint32_t) const { return 0; }
};

} // namespace VX
