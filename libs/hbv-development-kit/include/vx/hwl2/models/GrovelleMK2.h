/*
 * Builds a client controller from an LED store, a display layer and a table-driven LED layer, with
 * PadControl as a separate base. No shared layer here provides the display format or the drawing,
 * so Controller overrides both itself. tStack is the first base class spelled out again, and the
 * two must stay identical.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"

namespace VX::HWL2::GrovelleMK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);

template <class T>
using InterfaceImpl = Interfaces::TableLEDsImpl<T, s_aLEDTable>;

/// Two 256 x 64 one-bit displays, drawn from one picture 512 wide (display 1 on the right half).
class Controller
    : public InterfaceImpl<
          Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 135>>>,
      public Interfaces::PadControl
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 135>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1140;

    Controller();

    std::uint32_t getDisplayCount() const override { return 2; }
    Display::eDataFormat getDisplayDataFormat() const override;
    // The 512 columns split evenly: display 0 covers 0 to 255 and display 1 covers 256 to 511.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::GrovelleMK2
