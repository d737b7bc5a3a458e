#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"

namespace VX::HWL2::GrovellePipsa
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
bool getLEDForButton(std::uint32_t button, std::uint32_t& led);
/// The second LED of a pad's compound is not the next number (44 -> 29, 45 -> 31, ...).
bool getNextCompoundLED(LEDInfo& info);

template <class T>
class InterfaceImpl : public Interfaces::TableLEDsImpl<T, s_aLEDTable>
{
public:
    using Interfaces::TableLEDsImpl<T, s_aLEDTable>::TableLEDsImpl;
    bool getNextCompoundLED(LEDInfo& info) const override { return GrovellePipsa::getNextCompoundLED(info); }
};

/// One 128 x 64 display with the ST7565P controller; pad sensitivity as a device property.
class Controller
    : public InterfaceImpl<
          Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 60>>>,
      public Interfaces::PadControl
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 60>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1110;

    Controller();
    ~Controller() override;

    Display::eDataFormat getDisplayDataFormat() const override;
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;
    /// 0.0 when the request fails.
    float getPadSensitivity() const;
    bool setPadSensitivity(float sensitivity);
};

} // namespace VX::HWL2::GrovellePipsa
