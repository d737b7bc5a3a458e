#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinR9
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The single and compound switches; with `second` the second LED of the two-LED compounds only.
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool second);
/// The RGB switches: the triple start plus `component` (not checked).
bool getRGBLEDForButton(std::uint32_t button, std::uint32_t component, std::uint32_t& led);

template <class T>
using InterfaceImpl =
    Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>;

extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using ePotiCalibrationGroup = std::uint32_t;
using ePotiCalibrationMode = std::uint32_t;

/// Two 480 x 272 bulk displays.
class Controller final
    : public Deckora::DETAIL::PotiGroupDeckClient<
          Interfaces::StartupModeClient<
              Interfaces::PotiQueryClient<Interfaces::BulkDisplayClient<Interfaces::LCDDisplayImplClient<
                  InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 309>>>>>>,
          s_aDeckRow>
{
public:
    using tStack = Interfaces::LCDDisplayImplClient<
        InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 309>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1370;

    std::uint32_t getDisplayCount() const override { return 2; }

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinR9
