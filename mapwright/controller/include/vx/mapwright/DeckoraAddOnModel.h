#pragma once

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>

namespace VX
{

namespace DETAIL
{
/// The device properties every DJ add-on unit has: its stored unit number, the brightness of unlit and
/// lit LEDs and whether it starts in MIDI mode.
constexpr std::uint32_t s_nAddOnDeviceId = 0x496E4944;    // 'InID'
constexpr std::uint32_t s_nAddOnLEDDim = 0x4C454430;      // 'LED0'
constexpr std::uint32_t s_nAddOnLEDBright = 0x4C454431;   // 'LED1'
constexpr std::uint32_t s_nAddOnStartupMidi = 0x53744D4D; // 'StMM'
} // namespace DETAIL

/// The editing model of a DJ add-on unit (one device section, one page set, the framework's page
/// answers) with the device properties all add-ons share. A model with further properties answers them
/// through the three `…ExtraProperty` hooks.
///
/// Values go to the client controller as unsigned integers whatever the record's type: bounding them is
/// the service's business. A query the unit does not answer yields the preset value.
template <class Controller, class MapHandler>
class DeckoraAddOnModel : public IModelWithControllerAndMap<Model, Controller, MapHandler, 1>
{
public:
    DeckoraAddOnModel(HWL2::ProductDB::eProductType productType, unsigned deviceId)
        : IModelWithControllerAndMap<Model, Controller, MapHandler, 1>(productType, deviceId)
    {
    }

    void setModelProperty(const HWL2::MapProperty& property) override
    {
        Controller* controller = getTypedController();
        if (controller == nullptr)
            return;
        switch (property.m_nId)
        {
        case DETAIL::s_nAddOnDeviceId:
            controller->setDeviceID(static_cast<std::uint8_t>(property.m_nValue & 0xFF));
            break;
        case DETAIL::s_nAddOnLEDDim:
        case DETAIL::s_nAddOnLEDBright:
            controller->setUIntProperty(property.m_nId, property.m_nValue);
            break;
        case DETAIL::s_nAddOnStartupMidi:
            controller->setStartupInMidiMode(property.m_nValue != 0);
            break;
        default:
            setExtraProperty(*controller, property.m_nId, property.m_nValue);
            break;
        }
    }

    /// False, the record untouched, for an id the model does not have; else true, and an integer record
    /// gets the unit's value (the preset when the unit does not answer), any other record keeps its value.
    bool getModelProperty(HWL2::MapProperty& property) const override
    {
        if (!queryModelPropertySupport(property.m_nId))
            return false;
        std::uint32_t value = 0;
        if (const Controller* controller = getTypedController())
        {
            switch (property.m_nId)
            {
            case DETAIL::s_nAddOnDeviceId:
            {
                std::uint8_t deviceId = 0;
                controller->getDeviceID(deviceId);
                value = deviceId;
                break;
            }
            case DETAIL::s_nAddOnLEDDim:
            case DETAIL::s_nAddOnLEDBright:
                controller->getUIntProperty(property.m_nId, value);
                break;
            case DETAIL::s_nAddOnStartupMidi:
                value = controller->getStartupInMidiMode() ? 1 : 0;
                break;
            default:
                getExtraProperty(*controller, property.m_nId, value);
                break;
            }
        }
        else
            value = getExtraPreset(property.m_nId);
        if (property.m_nType == HWL2::MapProperty::eTypeInteger)
            property.m_nValue = value;
        return true;
    }

    bool queryModelPropertySupport(std::uint32_t id) const override
    {
        return id == DETAIL::s_nAddOnDeviceId || id == DETAIL::s_nAddOnLEDDim ||
               id == DETAIL::s_nAddOnLEDBright || id == DETAIL::s_nAddOnStartupMidi || isExtraProperty(id);
    }

protected:
    ~DeckoraAddOnModel() override = default;

    /// The model's own client controller, or null while it has none.
    Controller* getTypedController() const { return dynamic_cast<Controller*>(this->getController()); }

    /// The model's further properties: none by default.
    virtual bool isExtraProperty(std::uint32_t) const { return false; }
    virtual void setExtraProperty(Controller&, std::uint32_t, std::uint32_t) {}
    /// Fills `value` (preset by the hook) for one of the model's further properties.
    virtual void getExtraProperty(const Controller&, std::uint32_t id, std::uint32_t& value) const
    {
        value = getExtraPreset(id);
    }
    virtual std::uint32_t getExtraPreset(std::uint32_t) const { return 0; }
};

} // namespace VX
