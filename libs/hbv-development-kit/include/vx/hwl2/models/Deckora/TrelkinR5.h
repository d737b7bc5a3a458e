/*
 * Defines the client of a 192-LED deck with jog wheels. Its levels go through the incremental LED
 * layer, with LEDs, LED displays and level meters driven from `s_aLEDTable`. Start-up and
 * potentiometer requests follow, and `JogwheelDeckClient` on top builds the stack from
 * `s_aDeckRow` and calibrates potentiometers by group and each wheel on its own.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/IncrementalLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinR5
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The switch's LED; with `other` the other LED of its compound.
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool other);
bool getNextCompoundLED(LEDInfo& info);

template <class T>
class InterfaceImpl
    : public Interfaces::TableLevelMetersImpl<
          Interfaces::TableLEDDisplaysImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>,
          s_aLEDTable>
{
public:
    using Interfaces::TableLevelMetersImpl<
        Interfaces::TableLEDDisplaysImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>,
        s_aLEDTable>::TableLevelMetersImpl;
    // Qualified by the namespace because the bare name would resolve to this member and recurse.
    bool getNextCompoundLED(LEDInfo& info) const override { return TrelkinR5::getNextCompoundLED(info); }

protected:
    ~InterfaceImpl() override = default;
};

// The row has to state `nMaxLEDLevel`: leaving it out gives 127, while decks with jog wheels take
// levels up to 31 only.
extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using ePotiCalibrationGroup = std::uint32_t;
using ePotiCalibrationMode = std::uint32_t;
using eJogwheelCalibrationMode = std::uint32_t;

class Controller : public Deckora::DETAIL::JogwheelDeckClient<
                       Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                           InterfaceImpl<Interfaces::IncrementalLEDsImplClient<HWL2::Controller, 192>>>>,
                       s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::IncrementalLEDsImplClient<HWL2::Controller, 192>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0xBAFF;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinR5
