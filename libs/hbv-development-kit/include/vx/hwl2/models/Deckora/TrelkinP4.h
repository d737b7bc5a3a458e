/*
 * Defines the client of an 80-LED unit whose pads are lit by colour. LEDs and LED displays are
 * driven from `s_aLEDTable`, and `setLEDRGB` turns one colour into three single-level writes.
 * Device-id, start-up and potentiometer requests lie above, and `GroupAddOnClient` builds the
 * whole from `s_aDeckRow` and calibrates all potentiometers or one group.
 */
#pragma once

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/models/Deckora/PotiGroupDeckClient.h"
#include "vx/hwl2/models/ModelRequestLayers.h"

namespace VX::HWL2::Deckora::TrelkinP4
{

extern const Interfaces::DETAIL::tModelLEDTable s_aLEDTable;
bool getLEDInfo(LEDInfo& info);
bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info);
/// The switch's LED; with `other` the other LED of its compound.
bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool other);

template <class T>
class InterfaceImpl
    : public Interfaces::TableLEDDisplaysImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>, s_aLEDTable>
{
public:
    using Interfaces::TableLEDDisplaysImpl<Interfaces::TableLEDsImpl<T, s_aLEDTable>,
                                           s_aLEDTable>::TableLEDDisplaysImpl;
    /// The pad triples hold blue, red, green; other LEDs are refused.
    bool setLEDRGB(std::uint32_t led, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override
    {
        // Refusing LEDs below 24 first also keeps the unsigned `led - 24` from wrapping round.
        if (led < 24 || led > 71)
            return false;
        // Each LED of a triple addresses the whole triple: 31 gives 24 + 3 * (7 / 3) = 30, so blue
        // goes to 30, red to 31 and green to 32.
        const std::uint32_t first = 24 + 3 * ((led - 24) / 3);
        // The results are kept in variables first, because calling the setters inside the `||`
        // would skip the later colours once one returned true.
        const bool changedRed = this->setLEDLevelByte(first + 1, red);
        const bool changedGreen = this->setLEDLevelByte(first + 2, green);
        const bool changedBlue = this->setLEDLevelByte(first, blue);
        return changedRed || changedGreen || changedBlue;
    }

protected:
    ~InterfaceImpl() override = default;
};

extern const Deckora::DETAIL::tPotiGroupDeckRow s_aDeckRow;

/// Passed through to the service's calibration.
using eCalibrationMode = std::uint32_t;
using eCalibrationGroup = std::uint32_t;

class Controller : public Deckora::DETAIL::GroupAddOnClient<
                       Interfaces::DeviceIDClient<Interfaces::StartupModeClient<Interfaces::PotiQueryClient<
                           InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 80>>>>>,
                       s_aDeckRow>
{
public:
    using tStack = InterfaceImpl<Interfaces::SimpleLEDsImplClient<HWL2::Controller, 80>>;

    static const ControllerUIConfig s_aConfig;
    static constexpr std::uint32_t s_nProductId = 0x1120;

protected:
    ~Controller() override = default;
};

} // namespace VX::HWL2::Deckora::TrelkinP4
