#pragma once

#include "vx/hubvane/GrovelleHalvar.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"
#include "vx/uia/Picture.h"

namespace VX::HWL2::SERVER
{

/// The Halvar's sleep client: every LED dark, the displays dimmed to 20 and the program's pictures 13004
/// (left) and 13005 (right) drawn whole; leaving resets the pads and turns the displays on again.
class GrovelleHalvar::SleepModeClient : public SERVER::SleepModeClient,
                                        public HWL2::GrovelleHalvar::DisplayDrawer
{
public:
    static constexpr unsigned int s_nLeftPictureId = 13004;
    static constexpr unsigned int s_nRightPictureId = 13005;
    static constexpr std::uint32_t s_nSleepBacklight = 20;

    explicit SleepModeClient(GrovelleHalvar* controller);
    ~SleepModeClient() override;

    const UIA::Picture& getSleepPicture(std::size_t display) const { return m_arrPictures[display % 2]; }

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    GrovelleHalvar* const m_pHalvar;
    UIA::Picture m_arrPictures[2];
};

} // namespace VX::HWL2::SERVER
