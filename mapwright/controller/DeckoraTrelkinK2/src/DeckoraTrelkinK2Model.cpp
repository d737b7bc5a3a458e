/*
 * Holds the constant data that sets the K2 apart from the other units of the shared model
 * templates: its encoder pushes, its knobs and the row that ties them together.
 */
#include "vx/mapwright/DeckoraTrelkinK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace K2 = HWL2::Deckora::TrelkinK2;

/// Each encoder's push.
constexpr tDeckoraSpecialAction s_aK2Actions[] = {{K2::DIAL_A_UPPER_ID, K2::BUTTON_A_UPPER_ID, ""},
                                                  {K2::DIAL_B_UPPER_ID, K2::BUTTON_B_UPPER_ID, ""},
                                                  {K2::DIAL_A_LOWER_ID, K2::BUTTON_A_LOWER_ID, ""},
                                                  {K2::DIAL_B_LOWER_ID, K2::BUTTON_B_LOWER_ID, ""}};
/// The knobs report absolute positions.
constexpr const char* s_aK2Knobs[] = {K2::KNOB_A1_ID, K2::KNOB_A2_ID, K2::KNOB_A3_ID, K2::KNOB_A4_ID,
                                      K2::KNOB_B1_ID, K2::KNOB_B2_ID, K2::KNOB_B3_ID, K2::KNOB_B4_ID};
} // namespace

// The header's extern declaration gives this constant external linkage. Being constexpr, it is
// filled in before any dynamic initialisation, so the controller's s_szName can copy its name.
constexpr tDeckoraUnitModelRow DETAIL::s_aK2ModelRow{
    "Deckora Trelkin K2", HWL2::ProductDB::eProductDeckoraTrelkinK2,
    K2::BUTTON_FX_A1_ID,  4,
    s_aK2Actions,         s_aK2Knobs};

} // namespace VX
