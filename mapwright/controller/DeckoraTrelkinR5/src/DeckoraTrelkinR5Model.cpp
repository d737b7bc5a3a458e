/*
 * Describes the R5 to the editor: its product, name, default selections and the sections that have
 * pages. The suffixes on its ids match those in the picture, such as _C for a mixer channel or _AC
 * for the left deck.
 */
#include "vx/mapwright/DeckoraTrelkinR5Model.h"

#include "vx/hwl2/ControlNames.h"

namespace VX
{

namespace
{
namespace R5 = HWL2::Deckora::TrelkinR5;
} // namespace

DeckoraTrelkinR5ModelBase::DeckoraTrelkinR5ModelBase(unsigned)
    : DeckoraDeckModel(HWL2::ProductDB::eProductDeckoraTrelkinR5)
{
}

DeckoraTrelkinR5ModelBase::~DeckoraTrelkinR5ModelBase() = default;

bool DeckoraTrelkinR5ModelBase::init()
{
    // One suffix stands for each copy of a control: none for the master dial, four channels for
    // the mixer dial, two sides for each deck dial.
    insertSuffixedSpecialActions(R5::DIAL_MXS_D0_ID, R5::BUTTON_MXS_B0_ID, {});
    insertSuffixedSpecialActions(R5::DIAL_MXI_D0_ID, R5::BUTTON_MXI_B0_ID, {"_A", "_B", "_C", "_D"});
    insertSuffixedSpecialActions(R5::DIAL_DKI_D0_ID, R5::BUTTON_DKI_B00_ID, {"_AC", "_BD"});
    insertSuffixedSpecialActions(R5::DIAL_DKI_D2_ID, R5::BUTTON_DKI_B01_ID, {"_AC", "_BD"});
    insertSuffixedSpecialActions(R5::DIAL_DKI_D3_ID, R5::BUTTON_DKI_B02_ID, {"_AC", "_BD"});
    return true;
}

void DeckoraTrelkinR5ModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionForDeviceSectionTo(0, R5::KNOB_FX1_K0_ID);
    setAssignmentSelectionForDeviceSectionTo(1, std::string(R5::DIAL_MXI_D0_ID) + "_C");
    setAssignmentSelectionForDeviceSectionTo(2, R5::KNOB_FX2_K0_ID);
}

std::uint32_t DeckoraTrelkinR5ModelBase::getUSBProductID() const
{
    return R5::Controller::s_nProductId;
}

std::string DeckoraTrelkinR5ModelBase::getControllerName() const
{
    return "Deckora Trelkin R5";
}

unsigned DeckoraTrelkinR5ModelBase::getSupportedControllerDevices() const
{
    return 1;
}

bool DeckoraTrelkinR5ModelBase::arePagesOfTypeSupported(eSetType set) const
{
    // Sections 0 and 2 are even and have pages; the mixer, 1, has none. Other set types return
    // false before the map is read.
    return set == eSetPages && getMap()->getCurrentDeviceSection() % 2 == 0;
}

bool DeckoraTrelkinR5ModelBase::isMidiPortSettingEditable() const
{
    return true;
}

} // namespace VX
