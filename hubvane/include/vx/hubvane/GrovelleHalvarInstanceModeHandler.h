#pragma once

#include "vx/hubvane/GrovelleHalvar.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"

namespace VX::HWL2::SERVER
{

/// The instance list on the Halvar's left display under the title "INSTANCES", with "LOAD" over the fourth
/// soft button while there is something to load. Switches 51, 52 and 65 (the fourth soft button) select.
/// While the list has the focus, the fourth soft button's LED (35) is lit when there are applications and
/// the 4-bit encoder's LEDs (198-212) are lit; every other LED is dark.
class GrovelleHalvar::InstanceModeHandler : public InstanceModeClient::UpdateThread,
                                            public HWL2::GrovelleHalvar::DisplayDrawer
{
public:
    static constexpr std::uint32_t s_nLEDCount = 213;
    static constexpr std::uint32_t s_nLoadLED = 35;
    static constexpr std::uint32_t s_nFirstEncoderLED = 198;

    explicit InstanceModeHandler(ControllerBase* controller);

protected:
    ~InstanceModeHandler() override;

public:
    bool handleSwitch(unsigned id, bool pressed) override;
    /// The LEDs for the new list, while the instance client has the focus; sent with the next LED update.
    void onInstancesUpdated() override;

protected:
    void drawDisplays(std::uint32_t mask) override;
};

} // namespace VX::HWL2::SERVER
