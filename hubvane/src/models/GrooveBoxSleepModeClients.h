#pragma once

// The sleep clients of the groove boxes with monochrome HID displays: every LED dark, the displays dimmed to
// 5 and the model's logo drawn; leaving resets the pads and turns the displays on again.
#include "SleepPicture.h"
#include "vx/hubvane/GrovelleControllerMK2.h"
#include "vx/hubvane/GrovellePipsa.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/Grovelle/DisplayDrawer.h"
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"

namespace VX::HWL2::SERVER
{

/// The sleep pictures.
namespace GrooveBoxSleepImages
{
/// Each of the MK2's two 256-pixel displays.
extern const SleepPicture::tRows s_arrMK2Left;
extern const SleepPicture::tRows s_arrMK2Right;
/// The Pipsa's and the Pipsa MK2's 128-pixel display.
extern const SleepPicture::tRows s_arrPipsa;
extern const SleepPicture::tRows s_arrPipsaMK2;
} // namespace GrooveBoxSleepImages

class GrovelleControllerMK2::SleepModeClient : public SERVER::SleepModeClient, public Grovelle::DisplayDrawer
{
public:
    explicit SleepModeClient(GrovelleControllerMK2* controller);
    ~SleepModeClient() override;

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    GrovelleControllerMK2* const m_pMK2;
};

/// The sleep client of both Pipsa models, over the display's HID base and the LED store of either.
class GrovellePipsaSleepModeClient : public SERVER::SleepModeClient, public HWL2::GrovellePipsa::DisplayDrawer
{
public:
    GrovellePipsaSleepModeClient(GrovelleHIDController* controller, HIDDisplayImplementation* display,
                                 std::uint32_t ledCount, const char* const* picture);
    ~GrovellePipsaSleepModeClient() override;

protected:
    void enterSleepMode() override;
    void leaveSleepMode() override;

private:
    GrovelleHIDController* const m_pPipsa;
    HIDDisplayImplementation* const m_pDisplay;
    const std::uint32_t m_nLEDCount;
    const char* const* const m_pPicture;
};

} // namespace VX::HWL2::SERVER
