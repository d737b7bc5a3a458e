/*
 * Puts the MK1 to sleep and wakes it again through its controller. Going to sleep changes the
 * stored LED levels, sends them with one update and then draws one picture per display. Waking
 * writes back the backlight alone; the other LED levels stay as they are.
 */
#include "GrovelleSleepModeClient.h"

#include "vx/hubvane/PadControlImplementation.h"
#include "vx/uia/Picture.h"

namespace VX::HWL2::SERVER
{

GrovelleController::SleepModeClient::SleepModeClient(GrovelleController* controller)
    : SERVER::SleepModeClient(controller), Grovelle::DisplayDrawer(unsigned(s_nDisplayWidth)),
      m_pGrovelle(controller)
{
}

GrovelleController::SleepModeClient::~SleepModeClient() = default;

void GrovelleController::SleepModeClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    for (std::uint32_t led = 0; led < s_nBacklightLED; ++led)
        m_pGrovelle->setLEDLevelByte(led, 0);
    m_pGrovelle->setLEDLevelByte(s_nBacklightLED, s_nSleepBacklight);
    m_pGrovelle->updateLEDs(false);
    const char* const* pictures[2] = {DISPLAY_LEFT.data(), DISPLAY_RIGHT.data()};
    for (unsigned display = 0; display < 2; ++display)
    {
        UIA::Picture& picture = getCurrentPicture(display);
        picture.clear(s_nWhite);
        putXPMToPicture(picture, const_cast<const char**>(pictures[display]), 'B',
                        GP::Point{s_nDisplayWidth, int(SleepPicture::s_nRows)});
        m_pGrovelle->drawDisplay(display, picture, 0, nullptr);
    }
}

void GrovelleController::SleepModeClient::leaveSleepMode()
{
    m_pGrovelle->getPadControl().resetPadStates();
    // The pads are reset before this test, so their state is dropped even when the device is gone;
    // the backlight needs a device.
    if (!isDevicePresent())
        return;
    m_pGrovelle->setLEDLevelByte(s_nBacklightLED, std::uint8_t(m_pGrovelle->getDisplayBacklight(0)));
    m_pGrovelle->updateLEDs(false);
}

} // namespace VX::HWL2::SERVER
