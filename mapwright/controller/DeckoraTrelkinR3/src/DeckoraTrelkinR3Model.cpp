/*
 * Describes the R3 to the editor through overrides of its deck model base. The control ids come
 * from one namespace, and a control with one copy per deck is named by its base id plus "_A" or
 * "_B".
 */
#include "vx/mapwright/DeckoraTrelkinR3Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace R3 = HWL2::Deckora::TrelkinR3;
} // namespace

DeckoraTrelkinR3ModelBase::DeckoraTrelkinR3ModelBase(unsigned)
    : DeckoraDeckModel(HWL2::ProductDB::eProductDeckoraTrelkinR3)
{
}

DeckoraTrelkinR3ModelBase::~DeckoraTrelkinR3ModelBase() = default;

bool DeckoraTrelkinR3ModelBase::init()
{
    // No suffixes here, unlike the dials below, whose two suffixes stand for the two decks.
    insertSuffixedSpecialActions(R3::DIAL_MXS_D0_ID, R3::BUTTON_MXS_B0_ID, {});
    insertSuffixedSpecialActions(R3::DIAL_MXI_D0_ID, R3::BUTTON_MXI_B0_ID, {"_A", "_B"});
    insertSuffixedSpecialActions(R3::DIAL_DKI_D0_ID, R3::BUTTON_DKI_B00_ID, {"_A", "_B"});
    insertSuffixedSpecialActions(R3::DIAL_DKI_D2_ID, R3::BUTTON_DKI_B01_ID, {"_A", "_B"});
    insertSuffixedSpecialActions(R3::DIAL_DKI_D3_ID, R3::BUTTON_DKI_B02_ID, {"_A", "_B"});
    return true;
}

void DeckoraTrelkinR3ModelBase::setDefaultAssignmentSelection()
{
    // One start selection per section: 0 and 2 take the first effect knob of their unit, 1 a mixer
    // dial. That dial needs its suffix, as its id alone names no single channel.
    setAssignmentSelectionForDeviceSectionTo(0, R3::KNOB_FX1_K0_ID);
    setAssignmentSelectionForDeviceSectionTo(1, std::string(R3::DIAL_MXI_D0_ID) + "_A");
    setAssignmentSelectionForDeviceSectionTo(2, R3::KNOB_FX2_K0_ID);
}

std::uint32_t DeckoraTrelkinR3ModelBase::getUSBProductID() const
{
    return R3::Controller::s_nProductId;
}

std::string DeckoraTrelkinR3ModelBase::getControllerName() const
{
    return "Deckora Trelkin R3";
}

unsigned DeckoraTrelkinR3ModelBase::getSupportedControllerDevices() const
{
    return 1;
}

bool DeckoraTrelkinR3ModelBase::arePagesOfTypeSupported(eSetType) const
{
    return false;
}

} // namespace VX
