/*
 * Draws the R6 as three sections, left deck, mixer and right deck, from tables of control names.
 * The constructor gives the base its panel size and has it finish the frame; the
 * createPanelForSection overrides then supply the elements of a section when the base asks for
 * them. Each passes its table through insertSectionElement() with its section number and the one
 * shared key, so the table order is the order in which elements are made.
 */
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{

namespace R6 = HWL2::Deckora::TrelkinR6;

constexpr GP::Point s_aR6PanelSize{890, 800};
/// Every element is filed under no page set.
constexpr unsigned s_nR6NoPageSet = 8;
// Sections count from 0 here but from 1 in the method names: createPanelForSection1() files its
// elements under section 0.
constexpr unsigned s_nR6LeftDeck = 0;
constexpr unsigned s_nR6Mixer = 1;
constexpr unsigned s_nR6RightDeck = 2;

/// The left deck, in the order the elements are made.
const char* const s_aR6LeftDeck[] = {
    R6::POTI_FX_1_LEFT_ID,          R6::POTI_FX_2_LEFT_ID,    R6::POTI_FX_3_LEFT_ID,
    R6::POTI_FX_4_LEFT_ID,          R6::BUTTON_FX_1_LEFT_ID,  R6::BUTTON_FX_2_LEFT_ID,
    R6::BUTTON_FX_3_LEFT_ID,        R6::BUTTON_FX_4_LEFT_ID,  R6::ENCODER_BROWSE_LEFT_ID,
    R6::BUTTON_BROWSE_LEFT_LEFT_ID, R6::ENCODER_LOOP_LEFT_ID, R6::BUTTON_HOTCUE_LEFT_ID,
    R6::BUTTON_FREEZE_LEFT_ID,      R6::BUTTON_REMIX_LEFT_ID, R6::BUTTON_DRIFT_LEFT_ID,
    R6::BUTTON_PAD_1_LEFT_ID,       R6::BUTTON_PAD_2_LEFT_ID, R6::BUTTON_PAD_3_LEFT_ID,
    R6::BUTTON_PAD_4_LEFT_ID,       R6::BUTTON_PAD_5_LEFT_ID, R6::BUTTON_PAD_6_LEFT_ID,
    R6::BUTTON_PAD_7_LEFT_ID,       R6::BUTTON_PAD_8_LEFT_ID, R6::TOUCHSTRIP_LEFT_ID,
    R6::BUTTON_SYNC_LEFT_ID,        R6::BUTTON_CUE_LEFT_ID,   R6::BUTTON_PLAY_LEFT_ID,
};

/// The right deck: the left deck's controls, in the same order.
const char* const s_aR6RightDeck[] = {
    R6::POTI_FX_1_RIGHT_ID,          R6::POTI_FX_2_RIGHT_ID,    R6::POTI_FX_3_RIGHT_ID,
    R6::POTI_FX_4_RIGHT_ID,          R6::BUTTON_FX_1_RIGHT_ID,  R6::BUTTON_FX_2_RIGHT_ID,
    R6::BUTTON_FX_3_RIGHT_ID,        R6::BUTTON_FX_4_RIGHT_ID,  R6::ENCODER_BROWSE_RIGHT_ID,
    R6::BUTTON_BROWSE_LEFT_RIGHT_ID, R6::ENCODER_LOOP_RIGHT_ID, R6::BUTTON_HOTCUE_RIGHT_ID,
    R6::BUTTON_FREEZE_RIGHT_ID,      R6::BUTTON_REMIX_RIGHT_ID, R6::BUTTON_DRIFT_RIGHT_ID,
    R6::BUTTON_PAD_1_RIGHT_ID,       R6::BUTTON_PAD_2_RIGHT_ID, R6::BUTTON_PAD_3_RIGHT_ID,
    R6::BUTTON_PAD_4_RIGHT_ID,       R6::BUTTON_PAD_5_RIGHT_ID, R6::BUTTON_PAD_6_RIGHT_ID,
    R6::BUTTON_PAD_7_RIGHT_ID,       R6::BUTTON_PAD_8_RIGHT_ID, R6::TOUCHSTRIP_RIGHT_ID,
    R6::BUTTON_SYNC_RIGHT_ID,        R6::BUTTON_CUE_RIGHT_ID,   R6::BUTTON_PLAY_RIGHT_ID,
};

/// One channel strip of the mixer, top to bottom.
struct tR6Strip
{
    // Exactly eleven names are needed. A strip with fewer would still compile, its last slots
    // would be null, and the loops in createPanelForSection2() would pass those nulls on as
    // control names.
    const char* aControls[11];
};

// The four strips hold the same controls in the same slots and differ only in the channel letter,
// so a control added to one needs its counterpart in the others and a larger array.
const tR6Strip s_aR6StripC{{R6::POTI_GAIN_C_ID, R6::BUTTON_ARROW_LEFT_C_ID, R6::BUTTON_ARROW_RIGHT_C_ID,
                            R6::METER_C_ID, R6::POTI_HI_C_ID, R6::POTI_MID_C_ID, R6::POTI_LOW_C_ID,
                            R6::POTI_FILTER_C_ID, R6::BUTTON_FILTER_C_ID, R6::BUTTON_CUE_C_ID,
                            R6::FADER_C_ID}};
const tR6Strip s_aR6StripA{{R6::POTI_GAIN_A_ID, R6::BUTTON_ARROW_LEFT_A_ID, R6::BUTTON_ARROW_RIGHT_A_ID,
                            R6::METER_A_ID, R6::POTI_HI_A_ID, R6::POTI_MID_A_ID, R6::POTI_LOW_A_ID,
                            R6::POTI_FILTER_A_ID, R6::BUTTON_FILTER_A_ID, R6::BUTTON_CUE_A_ID,
                            R6::FADER_A_ID}};
const tR6Strip s_aR6StripB{{R6::POTI_GAIN_B_ID, R6::BUTTON_ARROW_LEFT_B_ID, R6::BUTTON_ARROW_RIGHT_B_ID,
                            R6::METER_B_ID, R6::POTI_HI_B_ID, R6::POTI_MID_B_ID, R6::POTI_LOW_B_ID,
                            R6::POTI_FILTER_B_ID, R6::BUTTON_FILTER_B_ID, R6::BUTTON_CUE_B_ID,
                            R6::FADER_B_ID}};
const tR6Strip s_aR6StripD{{R6::POTI_GAIN_D_ID, R6::BUTTON_ARROW_LEFT_D_ID, R6::BUTTON_ARROW_RIGHT_D_ID,
                            R6::METER_D_ID, R6::POTI_HI_D_ID, R6::POTI_MID_D_ID, R6::POTI_LOW_D_ID,
                            R6::POTI_FILTER_D_ID, R6::BUTTON_FILTER_D_ID, R6::BUTTON_CUE_D_ID,
                            R6::FADER_D_ID}};

/// The master controls, between strips A and B.
const char* const s_aR6Master[] = {R6::BUTTON_S_ID, R6::BUTTON_Q_ID, R6::ENCODER_TEMPO_ID,
                                   R6::FADER_XFADER_ID};

} // namespace

// Both steps run in this body and not in the base's constructor, because virtual calls made while
// the base is being built would not yet reach this class's section and class-name overrides.
DeckoraTrelkinR6Widget::DeckoraTrelkinR6Widget(Model* model) : DeckoraDisplayPicture(model)
{
    createMainPanel(s_aR6PanelSize);
    finishFrame();
}

DeckoraTrelkinR6Widget::~DeckoraTrelkinR6Widget() = default;

// The string is a function-local static, made on the first call, so the returned reference stays
// valid after the call and is the same one each time.
const std::string& DeckoraTrelkinR6Widget::getClassStatic()
{
    static const std::string s_strName("DeckoraTrelkinR6Widget");
    return s_strName;
}

const std::string& DeckoraTrelkinR6Widget::getClass() const
{
    return getClassStatic();
}

void DeckoraTrelkinR6Widget::createPanelForSection1()
{
    for (const char* control : s_aR6LeftDeck)
        insertSectionElement(s_nR6LeftDeck, s_nR6NoPageSet, control);
}

// Strips C and A give 2 × 11 = 22 elements, the master controls 4 more, and strips B and D another
// 22, which makes 48.
void DeckoraTrelkinR6Widget::createPanelForSection2()
{
    // Left to right over the unit: strips C and A, the master controls, strips B and D.
    for (const tR6Strip* strip : {&s_aR6StripC, &s_aR6StripA})
        for (const char* control : strip->aControls)
            insertSectionElement(s_nR6Mixer, s_nR6NoPageSet, control);
    // Stands between the two strip loops so that these become elements 23 to 26, in the middle of
    // the row.
    for (const char* control : s_aR6Master)
        insertSectionElement(s_nR6Mixer, s_nR6NoPageSet, control);
    for (const tR6Strip* strip : {&s_aR6StripB, &s_aR6StripD})
        for (const char* control : strip->aControls)
            insertSectionElement(s_nR6Mixer, s_nR6NoPageSet, control);
}

// Runs parallel to createPanelForSection1(): index 8, for one, is the browse encoder in both
// tables. A control added to one deck belongs at the same index in the other.
void DeckoraTrelkinR6Widget::createPanelForSection3()
{
    for (const char* control : s_aR6RightDeck)
        insertSectionElement(s_nR6RightDeck, s_nR6NoPageSet, control);
}

// The qualified name calls the base's version directly; without it the call would be dispatched
// back to this override and recurse without end.
void DeckoraTrelkinR6Widget::updatePageEntries(unsigned pageSet)
{
    IGuiMultipleSectionSupport::updatePageEntries(pageSet);
}

} // namespace VX
