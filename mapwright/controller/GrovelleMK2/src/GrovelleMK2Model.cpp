/*
 * Declares the unit's controls to the assignment model and converts the display backlight between
 * a position and the device's value. One call to declareGrovelleMK2Controls pairs the dial and the
 * pads with their second controls, then adds the shift ranges, which are built afresh from the id
 * tables on that call. The two backlight functions stand apart from this and keep no state.
 */
#include "vx/mapwright/GrovelleModel.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace VX
{

namespace
{

namespace MK2 = HWL2::GrovelleMK2;

// Index n holds the id of pad n, counted from zero. The shift range copies this order, so
// rearranging the table changes what a shift-click between two pads takes in.
const char* const s_aMK2Pads[] = {MK2::PAD_0_ID,  MK2::PAD_1_ID,  MK2::PAD_2_ID,  MK2::PAD_3_ID,
                                  MK2::PAD_4_ID,  MK2::PAD_5_ID,  MK2::PAD_6_ID,  MK2::PAD_7_ID,
                                  MK2::PAD_8_ID,  MK2::PAD_9_ID,  MK2::PAD_10_ID, MK2::PAD_11_ID,
                                  MK2::PAD_12_ID, MK2::PAD_13_ID, MK2::PAD_14_ID, MK2::PAD_15_ID};
// Runs parallel to the pad table: entry n is the pressure of pad n. Both need the same length, as
// the loop that pairs them is bounded by the pads alone.
const char* const s_aMK2Pressures[] = {
    MK2::PRESSURE_0_ID,  MK2::PRESSURE_1_ID,  MK2::PRESSURE_2_ID,  MK2::PRESSURE_3_ID,
    MK2::PRESSURE_4_ID,  MK2::PRESSURE_5_ID,  MK2::PRESSURE_6_ID,  MK2::PRESSURE_7_ID,
    MK2::PRESSURE_8_ID,  MK2::PRESSURE_9_ID,  MK2::PRESSURE_10_ID, MK2::PRESSURE_11_ID,
    MK2::PRESSURE_12_ID, MK2::PRESSURE_13_ID, MK2::PRESSURE_14_ID, MK2::PRESSURE_15_ID};

/// The controls a shift-click extends the selection over, each range in the order of the device. The
/// dial and the master buttons join none.
std::vector<std::vector<std::string>> mk2ShiftRanges()
{
    const auto& groups = DETAIL::s_aGrovelleMK2Unit.m_aGroupButtons;
    return {
        {std::begin(s_aMK2Pads), std::end(s_aMK2Pads)},
        {std::begin(groups), std::end(groups)},
        {MK2::ENCODER_SCREEN_1_ID, MK2::ENCODER_SCREEN_2_ID, MK2::ENCODER_SCREEN_3_ID,
         MK2::ENCODER_SCREEN_4_ID, MK2::ENCODER_SCREEN_5_ID, MK2::ENCODER_SCREEN_6_ID,
         MK2::ENCODER_SCREEN_7_ID, MK2::ENCODER_SCREEN_8_ID},
        {MK2::BUTTON_SCREEN_1_ID, MK2::BUTTON_SCREEN_2_ID, MK2::BUTTON_SCREEN_3_ID, MK2::BUTTON_SCREEN_4_ID,
         MK2::BUTTON_SCREEN_5_ID, MK2::BUTTON_SCREEN_6_ID, MK2::BUTTON_SCREEN_7_ID, MK2::BUTTON_SCREEN_8_ID},
        {MK2::BUTTON_SCENE_ID, MK2::BUTTON_PATTERN_ID, MK2::BUTTON_PAD_MODE_ID, MK2::BUTTON_NAVIGATE_ID,
         MK2::BUTTON_DUPLICATE_ID, MK2::BUTTON_SELECT_ID, MK2::BUTTON_SOLO_ID, MK2::BUTTON_MUTE_ID},
        {MK2::BUTTON_RESTART_ID, MK2::BUTTON_STEP_LEFT_ID, MK2::BUTTON_STEP_RIGHT_ID, MK2::BUTTON_GRID_ID,
         MK2::BUTTON_PLAY_ID, MK2::BUTTON_REC_ID, MK2::BUTTON_ERASE_ID},
        {MK2::BUTTON_CONTROL_ID, MK2::BUTTON_STEP_ID, MK2::BUTTON_BROWSE_ID, MK2::BUTTON_SAMPLING_ID,
         MK2::BUTTON_ALL_ID, MK2::BUTTON_AUTO_WRITE_ID},
    };
}

} // namespace

void DETAIL::declareGrovelleMK2Controls(IAssignmentSupport& model, std::set<std::string>&)
{
    model.insertSpecialAction(MK2::DIAL_ID, MK2::BUTTON_DIAL_ID, "");
    for (std::size_t pad = 0; pad < std::size(s_aMK2Pads); ++pad)
        model.insertSpecialAction(s_aMK2Pads[pad], s_aMK2Pressures[pad], "");
    // The returned vector lives until the loop ends, so each range can be handed over by
    // reference.
    for (std::vector<std::string>& range : mk2ShiftRanges())
        model.addShiftRange(range);
}

std::uint32_t DETAIL::grovelleMK2BacklightValueOf(int position)
{
    return static_cast<std::uint32_t>(position);
}

int DETAIL::grovelleMK2BacklightPositionOf(std::uint32_t value)
{
    // Limited before the cast, as an int cannot hold the upper half of the range: 4294967295 gives
    // 2147483647 and not a negative position.
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace VX
