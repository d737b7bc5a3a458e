/*
 * Builds a client controller without any display layer: LEDs and level meters work from one shared
 * table, and DeviceIDClient on top adds reading and setting the device id. tStack stops below that
 * top layer.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::GrovelleZentro
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);

// The same table is passed twice; giving the two layers different tables would let meters and LEDs
// disagree.
template <class T>
using InterfaceImpl =
    Interfaces::TableLevelMetersImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>;

class Controller : public Interfaces::DeviceIDClient<
                       InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 221>>>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 221>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1500;

    Controller();

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::GrovelleZentro
