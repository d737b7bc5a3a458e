// Where each control of the first-generation deck pictures sits: one layout row per model. The look is
// `deckora_decks.css` with the "r5_" drawing classes, shared by both models.
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DeckoraJogDeckLayout.h"

namespace VX
{

namespace
{

namespace R3 = HWL2::Deckora::TrelkinR3;
namespace R5 = HWL2::Deckora::TrelkinR5;

using tJogParts = DeckoraSectionWidget::tPartStyles;
using tJogControl = tDeckoraJogControl;

constexpr auto s_eJogDown = TWL::eAlignTopToBottom;
// Used only as a control's own alignment here; the panels in both tables run down or across.
constexpr auto s_eJogUp = TWL::eAlignBottomToTop;
// Used only for panels, whose controls then stand side by side in the order listed.
constexpr auto s_eJogAcross = TWL::eAlignLeftToRight;
// Sixth value of a control row, left out where the type's default is meant. The jog wheels, "FX1"
// and "FX2" of the mixer channel and the two pitch range buttons set it.
constexpr unsigned s_nJogOwn = tJogControl::eOwnSelection;

// The values are positional: label class, drawing class, text button class, text edit class and a
// flag that is false in each style here. A null pointer names no class for that part. This style
// goes with small knobs that have KNOB ids, such as the FX knobs and "HI", "MID" and "LOW".
constexpr tJogParts s_aJogKnob{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
// Same label as s_aJogKnob but the "noind" drawing, for a small knob with a DIAL id. Each table
// uses it once, for DIAL_MXI_D0_ID.
constexpr tJogParts s_aJogGain{"r5_label_knob", "r5_knob_noind", nullptr, nullptr, false};
// The big counterpart of s_aJogKnob, again for a KNOB id. Only the R5 table uses it, for "Filter";
// the R3 channel has no such row.
constexpr tJogParts s_aJogFilter{"r5_label_knob_big", "r5_knob_big", nullptr, nullptr, false};
// The big counterpart of s_aJogGain, for DIAL ids: the two ends of "PageRow", "Browse" on the R3
// and "Tempo" on the R5. It shares its label class with s_aJogFilter, so a change to that class
// shows on both.
constexpr tJogParts s_aJogBigKnob{"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr, false};
// Names no drawing class; the "CUE" rows write their bar class "r5_bar_btn_cue" out directly, as
// there is no constant for it.
constexpr tJogParts s_aJogCue{"r5_label_normal", nullptr, nullptr, nullptr, false};
// Pairs with s_szJogSmall in each row: the loop buttons on both models and the four numbered play
// buttons on the R5.
constexpr tJogParts s_aJogSmallButton{"r5_label_normal", "r5_btn_small", nullptr, nullptr, false};
// Pairs with s_szJogBig in each row. It differs from the small button only in the drawing class,
// so a change to the label class reaches both sizes.
constexpr tJogParts s_aJogBigButton{"r5_label_normal", "r5_btn_big", nullptr, nullptr, false};
// The round button styles vary in two words: down or up picks the label, text button and text edit
// classes, while left, right or mid picks the label and drawing classes. This one serves "FX1" in
// the mixer channel, "AssignD" and "PitchRangeDown".
constexpr tJogParts s_aJogDownLeft{"r5_label_down_left", "r5_btn_round_left", "r5_textbutton_down",
                                   "r5_textedit_down", false};
// Used for the FX button rows on both models, and for "AssignC", which is listed before "AssignD":
// in such a pair the first button takes the right style and the second the left.
constexpr tJogParts s_aJogDownRight{"r5_label_down_right", "r5_btn_round_right", "r5_textbutton_down",
                                    "r5_textedit_down", false};
// The second button of a side-by-side pair takes this one: "LoadB" on the R3, "Delete" and "Play"
// on the R5.
constexpr tJogParts s_aJogUpLeft{"r5_label_up_left", "r5_btn_round_left", "r5_textbutton_up",
                                 "r5_textedit_up", false};
// The first button of those pairs takes this one, as "LoadA" does. So does the second of a stacked
// pair, "FX2" or "PitchRangeUp", whose partner uses s_aJogDownLeft.
constexpr tJogParts s_aJogUpRight{"r5_label_up_right", "r5_btn_round_right", "r5_textbutton_up",
                                  "r5_textedit_up", false};
// Only the R5 table uses it: for the fifth control of the FX knob rows, the buttons on either side
// of the jog wheel and "Copy".
constexpr tJogParts s_aJogUpMid{"r5_label_up_mid", "r5_btn_round_mid", "r5_textbutton_up", "r5_textedit_up",
                                false};
// s_aJogUpMid without its drawing class. Only the R5 foot pedal row uses it, with a null bar class
// as well.
constexpr tJogParts s_aJogLabelAbove{"r5_label_up_mid", nullptr, "r5_textbutton_up", "r5_textedit_up", false};
// The downward twin of s_aJogLabelAbove, for the "PageCueMic" controls. "TempoReset" uses it too,
// but with the bar class s_szJogRound where the others pass null.
constexpr tJogParts s_aJogLabelBelow{"r5_label_down_mid", nullptr, "r5_textbutton_down", "r5_textedit_down",
                                     false};
// The jog wheels and the tempo and pitch faders use it with a null bar class, so their rows name
// no style class at all.
constexpr tJogParts s_aJogPlain{nullptr, nullptr, nullptr, nullptr, false};

// A bar class is the fourth value of a control row and is chosen apart from the part styles, so
// the two must be kept in step by hand. This one goes with the round button styles and with
// "TempoReset".
constexpr const char* s_szJogRound = "r5_bar_button_round";
constexpr const char* s_szJogKnob = "r5_bar_knob";
// Goes with s_aJogBigKnob and s_aJogFilter; to resize a knob, change both its bar class and its
// part style.
constexpr const char* s_szJogBigKnob = "r5_bar_knob_big";
constexpr const char* s_szJogSmall = "r5_bar_btn_small";
constexpr const char* s_szJogBig = "r5_bar_btn_big";

} // namespace

// The first inner block describes the deck, the second the mixer. FX rows are listed twice, for
// the FX1 and FX2 ids, but DKI ids only once although there are two deck names. Control names are
// not unique: the second FX unit repeats "KnobFX1K0" with KNOB_FX2_K0_ID, and "PageRow" has two
// controls named "Control", so only the id tells them apart. The empty first panel keeps
// "PageCueMic" in second place, as on the R5. The null pair stands where the R5 has "Deck A -
// Basic" and "Deck B - Basic".
const tDeckoraJogDeckLayout DETAIL::s_aR3DeckLayout{
    "DeckoraTrelkinR3Widget",
    {
        {"A", "B"},
        {{nullptr, s_eJogAcross, false, {}},
         {"PageCueMic",
          s_eJogAcross,
          false,
          {{"HP", R3::KNOB_MXS_K2_ID, s_eJogDown, nullptr, s_aJogLabelBelow}}}},
        {{
             {"PageFXKnobs",
              s_eJogAcross,
              true,
              {{"KnobFX1K0", R3::KNOB_FX1_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K1", R3::KNOB_FX1_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K2", R3::KNOB_FX1_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K3", R3::KNOB_FX1_K3_ID, s_eJogUp, s_szJogKnob, s_aJogKnob}}},
             {"PageFXButtons",
              s_eJogAcross,
              true,
              {{"ButtonFX1B0", R3::BUTTON_FX1_B0_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B1", R3::BUTTON_FX1_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B2", R3::BUTTON_FX1_B2_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B3", R3::BUTTON_FX1_B3_ID, s_eJogDown, s_szJogRound, s_aJogDownRight}}},
         },
         {
             {"PageFXKnobs",
              s_eJogAcross,
              true,
              {{"KnobFX1K0", R3::KNOB_FX2_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K1", R3::KNOB_FX2_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K2", R3::KNOB_FX2_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K3", R3::KNOB_FX2_K3_ID, s_eJogUp, s_szJogKnob, s_aJogKnob}}},
             {"PageFXButtons",
              s_eJogAcross,
              true,
              {{"ButtonFX1B0", R3::BUTTON_FX2_B0_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B1", R3::BUTTON_FX2_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B2", R3::BUTTON_FX2_B2_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B3", R3::BUTTON_FX2_B3_ID, s_eJogDown, s_szJogRound, s_aJogDownRight}}},
         }},
        {nullptr, nullptr},
        {{"JogWheel", R3::DIAL_DKI_D0_ID, s_eJogDown, nullptr, s_aJogPlain, s_nJogOwn}},
        {"PageLowerFader",
         s_eJogDown,
         false,
         {{"TempoReset", R3::BUTTON_DKI_B05_ID, s_eJogDown, s_szJogRound, s_aJogLabelBelow},
          {"TempoFader", R3::KNOB_DKI_K0_ID, s_eJogDown, nullptr, s_aJogPlain}}},
        {
            {"PageRow",
             s_eJogAcross,
             false,
             {{"Control", R3::DIAL_DKI_D2_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob},
              {"ButtonLoopIn", R3::BUTTON_DKI_B19_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"ButtonLoopOut", R3::BUTTON_DKI_B20_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"Control", R3::DIAL_DKI_D3_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob}}},
            {"BarCueButtons",
             s_eJogAcross,
             true,
             {{"ButtonCue1", R3::BUTTON_DKI_B11_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue2", R3::BUTTON_DKI_B12_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue3", R3::BUTTON_DKI_B13_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue4", R3::BUTTON_DKI_B14_ID, s_eJogUp, s_szJogBig, s_aJogBigButton}}},
            {"BarCtrlButtons",
             s_eJogAcross,
             true,
             {{"ButtonSync", R3::BUTTON_DKI_B08_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue", R3::BUTTON_DKI_B09_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonPlay", R3::BUTTON_DKI_B10_ID, s_eJogUp, s_szJogBig, s_aJogBigButton}}},
        },
    },
    {
        {0},
        {1},
        {
            {nullptr,
             s_eJogDown,
             false,
             {{"Control", R3::DIAL_MXI_D0_ID, s_eJogUp, s_szJogKnob, s_aJogGain}}},
            {"PageAssign",
             s_eJogDown,
             false,
             {{"FX1", R3::BUTTON_MXI_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownLeft, s_nJogOwn},
              {"FX2", R3::BUTTON_MXI_B2_ID, s_eJogUp, s_szJogRound, s_aJogUpRight, s_nJogOwn}}},
            {nullptr,
             s_eJogDown,
             false,
             {{"HI", R3::KNOB_MXI_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"MID", R3::KNOB_MXI_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"LOW", R3::KNOB_MXI_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"CUE", R3::BUTTON_MXI_B3_ID, s_eJogUp, "r5_bar_btn_cue", s_aJogCue}}},
        },
        {
            {nullptr, s_eJogDown, false, {{"Volume", R3::KNOB_MXS_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob}}},
            {"PageAssign",
             s_eJogAcross,
             false,
             {{"AssignC", R3::BUTTON_MXS_B2_ID, s_eJogUp, s_szJogRound, s_aJogDownRight},
              {"AssignD", R3::BUTTON_MXS_B3_ID, s_eJogUp, s_szJogRound, s_aJogDownLeft}}},
            {nullptr,
             s_eJogDown,
             false,
             {{"Browse", R3::DIAL_MXS_D0_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob}}},
            {"PageAssign",
             s_eJogAcross,
             false,
             {{"LoadA", R3::BUTTON_MXS_B4_ID, s_eJogUp, s_szJogRound, s_aJogUpRight},
              {"LoadB", R3::BUTTON_MXS_B5_ID, s_eJogUp, s_szJogRound, s_aJogUpLeft}}},
        },
        R3::LED_MXI_L0_ID,
        R3::KNOB_MXI_K4_ID,
        R3::KNOB_MXS_K1_ID,
    },
};

// Same shape as the R3 layout with more in it: a foot pedal panel, a fifth control in each FX knob
// row, buttons around the jog wheel, four button rows instead of three and a "Filter" knob.
// Counted from A as 0, the channel lists {2, 0} and {1, 3} read C, A and B, D, the letters of "AC"
// and "BD"; the R3 has one number per side. The last three ids, an LED and two knobs, stand
// outside the panels, so they carry no alignment or style here.
const tDeckoraJogDeckLayout DETAIL::s_aR5DeckLayout{
    "DeckoraTrelkinR5Widget",
    {
        {"AC", "BD"},
        {{"PageFootpedal",
          s_eJogAcross,
          false,
          {{"Control", R5::BUTTON_MXS_B6_ID, s_eJogUp, nullptr, s_aJogLabelAbove}}},
         {"PageCueMic",
          s_eJogAcross,
          false,
          {{"Control", R5::KNOB_MXS_K2_ID, s_eJogDown, nullptr, s_aJogLabelBelow},
           {"Control", R5::KNOB_MXS_K4_ID, s_eJogDown, nullptr, s_aJogLabelBelow}}}},
        {{
             {"PageFXKnobs",
              s_eJogAcross,
              true,
              {{"KnobFX1K0", R5::KNOB_FX1_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K1", R5::KNOB_FX1_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K2", R5::KNOB_FX1_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K3", R5::KNOB_FX1_K3_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"ButtonFX1B4", R5::BUTTON_FX1_B4_ID, s_eJogUp, s_szJogRound, s_aJogUpMid}}},
             {"PageFXButtons",
              s_eJogAcross,
              true,
              {{"ButtonFX1B0", R5::BUTTON_FX1_B0_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B1", R5::BUTTON_FX1_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B2", R5::BUTTON_FX1_B2_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B3", R5::BUTTON_FX1_B3_ID, s_eJogDown, s_szJogRound, s_aJogDownRight}}},
         },
         {
             {"PageFXKnobs",
              s_eJogAcross,
              true,
              {{"KnobFX1K0", R5::KNOB_FX2_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K1", R5::KNOB_FX2_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K2", R5::KNOB_FX2_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"KnobFX1K3", R5::KNOB_FX2_K3_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
               {"ButtonFX1B4", R5::BUTTON_FX2_B4_ID, s_eJogUp, s_szJogRound, s_aJogUpMid}}},
             {"PageFXButtons",
              s_eJogAcross,
              true,
              {{"ButtonFX1B0", R5::BUTTON_FX2_B0_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B1", R5::BUTTON_FX2_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B2", R5::BUTTON_FX2_B2_ID, s_eJogDown, s_szJogRound, s_aJogDownRight},
               {"ButtonFX1B3", R5::BUTTON_FX2_B3_ID, s_eJogDown, s_szJogRound, s_aJogDownRight}}},
         }},
        {"Deck A - Basic", "Deck B - Basic"},
        {{"ButtonB03", R5::BUTTON_DKI_B03_ID, s_eJogUp, s_szJogRound, s_aJogUpMid},
         {"JogWheel", R5::DIAL_DKI_D0_ID, s_eJogDown, nullptr, s_aJogPlain, s_nJogOwn},
         {"ButtonB04", R5::BUTTON_DKI_B04_ID, s_eJogUp, s_szJogRound, s_aJogUpMid}},
        {"PageLowerFader",
         s_eJogDown,
         false,
         {{"PitchRangeDown", R5::BUTTON_DKI_B05_ID, s_eJogDown, s_szJogRound, s_aJogDownLeft, s_nJogOwn},
          {"PitchRangeUp", R5::BUTTON_DKI_B06_ID, s_eJogUp, s_szJogRound, s_aJogUpRight, s_nJogOwn},
          {"PitchFader", R5::KNOB_DKI_K0_ID, s_eJogDown, nullptr, s_aJogPlain}}},
        {
            {"PageRow",
             s_eJogAcross,
             false,
             {{"Control", R5::DIAL_DKI_D2_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob},
              {"ButtonLoopIn", R5::BUTTON_DKI_B19_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"ButtonLoopOut", R5::BUTTON_DKI_B20_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"Control", R5::DIAL_DKI_D3_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob}}},
            {"BarPlayButtons",
             s_eJogAcross,
             true,
             {{"ButtonPlay1", R5::BUTTON_DKI_B15_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"ButtonPlay2", R5::BUTTON_DKI_B16_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"ButtonPlay3", R5::BUTTON_DKI_B17_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton},
              {"ButtonPlay4", R5::BUTTON_DKI_B18_ID, s_eJogUp, s_szJogSmall, s_aJogSmallButton}}},
            {"BarCueButtons",
             s_eJogAcross,
             true,
             {{"ButtonCue1", R5::BUTTON_DKI_B11_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue2", R5::BUTTON_DKI_B12_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue3", R5::BUTTON_DKI_B13_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue4", R5::BUTTON_DKI_B14_ID, s_eJogUp, s_szJogBig, s_aJogBigButton}}},
            {"BarCtrlButtons",
             s_eJogAcross,
             true,
             {{"ButtonShift", R5::BUTTON_DKI_B07_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonSync", R5::BUTTON_DKI_B08_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonCue", R5::BUTTON_DKI_B09_ID, s_eJogUp, s_szJogBig, s_aJogBigButton},
              {"ButtonPlay", R5::BUTTON_DKI_B10_ID, s_eJogUp, s_szJogBig, s_aJogBigButton}}},
        },
    },
    {
        {2, 0},
        {1, 3},
        {
            {nullptr,
             s_eJogDown,
             false,
             {{"Control", R5::DIAL_MXI_D0_ID, s_eJogUp, s_szJogKnob, s_aJogGain}}},
            {"PageAssign",
             s_eJogDown,
             false,
             {{"FX1", R5::BUTTON_MXI_B1_ID, s_eJogDown, s_szJogRound, s_aJogDownLeft, s_nJogOwn},
              {"FX2", R5::BUTTON_MXI_B2_ID, s_eJogUp, s_szJogRound, s_aJogUpRight, s_nJogOwn}}},
            {nullptr,
             s_eJogDown,
             false,
             {{"HI", R5::KNOB_MXI_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"MID", R5::KNOB_MXI_K1_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"LOW", R5::KNOB_MXI_K2_ID, s_eJogUp, s_szJogKnob, s_aJogKnob},
              {"Filter", R5::KNOB_MXI_K3_ID, s_eJogUp, s_szJogBigKnob, s_aJogFilter},
              {"CUE", R5::BUTTON_MXI_B3_ID, s_eJogUp, "r5_bar_btn_cue", s_aJogCue}}},
        },
        {
            {nullptr,
             s_eJogDown,
             false,
             {{"Tempo", R5::DIAL_MXS_D0_ID, s_eJogUp, s_szJogBigKnob, s_aJogBigKnob},
              {"DW", R5::KNOB_MXS_K0_ID, s_eJogUp, s_szJogKnob, s_aJogKnob}}},
            {"PageAssign",
             s_eJogAcross,
             false,
             {{"Size", R5::BUTTON_MXS_B1_ID, s_eJogUp, s_szJogRound, s_aJogUpRight},
              {"Delete", R5::BUTTON_MXS_B2_ID, s_eJogUp, s_szJogRound, s_aJogUpLeft}}},
            {"PageAssign",
             s_eJogAcross,
             false,
             {{"Record", R5::BUTTON_MXS_B3_ID, s_eJogUp, s_szJogRound, s_aJogUpRight},
              {"Play", R5::BUTTON_MXS_B4_ID, s_eJogUp, s_szJogRound, s_aJogUpLeft}}},
            {nullptr,
             s_eJogDown,
             false,
             {{"Copy", R5::BUTTON_MXS_B5_ID, s_eJogUp, s_szJogRound, s_aJogUpMid}}},
        },
        R5::LED_MXI_L0_ID,
        R5::KNOB_MXI_K4_ID,
        R5::KNOB_MXS_K1_ID,
    },
};

} // namespace VX
