/*
 * Assembles this model's client controller as a stack of class templates over HWL2::Controller:
 * LED store, display layer, control lookup, then pad sensitivity on top. A lookup made through the
 * base interface lands in InterfaceImpl, which hands it to the namespace's function. tStack
 * repeats the stack without the pad layer, so its argument 57 has to change together with the one
 * in the base list.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

/// The first-generation Grovelle controller (MK1).
namespace VX::HWL2::Grovelle
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);

/// Every LED is a plain single-colour LED: only the controls' table.
template <class T>
class InterfaceImpl : public T
{
public:
    using T::T;
    bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const override
    {
        // The qualifier is needed: a plain getLEDForControl would find this member first and
        // recurse without end.
        return Grovelle::getLEDForControl(type, index, info);
    }

protected:
    ~InterfaceImpl() override = default;
};

/// Two 255 x 64 gray-level displays (ST7529), drawn from one picture 510 wide.
class Controller
    : public Interfaces::PadSensitivityClient<InterfaceImpl<
          Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 57>>>>
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 57>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x0808;

    Controller();

    std::uint32_t getDisplayCount() const override { return 2; }
    Display::eDataFormat getDisplayDataFormat() const override;
    // Both displays share one picture, 2 x 255 = 510 wide, so `display` has to select the part
    // drawn.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Grovelle
