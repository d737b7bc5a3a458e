/*
 * Shows the sleep state on the device: it dims the display, darkens the LEDs, draws the model's
 * logo and finally puts the earlier backlight level back into the controller's stored value.
 */
#include "BrannikSleepModeClient.h"

#include "vx/hwl2/GrovelleGraphics.h"
#include "vx/uia/Picture.h"

namespace VX::HWL2::SERVER::BRANNIK
{

namespace
{
constexpr std::uint32_t s_nSleepBacklight = 2;
constexpr std::uint32_t s_nSleepBlack = 0xFF000000;
} // namespace

Controller::SleepModeClient::SleepModeClient(Controller* controller)
    : SERVER::SleepModeClient(controller), m_pBrannik(controller)
{
}

void Controller::SleepModeClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    // Read before dimming, as this level is stored again at the end.
    const std::uint32_t backlight = m_pBrannik->getDisplayBacklight(0);
    m_pBrannik->setDisplayBacklight(0, s_nSleepBacklight);
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        m_pBrannik->setLEDLevelByte(led, 0);
    // Has to come before the stored level is put back, or this update would undo the dimming.
    m_pBrannik->updateLEDs(true);
    UIA::Picture picture;
    picture.setSize(128, 64);
    picture.clear(s_nSleepBlack);
    const char* const* rows = getSleepImage(m_pBrannik->isBrannik1());
    Grovelle::Graphics::putXPMToPicture(picture, const_cast<const char**>(rows), 'B', GP::Point{128, 64});
    m_pBrannik->drawDisplay(0, picture, 0, nullptr);
    // Back at the next LED update; the sleeping LEDs keep the dimmed level until then.
    m_pBrannik->m_nBacklight.store(std::uint8_t(backlight));
}

} // namespace VX::HWL2::SERVER::BRANNIK
