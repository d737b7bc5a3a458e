#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"

namespace VX::HWL2::Deckora::TrelkinR6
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

/// Potentiometer groups of a calibration, as the calibration dialogs name them.
using ePotiCalibrationGroup = std::uint32_t;
/// Passed through to the service's potentiometer calibration.
using ePotiCalibrationMode = std::uint32_t;

/// Two 480 x 272 bulk displays.
class Controller : public Interfaces::LCDDisplayImplClient<
                       InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 281>>>
{
public:
    using tStack = Interfaces::LCDDisplayImplClient<
        InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 281>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1420;

    Controller();
    ~Controller() override;

    std::uint32_t getDisplayCount() const override { return 2; }
    Display::eDataFormat getDisplayDataFormat() const override;
    /// `drawDisplayEx` without a previous picture; the channel is not used.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;
    bool drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                       const UIA::Picture* previous) override;
    void queryPotiValues() override;
    bool getStartupInMidiMode() const;
    bool setStartupInMidiMode(bool midi);
    /// One 'osO' per potentiometer of the group; nothing for a group the model does not have.
    void calibratePotiGroup(ePotiCalibrationGroup group, ePotiCalibrationMode mode);
};

} // namespace VX::HWL2::Deckora::TrelkinR6
