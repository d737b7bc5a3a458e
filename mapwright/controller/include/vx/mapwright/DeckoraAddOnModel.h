#pragma once

#include "vx/mapwright/DeckoraUnitPropertyModel.h"

#include <cstdint>

namespace VX
{

/// The editing model of a DJ add-on unit (one device section, one page set, the framework's page
/// answers): the Deckora unit's properties and its stored unit number ('InID'). A model with further
/// properties answers them through the three `…ExtraProperty` hooks.
template <class Controller, class MapHandler>
class DeckoraAddOnModel : public DeckoraUnitPropertyModel<Controller, MapHandler, 1>
{
public:
    /// (product type, the unit's device id).
    using DeckoraUnitPropertyModel<Controller, MapHandler, 1>::DeckoraUnitPropertyModel;

protected:
    ~DeckoraAddOnModel() override = default;

    /// The model's further properties: none by default.
    virtual bool isExtraProperty(std::uint32_t) const { return false; }
    virtual void setExtraProperty(Controller&, std::uint32_t, std::uint32_t) {}
    /// Fills `value` (preset by the hook) for one of the model's further properties.
    virtual void getExtraProperty(const Controller&, std::uint32_t id, std::uint32_t& value) const
    {
        value = getExtraPreset(id);
    }
    virtual std::uint32_t getExtraPreset(std::uint32_t) const { return 0; }

private:
    bool isUnitProperty(std::uint32_t code) const final
    {
        return code == DETAIL::s_nPropertyInstanceId || isExtraProperty(code);
    }
    void setUnitProperty(Controller& controller, std::uint32_t code, std::uint32_t value) final
    {
        if (code == DETAIL::s_nPropertyInstanceId)
            controller.setDeviceID(static_cast<std::uint8_t>(value & 0xFF));
        else
            setExtraProperty(controller, code, value);
    }
    void getUnitProperty(const Controller& controller, std::uint32_t code, std::uint32_t& value) const final
    {
        if (code == DETAIL::s_nPropertyInstanceId)
        {
            std::uint8_t deviceId = 0;
            controller.getDeviceID(deviceId);
            value = deviceId;
        }
        else
            getExtraProperty(controller, code, value);
    }
    std::uint32_t getUnitPreset(std::uint32_t code) const final { return getExtraPreset(code); }
};

} // namespace VX
