/*
 * Defines the client of a 21-LED unit. Start-up and potentiometer requests lie over table-driven
 * LEDs and level meters. `GroupAddOnClient` on top constructs the stack from `s_aDeckRow` and
 * calibrates either all potentiometers or one of the row's groups.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinM3
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);

template <class T>
using InterfaceImpl =
    Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>;

// The client layer sets the LED limit to 127 itself, so the row's `nMaxLEDLevel` has no effect on
// this unit.
extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using eCalibrationGroup = std::uint32_t;

class Controller : public Deckora::DETAIL::GroupAddOnClient<
                       Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                           InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 21>>>>,
                       s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 21>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1210;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinM3
