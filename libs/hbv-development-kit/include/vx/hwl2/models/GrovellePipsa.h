/*
 * Builds a client controller for a single-display pad unit. Most of what differs from its
 * relatives is data: ST7565PClient reads s_aClientRow when constructed and passes the
 * configuration and product id down the stack, so Controller needs no constructor of its own.
 * InterfaceImpl adds the one LED rule that gets its own override.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ModelRequestLayers.h"
#include "vx/hwl2/models/ST7565PClient.h"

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
    // Overrides the inherited step, since adding one to 44 would give 45, which is itself the
    // first LED of another pad's compound.
    bool getNextCompoundLED(LEDInfo& info) const override { return GrovellePipsa::getNextCompoundLED(info); }

protected:
    ~InterfaceImpl() override = default;
};

extern const HWL2::DETAIL::tClientRow s_aClientRow;

/// One 128 x 64 display with the ST7565P controller; pad sensitivity as a device property.
class Controller
    : public Interfaces::PadSensitivityClient<
          HWL2::DETAIL::ST7565PClient<InterfaceImpl<Interfaces::LCDDisplayImplClient<
                                          Interfaces::SimpleLEDsImplClient<HWL2::Controller, 60>>>,
                                      s_aClientRow>>
{
public:
    using tStack = InterfaceImpl<
        Interfaces::LCDDisplayImplClient<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 60>>>;

    static const ControllerUIConfig s_aConfig;
    // The base is constructed with the row's nProductId, not with this constant, so both have to
    // hold the same value.
    static constexpr std::uint32_t s_nProductId = 0x1110;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::GrovellePipsa
