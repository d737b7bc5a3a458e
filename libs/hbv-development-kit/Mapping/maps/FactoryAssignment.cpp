/*
 * Turns rows of a factory table into assignments on a page, in two steps. makeFactoryAssignment
 * resolves a row for one shift state, channel and section, and addFactoryAssignment builds the
 * assignment from that result, hands it to the page and, for RGB rows, adds colour children to it.
 * The kind of a row decides both the assignment type and the settings made on it.
 */
#include "vx/hwl2/maps/FactoryAssignment.h"

#include "vx/hwl2/AssignmentMap.h"

#include <memory>

namespace VX::HWL2::Maps
{

namespace
{

IAssignment::eType assignmentType(eFactoryKind kind)
{
    switch (kind)
    {
    case eFactoryKind::KnobAbsolute:
    case eFactoryKind::KnobEndless:
        return IAssignment::eKnob;
    case eFactoryKind::WheelRelative:
    case eFactoryKind::WheelAbsolute:
        return IAssignment::eWheel;
    case eFactoryKind::Button:
    case eFactoryKind::ButtonToggle:
    case eFactoryKind::ButtonDefault:
        break;
    }
    // The button kinds break out of the switch to get here, and so would a value outside the enum.
    return IAssignment::eButton;
}

void setKindSettings(Assignment& a, eFactoryKind kind)
{
    switch (kind)
    {
    case eFactoryKind::KnobAbsolute:
        a.setKnobKind(IKnobAssignment::eAbsoluteControl);
        break;
    case eFactoryKind::KnobEndless:
        a.setKnobKind(IKnobAssignment::eEndless);
        break;
    case eFactoryKind::WheelRelative:
        a.setTicksMode(false);
        a.setMidiControllerMode(IMidiAssignment::eRelativeTwosComplement);
        break;
    case eFactoryKind::WheelAbsolute:
        a.setTicksMode(false);
        a.setMidiControllerMode(IMidiAssignment::eAbsolute);
        break;
    case eFactoryKind::Button:
        a.setButtonBehavior(IButtonAssignment::eGate);
        break;
    case eFactoryKind::ButtonToggle:
        a.setButtonBehavior(IButtonAssignment::eToggle);
        break;
    // No behaviour is set here, so the button keeps the one its constructor gave it.
    case eFactoryKind::ButtonDefault:
        break;
    }
}

} // namespace

tFactoryAssignment makeFactoryAssignment(const tFactoryRow& row, bool shift, unsigned char channel,
                                         unsigned section)
{
    tFactoryAssignment a;
    a.strName = row.szName;
    a.eKind = row.eKind;
    a.nControlId = row.nId;
    a.eMidi = row.eMidi;
    a.nNumber = shift ? row.nShift : row.nBasic;
    a.nChannel = channel;
    a.nSection = section;
    a.bEnabled = row.bEnabled;
    a.nFlags = row.nFlags;
    a.bRGB = row.bRGB;
    return a;
}

void addFactoryAssignment(AssignmentMap& page, const tFactoryAssignment& row, RGBLookup rgb,
                          eRGBPolicy policy)
{
    // A name or control id already on the page would destroy the new assignment: the page keeps its own.
    if (page.getAssignmentByName(row.strName) != nullptr || page.getAssignmentByID(row.nControlId) != nullptr)
        return;
    auto a = std::make_unique<Assignment>(assignmentType(row.eKind), row.strName);
    setKindSettings(*a, row.eKind);
    a->setControlFlags(row.nFlags);
    a->setMidiType(row.eMidi);
    // The cast keeps the low 8 bits only: 127 stays 127, but 256 would become 0.
    a->setMidiID(static_cast<unsigned char>(row.nNumber));
    a->setChannel(row.nChannel);
    // release() below gives the assignment to the page, so the plain pointer needed for the colour
    // children is taken first.
    Assignment* pad = a.get();
    page.addAssignment(a.release(), row.nControlId, row.nSection, row.bEnabled);
    if (!row.bRGB || rgb == nullptr)
        return;

    IMapStructures::RGBLedIds leds;
    const std::uint32_t button = getControlIdIndex(row.nControlId);
    for (std::uint32_t component = 0; component < 3; ++component)
    {
        std::uint32_t led = 0;
        // Under AllOrNone one missing LED leaves the button without colour children, while the
        // assignment itself stays on the page. Otherwise the missing component keeps the id that
        // RGBLedIds starts with.
        if (rgb(button, component, led))
            leds.aIds[component] = led;
        else if (policy == eRGBPolicy::AllOrNone)
            return;
    }
    IMapStructures::DefaultColorInfo colours;
    colours.nOnColorIndex = 2;
    colours.nOffColorIndex = 1;
    colours.bHSB = true;
    page.addRGBChildAssignments(pad, colours, leds, 0);
}

} // namespace VX::HWL2::Maps
