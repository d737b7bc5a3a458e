#include "vx/mapwright/DeckoraTrelkinP4Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace P4 = HWL2::Deckora::TrelkinP4;

constexpr tDeckoraSpecialAction s_aP4Dial[] = {{P4::DIAL_TURN_ID, P4::DIAL_PUSH_ID, ""}};
} // namespace

// Every control reports relative steps or presses: none is absolute.
constexpr tDeckoraUnitModelRow DETAIL::s_aP4ModelRow{
    "Deckora Trelkin P4", HWL2::ProductDB::eProductDeckoraTrelkinP4, P4::KNOB_01_ID, 4, s_aP4Dial, {}};

} // namespace VX
