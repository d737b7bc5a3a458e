/*
 * Builds a client controller whose LED and level meter layers both work from one table.
 * BulkDisplayClient sits outermost and supplies the data format and both draw calls, so Controller
 * itself overrides only the display count. PadControl joins as a separate base beside the stack,
 * and tStack names the stack without it and without the bulk layer.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/LCDDisplayImplClient.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::GrovelleHalvar
{

// Has to be extern because it is a template argument: a const defined in the header would have
// internal linkage, and each source file would get its own InterfaceImpl type.
extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// From an RGB first member of a compound to its single-colour second member; others step as by default.
bool getNextLEDInPart(LEDInfo& info);

template <class T>
class InterfaceImpl
    : public Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>
{
public:
    using Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>,
                                           s_aLEDTable>::TableLevelMetersImpl;
    // Replaces the step inherited from the table layers; without the qualifier the call would
    // resolve to this member and never end.
    bool getNextLEDInPart(LEDInfo& info) const override { return GrovelleHalvar::getNextLEDInPart(info); }

protected:
    ~InterfaceImpl() override = default;
};

/// Two 480 x 272 bulk displays.
class Controller : public Interfaces::BulkDisplayClient<Interfaces::LCDDisplayImplClient<
                       InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 213>>>>,
                   public Interfaces::PadControl
{
public:
    using tStack = Interfaces::LCDDisplayImplClient<
        InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 213>>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1300;

    Controller();

    std::uint32_t getDisplayCount() const override { return 2; }

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::GrovelleHalvar
