#pragma once

#include "vx/mapwright/IModelWithControllerAndMap.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace VX
{

namespace DETAIL
{
/// The LED levels of the first-generation decks: lit ('LED1') and unlit ('LED0') brightness.
constexpr std::uint32_t s_nDeckLEDBright = 0x4C454431; // 'LED1'
constexpr std::uint32_t s_nDeckLEDDim = 0x4C454430;    // 'LED0'
} // namespace DETAIL

/// The editing model of a first-generation DJ deck (R3, R5): a single unit with three device sections (0
/// left side deck, 1 mixer, 2 right side deck). Its LED levels and start-up mode go to the unit through
/// three plain setters, not through the device-property hooks, which keep the framework's defaults (no
/// property supported, so property changes reported by the map handler are ignored).
///
/// Values reach the client controller unchanged: bounding them is the service's business.
template <class Controller, class MapHandler>
class DeckoraDeckModel : public IModelWithControllerAndMap<Model, Controller, MapHandler, 3>
{
public:
    /// The unit is always the map handler's device 0.
    explicit DeckoraDeckModel(HWL2::ProductDB::eProductType productType)
        : IModelWithControllerAndMap<Model, Controller, MapHandler, 3>(productType, 0)
    {
    }

    /// Brightness of lit LEDs ('LED1').
    void setOnBrightness(int level) { setLevel(DETAIL::s_nDeckLEDBright, level); }
    /// Brightness of unlit LEDs ('LED0').
    void setOffBrightness(int level) { setLevel(DETAIL::s_nDeckLEDDim, level); }
    /// Any value but 0 asks for MIDI mode at start-up, 0 for application mode.
    void setStartupInMidiMode(int on)
    {
        if (Controller* controller = getTypedController())
            controller->setStartupInMidiMode(on != 0);
    }

protected:
    ~DeckoraDeckModel() override = default;

    Controller* getTypedController() const { return dynamic_cast<Controller*>(this->getController()); }

    /// Links `special` + suffix to `control` + suffix for each suffix (the bare names without suffixes);
    /// no third slot.
    void insertSuffixedSpecialActions(const char* control, const char* special,
                                      std::initializer_list<const char*> suffixes)
    {
        if (suffixes.size() == 0)
        {
            this->insertSpecialAction(control, special, "");
            return;
        }
        for (const char* suffix : suffixes)
            this->insertSpecialAction(std::string(control) + suffix, std::string(special) + suffix, "");
    }

private:
    void setLevel(std::uint32_t id, int level)
    {
        if (Controller* controller = getTypedController())
            controller->setUIntProperty(id, static_cast<std::uint32_t>(level));
    }
};

} // namespace VX
