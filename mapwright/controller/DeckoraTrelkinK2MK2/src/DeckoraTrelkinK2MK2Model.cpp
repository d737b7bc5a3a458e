/*
 * Defines the constant row that parameterises the unit's model template, along with the two
 * control tables it refers to. The touch strip is in both tables, once for its button and once
 * because it reports positions.
 */
#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace K2MK2 = HWL2::Deckora::TrelkinK2MK2;

/// The encoders' pushes and touches, and the touch strip's button.
constexpr tDeckoraSpecialAction s_aK2MK2Actions[] = {
    {K2MK2::DIAL_LOOPT_LEFT_ID, K2MK2::BUTTON_LOOPP_LEFT_ID, K2MK2::BUTTON_LOOPTC_LEFT_ID},
    {K2MK2::DIAL_BROWSET_ID, K2MK2::BUTTON_BROWSEP_ID, K2MK2::BUTTON_BROWSETC_ID},
    {K2MK2::DIAL_LOOPT_RIGHT_ID, K2MK2::BUTTON_LOOPP_RIGHT_ID, K2MK2::BUTTON_LOOPTC_RIGHT_ID},
    {K2MK2::TOUCHSTRIP_ID, K2MK2::BUTTON_TOUCHSTRIP_ID, ""}};
/// The touch strip reports positions.
constexpr const char* s_aK2MK2Strip[] = {K2MK2::TOUCHSTRIP_ID};
} // namespace

// A constexpr object would have internal linkage by itself; the extern declaration in the header
// makes this the one row shared by all users.
constexpr tDeckoraUnitModelRow DETAIL::s_aK2MK2ModelRow{"Deckora Trelkin K2 MK2",
                                                        HWL2::ProductDB::eProductDeckoraTrelkinK2MK2,
                                                        K2MK2::BUTTON_FXON_LEFT_ID,
                                                        4,
                                                        s_aK2MK2Actions,
                                                        s_aK2MK2Strip};

} // namespace VX
