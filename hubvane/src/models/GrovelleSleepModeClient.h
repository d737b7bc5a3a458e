#pragma once

#include "vx/hubvane/GrovelleController.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"

namespace VX::HWL2::SERVER
{

/// The MK1's sleep client: every LED dark, the backlight dimmed to 6 and the product's name on both
/// displays; leaving restores the stored backlight and releases the pads.
class GrovelleController::SleepModeClient : public SERVER::SleepModeClient, public Grovelle::DisplayDrawer
{
public:
    static constexpr unsigned s_nSleepRows = 64;
    static constexpr std::uint8_t s_nSleepBacklight = 6;
    /// 64 rows of up to 255 characters: "B" a black pixel, anything else (or nothing) white.
    static const char* const DISPLAY_LEFT[s_nSleepRows];
    static const char* const DISPLAY_RIGHT[s_nSleepRows];

    explicit SleepModeClient(GrovelleController* controller);
    ~SleepModeClient() override;

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    GrovelleController* const m_pGrovelle;
};

} // namespace VX::HWL2::SERVER
