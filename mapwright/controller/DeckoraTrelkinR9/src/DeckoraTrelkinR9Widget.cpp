#include "vx/mapwright/DeckoraTrelkinR9Widget.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{

namespace R9 = HWL2::Deckora::TrelkinR9;

constexpr GP::Point s_aR9PanelSize{889, 800};

constexpr unsigned s_nR9LeftDeck = 0;
constexpr unsigned s_nR9Mixer = 1;
constexpr unsigned s_nR9RightDeck = 2;
/// Page set 0 ("Page"): the deck controls whose assignments change with the deck's page.
constexpr unsigned s_nR9PageKey = 0;
/// Outside every page set: the template's own controls.
constexpr unsigned s_nR9TemplateKey = 8;

/// The controls of one deck in build order, by the runs that differ in order between the decks.
struct tR9DeckRuns
{
    const char* select;
    const char* fx[8]; ///< the four effect knobs, then the four effect buttons
    const char* browseAndMode[10];
    const char* performance[24];
};

const tR9DeckRuns s_aR9LeftDeck = {
    R9::BTN_SELECT_BUTTON_LEFT_ID,
    {R9::KNB_FX1_KNOB_LEFT_ID, R9::KNB_FX2_KNOB_LEFT_ID, R9::KNB_FX3_KNOB_LEFT_ID, R9::KNB_FX4_KNOB_LEFT_ID,
     R9::BTN_FX1_BUTTON_LEFT_ID, R9::BTN_FX2_BUTTON_LEFT_ID, R9::BTN_FX3_BUTTON_LEFT_ID,
     R9::BTN_FX4_BUTTON_LEFT_ID},
    {R9::ENC_BROWSE_KNOB_LEFT_ID, R9::BTN_BACK_BUTTON_LEFT_ID, R9::BTN_CAPTURE_BUTTON_LEFT_ID,
     R9::BTN_EDIT_BUTTON_LEFT_ID, R9::ENC_LOOP_KNOB_LEFT_ID, R9::BTN_HOTCUE_BUTTON_LEFT_ID,
     R9::BTN_LOOP_BUTTON_LEFT_ID, R9::BTN_SLICE_BUTTON_LEFT_ID, R9::BTN_REMIX_BUTTON_LEFT_ID,
     R9::BTN_DRIFT_BUTTON_LEFT_ID},
    {R9::END_KNOB_1_LEFT_ID,      R9::END_KNOB_2_LEFT_ID,      R9::END_KNOB_3_LEFT_ID,
     R9::END_KNOB_4_LEFT_ID,      R9::BTN_ON_BUTTON_1_LEFT_ID, R9::BTN_ON_BUTTON_2_LEFT_ID,
     R9::BTN_ON_BUTTON_3_LEFT_ID, R9::BTN_ON_BUTTON_4_LEFT_ID, R9::FAD_FADER_1_LEFT_ID,
     R9::FAD_FADER_2_LEFT_ID,     R9::FAD_FADER_3_LEFT_ID,     R9::FAD_FADER_4_LEFT_ID,
     R9::BTN_PAD_1_LEFT_ID,       R9::BTN_PAD_2_LEFT_ID,       R9::BTN_PAD_3_LEFT_ID,
     R9::BTN_PAD_4_LEFT_ID,       R9::BTN_PAD_5_LEFT_ID,       R9::BTN_PAD_6_LEFT_ID,
     R9::BTN_PAD_7_LEFT_ID,       R9::BTN_PAD_8_LEFT_ID,       R9::TST_TOUCHSTRIP_LEFT_ID,
     R9::BTN_SYNC_BUTTON_LEFT_ID, R9::BTN_CUE_BUTTON_LEFT_ID,  R9::BTN_PLAY_BUTTON_LEFT_ID}};

const tR9DeckRuns s_aR9RightDeck = {
    R9::BTN_SELECT_BUTTON_RIGHT_ID,
    {R9::KNB_FX1_KNOB_RIGHT_ID, R9::KNB_FX2_KNOB_RIGHT_ID, R9::KNB_FX3_KNOB_RIGHT_ID,
     R9::KNB_FX4_KNOB_RIGHT_ID, R9::BTN_FX1_BUTTON_RIGHT_ID, R9::BTN_FX2_BUTTON_RIGHT_ID,
     R9::BTN_FX3_BUTTON_RIGHT_ID, R9::BTN_FX4_BUTTON_RIGHT_ID},
    {R9::ENC_BROWSE_KNOB_RIGHT_ID, R9::BTN_BACK_BUTTON_RIGHT_ID, R9::BTN_CAPTURE_BUTTON_RIGHT_ID,
     R9::BTN_EDIT_BUTTON_RIGHT_ID, R9::ENC_LOOP_KNOB_RIGHT_ID, R9::BTN_HOTCUE_BUTTON_RIGHT_ID,
     R9::BTN_LOOP_BUTTON_RIGHT_ID, R9::BTN_SLICE_BUTTON_RIGHT_ID, R9::BTN_REMIX_BUTTON_RIGHT_ID,
     R9::BTN_DRIFT_BUTTON_RIGHT_ID},
    {R9::END_KNOB_1_RIGHT_ID,      R9::END_KNOB_2_RIGHT_ID,      R9::END_KNOB_3_RIGHT_ID,
     R9::END_KNOB_4_RIGHT_ID,      R9::BTN_ON_BUTTON_1_RIGHT_ID, R9::BTN_ON_BUTTON_2_RIGHT_ID,
     R9::BTN_ON_BUTTON_3_RIGHT_ID, R9::BTN_ON_BUTTON_4_RIGHT_ID, R9::FAD_FADER_1_RIGHT_ID,
     R9::FAD_FADER_2_RIGHT_ID,     R9::FAD_FADER_3_RIGHT_ID,     R9::FAD_FADER_4_RIGHT_ID,
     R9::BTN_PAD_1_RIGHT_ID,       R9::BTN_PAD_2_RIGHT_ID,       R9::BTN_PAD_3_RIGHT_ID,
     R9::BTN_PAD_4_RIGHT_ID,       R9::BTN_PAD_5_RIGHT_ID,       R9::BTN_PAD_6_RIGHT_ID,
     R9::BTN_PAD_7_RIGHT_ID,       R9::BTN_PAD_8_RIGHT_ID,       R9::TST_TOUCHSTRIP_RIGHT_ID,
     R9::BTN_SYNC_BUTTON_RIGHT_ID, R9::BTN_CUE_BUTTON_RIGHT_ID,  R9::BTN_PLAY_BUTTON_RIGHT_ID}};

/// The mixer in build order: its channels always C, A, B, D.
const char* const s_aR9MixerControls[] = {
    R9::KNB_XF_CURVEF2_ID,        R9::KNB_GAIN_C_MIXER_ID,      R9::KNB_GAIN_A_MIXER_ID,
    R9::KNB_GAIN_B_MIXER_ID,      R9::KNB_GAIN_D_MIXER_ID,      R9::BTN_FXASS_L_C_MIXER_ID,
    R9::BTN_FXASS_R_C_MIXER_ID,   R9::BTN_FXASS_L_A_MIXER_ID,   R9::BTN_FXASS_R_A_MIXER_ID,
    R9::BTN_SNAP_MIXER_ID,        R9::BTN_QUANTIZE_MIXER_ID,    R9::BTN_FXASS_L_B_MIXER_ID,
    R9::BTN_FXASS_R_B_MIXER_ID,   R9::BTN_FXASS_L_D_MIXER_ID,   R9::BTN_FXASS_R_D_MIXER_ID,
    R9::KNB_HI_C_MIXER_ID,        R9::KNB_MID_C_MIXER_ID,       R9::KNB_LOW_C_MIXER_ID,
    R9::KNB_FILTER_C_MIXER_ID,    R9::KNB_HI_A_MIXER_ID,        R9::KNB_MID_A_MIXER_ID,
    R9::KNB_LOW_A_MIXER_ID,       R9::KNB_FILTER_A_MIXER_ID,    R9::ENC_TEMPO_MIXER_ID,
    R9::KNB_HI_B_MIXER_ID,        R9::KNB_MID_B_MIXER_ID,       R9::KNB_LOW_B_MIXER_ID,
    R9::KNB_FILTER_B_MIXER_ID,    R9::KNB_HI_D_MIXER_ID,        R9::KNB_MID_D_MIXER_ID,
    R9::KNB_LOW_D_MIXER_ID,       R9::KNB_FILTER_D_MIXER_ID,    R9::FAD_LINEFADER_C_MIXER_ID,
    R9::FAD_LINEFADER_A_MIXER_ID, R9::FAD_LINEFADER_B_MIXER_ID, R9::FAD_LINEFADER_D_MIXER_ID,
    R9::XFD_CROSSFADER_MIXER_ID};

} // namespace

DeckoraTrelkinR9Widget::DeckoraTrelkinR9Widget(Model* model) : DeckoraDisplayPicture(model)
{
    createMainPanel(s_aR9PanelSize);
    finishFrame();
}

DeckoraTrelkinR9Widget::~DeckoraTrelkinR9Widget() = default;

const std::string& DeckoraTrelkinR9Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR9Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR9Widget::getClass() const
{
    return getClassStatic();
}

// The encoder pushes, the touch-strip press and the touch sensors have no element of their own: the model
// edits them as further actions of their main control's element.
void DeckoraTrelkinR9Widget::createPanelForSection1()
{
    // The left deck: its select button, the effect unit, the browse and mode controls, then the
    // performance controls.
    insertSectionElement(s_nR9LeftDeck, s_nR9TemplateKey, s_aR9LeftDeck.select);
    for (const char* id : s_aR9LeftDeck.fx)
        insertSectionElement(s_nR9LeftDeck, s_nR9TemplateKey, id);
    for (const char* id : s_aR9LeftDeck.browseAndMode)
        insertSectionElement(s_nR9LeftDeck, s_nR9PageKey, id);
    for (const char* id : s_aR9LeftDeck.performance)
        insertSectionElement(s_nR9LeftDeck, s_nR9PageKey, id);
}

void DeckoraTrelkinR9Widget::createPanelForSection2()
{
    // The mixer has no pages: every control is the template's.
    for (const char* id : s_aR9MixerControls)
        insertSectionElement(s_nR9Mixer, s_nR9TemplateKey, id);
}

void DeckoraTrelkinR9Widget::createPanelForSection3()
{
    // The right deck mirrors the left one's runs: the effect unit with its select button last, the
    // performance controls, then the browse and mode controls.
    for (const char* id : s_aR9RightDeck.fx)
        insertSectionElement(s_nR9RightDeck, s_nR9TemplateKey, id);
    insertSectionElement(s_nR9RightDeck, s_nR9TemplateKey, s_aR9RightDeck.select);
    for (const char* id : s_aR9RightDeck.performance)
        insertSectionElement(s_nR9RightDeck, s_nR9PageKey, id);
    for (const char* id : s_aR9RightDeck.browseAndMode)
        insertSectionElement(s_nR9RightDeck, s_nR9PageKey, id);
}

} // namespace VX
