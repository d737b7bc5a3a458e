// The rows of the Trelkin decks with jog wheels: what tells their editing models apart.
#include "vx/mapwright/DeckoraTrelkinDeckModels.h"
#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace R3 = HWL2::Deckora::TrelkinR3;
namespace R5 = HWL2::Deckora::TrelkinR5;
namespace R3MK2 = HWL2::Deckora::TrelkinR3MK2;
namespace R5MK2 = HWL2::Deckora::TrelkinR5MK2;
} // namespace

/// "FX1D/W", GainT_A and "FX2D/W" selected first; no pages to edit.
const tDeckoraTrelkinDeckRow DETAIL::s_aR3ModelRow{
    "Deckora Trelkin R3",
    HWL2::ProductDB::eProductDeckoraTrelkinR3,
    // The browse push under "BrowseT", the gain pushes under the gain encoders, the jog-wheel pushes under
    // the jog wheels and the loop pushes under the loop encoders.
    {
        {R3::DIAL_MXS_D0_ID, R3::BUTTON_MXS_B0_ID, {}},
        {R3::DIAL_MXI_D0_ID, R3::BUTTON_MXI_B0_ID, {"_A", "_B"}},
        {R3::DIAL_DKI_D0_ID, R3::BUTTON_DKI_B00_ID, {"_A", "_B"}},
        {R3::DIAL_DKI_D2_ID, R3::BUTTON_DKI_B01_ID, {"_A", "_B"}},
        {R3::DIAL_DKI_D3_ID, R3::BUTTON_DKI_B02_ID, {"_A", "_B"}},
    },
    {{R3::KNOB_FX1_K0_ID, nullptr}, {R3::DIAL_MXI_D0_ID, "_A"}, {R3::KNOB_FX2_K0_ID, nullptr}},
    false,
    false,
    false,
    {},
};

/// "FX1D/W", GainT_C and "FX2D/W" selected first; pages on the side decks, and an editable MIDI port.
const tDeckoraTrelkinDeckRow DETAIL::s_aR5ModelRow{
    "Deckora Trelkin R5",
    HWL2::ProductDB::eProductDeckoraTrelkinR5,
    // The tempo push under "TempoT", the gain pushes under the gain encoders, the jog-wheel pushes under
    // the jog wheels and the loop pushes under the loop encoders.
    {
        {R5::DIAL_MXS_D0_ID, R5::BUTTON_MXS_B0_ID, {}},
        {R5::DIAL_MXI_D0_ID, R5::BUTTON_MXI_B0_ID, {"_A", "_B", "_C", "_D"}},
        {R5::DIAL_DKI_D0_ID, R5::BUTTON_DKI_B00_ID, {"_AC", "_BD"}},
        {R5::DIAL_DKI_D2_ID, R5::BUTTON_DKI_B01_ID, {"_AC", "_BD"}},
        {R5::DIAL_DKI_D3_ID, R5::BUTTON_DKI_B02_ID, {"_AC", "_BD"}},
    },
    {{R5::KNOB_FX1_K0_ID, nullptr}, {R5::DIAL_MXI_D0_ID, "_C"}, {R5::KNOB_FX2_K0_ID, nullptr}},
    true,
    true,
    false,
    // Shift and the deck switch (Assign) of each side deck: the deck switches with them, and sends nothing.
    {{R5::BUTTON_DKI_B03_ID, "_AC"},
     {R5::BUTTON_DKI_B03_ID, "_BD"},
     {R5::BUTTON_DKI_B07_ID, "_AC"},
     {R5::BUTTON_DKI_B07_ID, "_BD"}},
};

/// "PotiFx1Dw", "PotiVolume" and "PotiFx2Dw" selected first; pages on the side decks.
const tDeckoraTrelkinDeckRow DETAIL::s_aR3MK2ModelRow{
    "Deckora Trelkin R3 MK2",
    HWL2::ProductDB::eProductDeckoraTrelkinR3MK2,
    // Each turning control with the push under it, in the order they are registered.
    {
        {R3MK2::JOGWHEEL_JOGTURN_A_ID, R3MK2::BUTTON_JOGPUSH_A_ID, {}},
        {R3MK2::DIAL_LOOPMT_A_ID, R3MK2::BUTTON_LOOPMP_A_ID, {}},
        {R3MK2::DIAL_LOOPST_A_ID, R3MK2::BUTTON_LOOPSP_A_ID, {}},
        {R3MK2::DIAL_GAINT_A_ID, R3MK2::BUTTON_GAINP_A_ID, {}},
        {R3MK2::DIAL_BROWSET_ID, R3MK2::BUTTON_BROWSEP_ID, {}},
        {R3MK2::DIAL_GAINT_B_ID, R3MK2::BUTTON_GAINP_B_ID, {}},
        {R3MK2::JOGWHEEL_JOGTURN_B_ID, R3MK2::BUTTON_JOGPUSH_B_ID, {}},
        {R3MK2::DIAL_LOOPMT_B_ID, R3MK2::BUTTON_LOOPMP_B_ID, {}},
        {R3MK2::DIAL_LOOPST_B_ID, R3MK2::BUTTON_LOOPSP_B_ID, {}},
    },
    {{R3MK2::POTI_FX1_DW_ID, nullptr}, {R3MK2::POTI_VOLUME_ID, nullptr}, {R3MK2::POTI_FX2_DW_ID, nullptr}},
    true,
    false,
    false,
    {},
};

/// "PotiFx1dw", "ButtonMbrowse" and "PotiFx2dw" selected first; pages on the side decks, a footswitch
/// socket and one MIDI port.
const tDeckoraTrelkinDeckRow DETAIL::s_aR5MK2ModelRow{
    "Deckora Trelkin R5 MK2",
    HWL2::ProductDB::eProductDeckoraTrelkinR5MK2,
    // Each turning control with the push under it, in the order they are registered.
    {
        {R5MK2::DIAL_LOOPMT_AC_ID, R5MK2::BUTTON_LOOPMP_AC_ID, {}},
        {R5MK2::DIAL_LOOPST_AC_ID, R5MK2::BUTTON_LOOPSP_AC_ID, {}},
        {R5MK2::DIAL_GAINT_C_ID, R5MK2::BUTTON_GAINP_C_ID, {}},
        {R5MK2::DIAL_GAINT_A_ID, R5MK2::BUTTON_GAINP_A_ID, {}},
        {R5MK2::DIAL_TEMPOT_ID, R5MK2::BUTTON_TEMPOP_ID, {}},
        {R5MK2::DIAL_GAINT_B_ID, R5MK2::BUTTON_GAINP_B_ID, {}},
        {R5MK2::DIAL_GAINT_D_ID, R5MK2::BUTTON_GAINP_D_ID, {}},
        {R5MK2::DIAL_LOOPMT_BD_ID, R5MK2::BUTTON_LOOPMP_BD_ID, {}},
        {R5MK2::DIAL_LOOPST_BD_ID, R5MK2::BUTTON_LOOPSP_BD_ID, {}},
        {R5MK2::JOGWHEEL_JOGTURN_AC_ID, R5MK2::BUTTON_JOGPUSH_AC_ID, {}},
        {R5MK2::JOGWHEEL_JOGTURN_BD_ID, R5MK2::BUTTON_JOGPUSH_BD_ID, {}},
    },
    {{R5MK2::POTI_FX1DW_ID, nullptr}, {R5MK2::BUTTON_MBROWSE_ID, nullptr}, {R5MK2::POTI_FX2DW_ID, nullptr}},
    true,
    false,
    true,
    {},
};

} // namespace VX
