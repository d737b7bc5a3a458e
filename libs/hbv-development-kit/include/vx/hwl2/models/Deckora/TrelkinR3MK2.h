/*
 * Defines the client of a 69-LED deck. LEDs and level meters are driven from `s_aLEDTable`, with
 * start-up and potentiometer requests layered over them. `PotiGroupDeckClient`, the outermost
 * layer, takes configuration, product id and LED limit from `s_aDeckRow` and calibrates
 * potentiometers by group.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinR3MK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// Component 0: the switch's LED (an RGB switch's triple start); 1 and 2: the RGB switches only.
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, std::uint32_t component);

// An alias is enough because nothing is overridden here; a model-specific override would need a
// class derived from these layers.
template <class T>
using InterfaceImpl =
    Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>;

extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using ePotiCalibrationGroup = std::uint32_t;
using ePotiCalibrationMode = std::uint32_t;

class Controller final : public Deckora::DETAIL::PotiGroupDeckClient<
                             Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                                 InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 69>>>>,
                             s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 69>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1320;

protected:
    // Protected in a final class, so outside code can neither declare a `Controller` as a local
    // variable nor delete one through this type.
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinR3MK2
