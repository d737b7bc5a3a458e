#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraGeneratedPicture.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/twl/Bar.h"

namespace VX
{

namespace
{

namespace R3MK2 = HWL2::Deckora::TrelkinR3MK2;

/// Key 8: outside every page set, so a page change leaves these labels alone.
constexpr unsigned s_nR3MK2TemplateKey = 8;

struct tR3MK2TemplateControl
{
    unsigned section;
    const char* name;
};

/// The controls of the template itself, section by section: effect unit 1 (left); the mixer (channel A,
/// volume, assign buttons, browse, load buttons, level meters, crossfader, channel B); effect unit 2 and
/// the cue mix knob (right). The push buttons under the encoders and jog wheels have no element: they
/// are selected with their turning control.
const tR3MK2TemplateControl s_aR3MK2TemplateControls[] = {
    {0, R3MK2::POTI_FX1_DW_ID},           {0, R3MK2::POTI_FX1_K1_ID},
    {0, R3MK2::POTI_FX1_K2_ID},           {0, R3MK2::POTI_FX1_K3_ID},
    {0, R3MK2::BUTTON_FX1_ON_ID},         {0, R3MK2::BUTTON_FX1_B1_ID},
    {0, R3MK2::BUTTON_FX1_B2_ID},         {0, R3MK2::BUTTON_FX1_B3_ID},
    {1, R3MK2::DIAL_GAINT_A_ID},          {1, R3MK2::BUTTON_FX1_A_ID},
    {1, R3MK2::BUTTON_FX2_A_ID},          {1, R3MK2::POTI_EQHI_A_ID},
    {1, R3MK2::POTI_EQMID_A_ID},          {1, R3MK2::POTI_EQLOW_A_ID},
    {1, R3MK2::BUTTON_MCUE_A_ID},         {1, R3MK2::POTI_FADER_A_ID},
    {1, R3MK2::POTI_VOLUME_ID},           {1, R3MK2::BUTTON_ASSIGN_C_ID},
    {1, R3MK2::BUTTON_ASSIGN_D_ID},       {1, R3MK2::DIAL_BROWSET_ID},
    {1, R3MK2::BUTTON_LOAD_A_ID},         {1, R3MK2::BUTTON_LOAD_B_ID},
    {1, R3MK2::LEDCHAIN_LEVELMETER_A_ID}, {1, R3MK2::LEDCHAIN_LEVELMETER_B_ID},
    {1, R3MK2::POTI_XFADER_ID},           {1, R3MK2::DIAL_GAINT_B_ID},
    {1, R3MK2::BUTTON_FX1_B_ID},          {1, R3MK2::BUTTON_FX2_B_ID},
    {1, R3MK2::POTI_EQHI_B_ID},           {1, R3MK2::POTI_EQMID_B_ID},
    {1, R3MK2::POTI_EQLOW_B_ID},          {1, R3MK2::BUTTON_MCUE_B_ID},
    {1, R3MK2::POTI_FADER_B_ID},          {2, R3MK2::POTI_FX2_DW_ID},
    {2, R3MK2::POTI_FX2_K1_ID},           {2, R3MK2::POTI_FX2_K2_ID},
    {2, R3MK2::POTI_FX2_K3_ID},           {2, R3MK2::BUTTON_FX2_ON_ID},
    {2, R3MK2::BUTTON_FX2_B1_ID},         {2, R3MK2::BUTTON_FX2_B2_ID},
    {2, R3MK2::BUTTON_FX2_B3_ID},         {2, R3MK2::POTI_CUEMIX_K_ID},
};

} // namespace

void DeckoraTrelkinR3MK2Widget::createTemplateWidgets()
{
    // Section 0 is current throughout: each element is also filed under it (key 8), so in section 0
    // clearing the selection resets them all; the switch shows each one only in its own section.
    for (const auto& [section, name] : s_aR3MK2TemplateControls)
        DETAIL::styleGeneratedControl(
            insertAssignableWidgetForSection(section, s_nR3MK2TemplateKey, m_pMainPanel, name, "",
                                             "AssignableButton", TWL::eAlignTopToBottom),
            name, DETAIL::s_szGeneratedTemplatePage);
}

} // namespace VX
