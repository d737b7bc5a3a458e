#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"

namespace VX::HWL2::GrovellePipsaMK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The single-colour switch LEDs (the RGB switch 15 is not answered).
bool getLEDForButton(std::uint32_t button, std::uint32_t& led);

template <class T>
using InterfaceImpl = Interfaces::TableLEDsImpl<T, s_aLEDTable>;

/// One 128 x 64 display with the ST7565P controller.
class Controller
    : public InterfaceImpl<
          Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 78>>>,
      public Interfaces::PadControl
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 78>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1200;

    Controller();
    ~Controller() override;

    Display::eDataFormat getDisplayDataFormat() const override;
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;
};

} // namespace VX::HWL2::GrovellePipsaMK2
