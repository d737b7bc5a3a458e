/*
 * Builds the client of one 141-LED unit by stacking templates over `HWL2::Controller`. The simple
 * LED layer comes first, then the table-driven LEDs, LED displays and level meters, then the
 * potentiometer, start-up and device-id requests. `AddOnClient` closes the stack: it constructs
 * everything below it from `s_aDeckRow`, sets the LED limit to 127 and adds calibration of all
 * potentiometers at once.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinK2MK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
bool getLEDForButton(std::uint32_t button, std::uint32_t& led);
bool getNextCompoundLED(LEDInfo& info);
bool getNextLEDInPart(LEDInfo& info);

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
    // The namespace qualifier is needed here and in the next override: the bare name would find
    // the member itself and call it without end.
    bool getNextCompoundLED(LEDInfo& info) const override { return TrelkinK2MK2::getNextCompoundLED(info); }
    bool getNextLEDInPart(LEDInfo& info) const override { return TrelkinK2MK2::getNextLEDInPart(info); }

protected:
    ~InterfaceImpl() override = default;
};

extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;

// `tStack` repeats the inner part of this base list, so its 141 must change together with the one
// here.
class Controller : public Deckora::DETAIL::AddOnClient<
                       Interfaces::DeviceIDClient<Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                           InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 141>>>>>,
                       s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 141>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1220;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinK2MK2
