/*
 * Defines the client of a 174-LED deck. The simple LED layer lies at the bottom, and LEDs, LED
 * displays and level meters are driven from `s_aLEDTable` above it. Start-up and potentiometer
 * requests come next, and `PotiGroupDeckClient` constructs the stack and sets its LED limit from
 * `s_aDeckRow`.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinR5MK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The switch's LED (the flag changes nothing on this model).
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool other);
/// The RGB switches: the triple start plus `component` (not checked).
bool getRGBLEDForButton(std::uint32_t button, std::uint32_t component, std::uint32_t& led);

template <class T>
using InterfaceImpl = Interfaces::TableLevelMetersImpl<
    Interfaces::TableLEDDisplaysImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>, s_aLEDTable>;

// Potentiometer group n is the n-th list in the row's `aGroups`, so reordering the lists changes
// what a group number calibrates.
extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using ePotiCalibrationGroup = std::uint32_t;
using ePotiCalibrationMode = std::uint32_t;

class Controller final : public Deckora::DETAIL::PotiGroupDeckClient<
                             Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                                 InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 174>>>>,
                             s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 174>>;

    // The deck row holds its configuration by reference, so this object must exist whenever a
    // client is constructed from the row.
    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1310;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinR5MK2
