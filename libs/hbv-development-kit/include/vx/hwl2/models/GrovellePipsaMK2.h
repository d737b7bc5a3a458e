/*
 * Builds a client controller from the same row-driven ST7565P layer as GrovellePipsa, but takes
 * PadControl directly, without the layer that reads and writes pad sensitivity as a device
 * property. The table layer is used unchanged, with no override for compound LEDs.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ST7565PClient.h"

namespace VX::HWL2::GrovellePipsaMK2
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The single-colour switch LEDs (the RGB switch 15 is not answered).
bool getLEDForButton(std::uint32_t button, std::uint32_t& led);

template <class T>
using InterfaceImpl = Interfaces::TableLEDsImpl<T, s_aLEDTable>;

// Bound by reference as a template argument, so it needs one definition shared by the whole
// program. The constructor takes the highest LED level from it too.
extern const HWL2::DETAIL::tClientRow s_aClientRow;

/// One 128 x 64 display with the ST7565P controller.
class Controller
    : public HWL2::DETAIL::ST7565PClient<InterfaceImpl<Interfaces::LCDDisplayImplClient<
                                             Interfaces::SimpleLEDsImplClient<HWL2::Controller, 78>>>,
                                         s_aClientRow>,
      public Interfaces::PadControl
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 78>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1200;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::GrovellePipsaMK2
