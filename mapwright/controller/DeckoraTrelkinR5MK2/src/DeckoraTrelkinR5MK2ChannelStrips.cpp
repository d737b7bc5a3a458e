#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

namespace VX
{

namespace
{

namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;

/// The mixer section; its strips belong to no page set.
constexpr unsigned s_nMiddleSection = 1;

/// Each deck's strip, top to bottom: gain, FX assigns, EQ, filter, cue, status light, fader, level meter
/// and the L and R lights. Every deck has elements of its own: no name serves two decks.
const char* const s_aStripC[] = {
    R5MK2::DIAL_GAINT_C_ID,     R5MK2::BUTTON_FX1_C_ID,          R5MK2::BUTTON_FX2_C_ID,
    R5MK2::POTI_EQHI_C_ID,      R5MK2::POTI_EQMID_C_ID,          R5MK2::POTI_EQLOW_C_ID,
    R5MK2::POTI_EQFILT_C_ID,    R5MK2::BUTTON_CUE_C_ID,          R5MK2::LEDCHAIN_STATUS_LED_C_ID,
    R5MK2::POTI_FADER_C_ID,     R5MK2::LEDCHAIN_LEVELMETER_C_ID, R5MK2::LEDCHAIN_L_LED_C_ID,
    R5MK2::LEDCHAIN_R_LED_C_ID,
};

const char* const s_aStripA[] = {
    R5MK2::DIAL_GAINT_A_ID,     R5MK2::BUTTON_FX1_A_ID,          R5MK2::BUTTON_FX2_A_ID,
    R5MK2::POTI_EQHI_A_ID,      R5MK2::POTI_EQMID_A_ID,          R5MK2::POTI_EQLOW_A_ID,
    R5MK2::POTI_EQFILT_A_ID,    R5MK2::BUTTON_CUE_A_ID,          R5MK2::LEDCHAIN_STATUS_LED_A_ID,
    R5MK2::POTI_FADER_A_ID,     R5MK2::LEDCHAIN_LEVELMETER_A_ID, R5MK2::LEDCHAIN_L_LED_A_ID,
    R5MK2::LEDCHAIN_R_LED_A_ID,
};

const char* const s_aStripB[] = {
    R5MK2::DIAL_GAINT_B_ID,     R5MK2::BUTTON_FX1_B_ID,          R5MK2::BUTTON_FX2_B_ID,
    R5MK2::POTI_EQHI_B_ID,      R5MK2::POTI_EQMID_B_ID,          R5MK2::POTI_EQLOW_B_ID,
    R5MK2::POTI_EQFILT_B_ID,    R5MK2::BUTTON_CUE_B_ID,          R5MK2::LEDCHAIN_STATUS_LED_B_ID,
    R5MK2::POTI_FADER_B_ID,     R5MK2::LEDCHAIN_LEVELMETER_B_ID, R5MK2::LEDCHAIN_L_LED_B_ID,
    R5MK2::LEDCHAIN_R_LED_B_ID,
};

const char* const s_aStripD[] = {
    R5MK2::DIAL_GAINT_D_ID,     R5MK2::BUTTON_FX1_D_ID,          R5MK2::BUTTON_FX2_D_ID,
    R5MK2::POTI_EQHI_D_ID,      R5MK2::POTI_EQMID_D_ID,          R5MK2::POTI_EQLOW_D_ID,
    R5MK2::POTI_EQFILT_D_ID,    R5MK2::BUTTON_CUE_D_ID,          R5MK2::LEDCHAIN_STATUS_LED_D_ID,
    R5MK2::POTI_FADER_D_ID,     R5MK2::LEDCHAIN_LEVELMETER_D_ID, R5MK2::LEDCHAIN_L_LED_D_ID,
    R5MK2::LEDCHAIN_R_LED_D_ID,
};

} // namespace

// The strips in the device's order, left to right: C, A, then after the mixer's centre B, D.
void DeckoraTrelkinR5MK2Widget::createMiddleAC()
{
    insertElements(s_nMiddleSection, IControllerWidget::kNoPageSet, s_aStripC);
    insertElements(s_nMiddleSection, IControllerWidget::kNoPageSet, s_aStripA);
}

void DeckoraTrelkinR5MK2Widget::createMiddleBD()
{
    insertElements(s_nMiddleSection, IControllerWidget::kNoPageSet, s_aStripB);
    insertElements(s_nMiddleSection, IControllerWidget::kNoPageSet, s_aStripD);
}

} // namespace VX
