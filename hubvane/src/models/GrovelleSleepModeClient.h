#pragma once

#include "SleepPicture.h"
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
    static constexpr std::uint8_t s_nSleepBacklight = 6;
    /// Rows of up to 255 characters.
    static const SleepPicture::tRows DISPLAY_LEFT;
    static const SleepPicture::tRows DISPLAY_RIGHT;

    explicit SleepModeClient(GrovelleController* controller);
    ~SleepModeClient() override;

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    GrovelleController* const m_pGrovelle;
};

} // namespace VX::HWL2::SERVER
