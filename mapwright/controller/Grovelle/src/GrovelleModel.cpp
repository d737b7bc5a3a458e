/*
 * Declares to the model what is special about the MK1's controls and converts its backlight
 * values. declareGrovelleMK1Controls pairs each pad's trigger with its pressure control, names the
 * knobs without a bipolar display and registers the ranges for shift-clicks. The two backlight
 * functions scale between slider positions and device values, and both truncate.
 */
#include "vx/mapwright/GrovelleModel.h"

#include "vx/hwl2/ControlNames.h"

#include <iterator>
#include <string>
#include <vector>

namespace VX
{

namespace
{

namespace MK1 = HWL2::Grovelle;

// Runs parallel to s_aPadPressures: the same index has to mean the same pad in both, since they
// are paired by index. The order is also that of the pads' shift range.
const char* const s_aPadTriggers[] = {
    MK1::PAD1_TRIGGER_ID,  MK1::PAD2_TRIGGER_ID,  MK1::PAD3_TRIGGER_ID,  MK1::PAD4_TRIGGER_ID,
    MK1::PAD5_TRIGGER_ID,  MK1::PAD6_TRIGGER_ID,  MK1::PAD7_TRIGGER_ID,  MK1::PAD8_TRIGGER_ID,
    MK1::PAD9_TRIGGER_ID,  MK1::PAD10_TRIGGER_ID, MK1::PAD11_TRIGGER_ID, MK1::PAD12_TRIGGER_ID,
    MK1::PAD13_TRIGGER_ID, MK1::PAD14_TRIGGER_ID, MK1::PAD15_TRIGGER_ID, MK1::PAD16_TRIGGER_ID};
const char* const s_aPadPressures[] = {
    MK1::PAD1_PRESSURE_ID,  MK1::PAD2_PRESSURE_ID,  MK1::PAD3_PRESSURE_ID,  MK1::PAD4_PRESSURE_ID,
    MK1::PAD5_PRESSURE_ID,  MK1::PAD6_PRESSURE_ID,  MK1::PAD7_PRESSURE_ID,  MK1::PAD8_PRESSURE_ID,
    MK1::PAD9_PRESSURE_ID,  MK1::PAD10_PRESSURE_ID, MK1::PAD11_PRESSURE_ID, MK1::PAD12_PRESSURE_ID,
    MK1::PAD13_PRESSURE_ID, MK1::PAD14_PRESSURE_ID, MK1::PAD15_PRESSURE_ID, MK1::PAD16_PRESSURE_ID};

/// The controls a shift-click extends the selection over, each range in the order of the device.
std::vector<std::vector<std::string>> shiftRanges()
{
    const auto& groups = DETAIL::s_aGrovelleMK1Unit.m_aGroupButtons;
    // A range may span several rows of the device. The third runs from the master knobs on into
    // the screen knobs, so Swing to screen knob 2 covers three controls: Swing, knob 1 and knob 2.
    return {
        {std::begin(s_aPadTriggers), std::end(s_aPadTriggers)},
        {std::begin(groups), std::end(groups)},
        {MK1::VOLUME_ID, MK1::TEMPO_ID, MK1::SWING_ID, MK1::SCREEN_KNOB1_ID, MK1::SCREEN_KNOB2_ID,
         MK1::SCREEN_KNOB3_ID, MK1::SCREEN_KNOB4_ID, MK1::SCREEN_KNOB5_ID, MK1::SCREEN_KNOB6_ID,
         MK1::SCREEN_KNOB7_ID, MK1::SCREEN_KNOB8_ID},
        {MK1::SCREEN_BUTTON1_ID, MK1::SCREEN_BUTTON2_ID, MK1::SCREEN_BUTTON3_ID, MK1::SCREEN_BUTTON4_ID,
         MK1::SCREEN_BUTTON5_ID, MK1::SCREEN_BUTTON6_ID, MK1::SCREEN_BUTTON7_ID, MK1::SCREEN_BUTTON8_ID},
        {MK1::SCENE_ID, MK1::PATTERN_ID, MK1::KEYBOARD_ID, MK1::NAVIGATE_ID, MK1::DUPLICATE_ID,
         MK1::SELECT_ID, MK1::SOLO_ID, MK1::MUTE_ID},
        {MK1::LOOP_ID, MK1::PREV_ID, MK1::NEXT_ID, MK1::GRID_ID, MK1::PLAY_ID, MK1::RECORD_ID, MK1::ERASE_ID},
        {MK1::CONTROL_ID, MK1::STEP_ID, MK1::BROWSE_ID, MK1::SAMPLE_ID, MK1::F1_ID, MK1::F2_ID},
    };
}

} // namespace

void DETAIL::declareGrovelleMK1Controls(IAssignmentSupport& model, std::set<std::string>& noBipolarDisplay)
{
    // The bound comes from the triggers alone, so the pressure table must have at least as many
    // entries.
    for (std::size_t pad = 0; pad < std::size(s_aPadTriggers); ++pad)
        model.insertSpecialAction(s_aPadTriggers[pad], s_aPadPressures[pad], "");
    // The master knobs are absolute: a centre display means nothing on them.
    for (const char* knob : {MK1::VOLUME_ID, MK1::SWING_ID, MK1::TEMPO_ID})
        noBipolarDisplay.insert(knob);
    // The loop keeps the returned temporary alive until it ends, so the references into it stay
    // valid.
    for (std::vector<std::string>& range : shiftRanges())
        model.addShiftRange(range);
}

// The position must not be negative, as converting a negative float to an unsigned type is
// undefined. Position 50 gives 63.5, cut to 63.
std::uint32_t DETAIL::grovelleMK1BacklightValueOf(int position)
{
    return static_cast<std::uint32_t>(static_cast<float>(position) * 1.27f);
}

// Not an exact inverse of grovelleMK1BacklightValueOf, as both cut off the fraction: position 50
// becomes 63, and 63 comes back as 49.6, cut to 49.
int DETAIL::grovelleMK1BacklightPositionOf(std::uint32_t value)
{
    return static_cast<int>(static_cast<float>(value) * 0.787401556f);
}

} // namespace VX
