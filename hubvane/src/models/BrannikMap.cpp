/*
 * Builds the default assignments of the device: a page of knobs, touch switches and buttons, and a
 * map with pedals, foot switches, fixed buttons and the wheel around it. Two helpers create the
 * assignments, and the constructors tie each one to a physical control through its control id. The
 * work is all done at construction.
 */
#include "vx/hubvane/maps/BrannikMap.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"

#include <string>

namespace VX::HWL2::BRANNIK
{

namespace
{

using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

Assignment* brannikAssignment(IAssignment::eType type, const std::string& name, unsigned number)
{
    auto* a = new Assignment(type, name);
    // The number is cut to eight bits, so callers have to stay below 256; the highest one used
    // here is 89.
    a->setMidiID(static_cast<unsigned char>(number));
    a->setChannel(0);
    return a;
}

Assignment* brannikButton(const std::string& name, IMidiAssignment::eMidiRemoteType kind, unsigned number,
                          IButtonAssignment::eButtonBehavior behavior)
{
    Assignment* a =
        Deckora::DETAIL::makeButton(name.c_str(), static_cast<unsigned char>(number), 0, behavior);
    // makeButton is given no message type, so the type has to be set on the finished assignment.
    a->setMidiType(kind);
    return a;
}

} // namespace

SoundPage::SoundPage() : SoundPage(0) {}

SoundPage::SoundPage(unsigned) : AssignmentMap("page", 0)
{
    // Every page is alike, whatever the hint; buttons light while held.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    // Numbers follow the knob's position, 12 to 19, while the table supplies the physical id, so
    // the wiring order has no effect on what a knob sends.
    for (unsigned k = 0; k < 8; ++k)
        addAssignment(brannikAssignment(IAssignment::eKnob, "Knob" + std::to_string(k + 1), 12 + k),
                      potiId(s_arrIDOfPageKnob[k]), 0, true);
    for (unsigned k = 0; k < 8; ++k)
    {
        Assignment* touch = brannikAssignment(IAssignment::eButton, "Touch" + std::to_string(k + 1), 0);
        touch->setButtonBehavior(IButtonAssignment::eGate);
        addAssignment(touch, switchId(s_arrIDOfTouchSwitch[k]), 0, false);
    }
    // The two halves use separate offsets: buttons 1 to 4 get 80 to 83, and buttons 5 to 8 get 72
    // + 4 = 76 up to 79.
    for (unsigned k = 0; k < 8; ++k)
        addAssignment(brannikButton("Button" + std::to_string(k + 1), IMidiAssignment::eControlChange,
                                    k < 4 ? 80 + k : 72 + k,
                                    IButtonAssignment::getDefaultButtonBehaviorInternal()),
                      switchId(s_arrIDOfPageButton[k]), 0, true);
}

SoundPage::~SoundPage() = default;

Map::Map() : SingleSetMap<SoundPage>(kTypeName)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    setMapName("Template 1");
    addAssignment(brannikAssignment(IAssignment::ePedal, "Pedal1", 4), makeControlId(ControlIdType::Pedal, 2),
                  0, true);
    addAssignment(brannikAssignment(IAssignment::ePedal, "Pedal2", 7), makeControlId(ControlIdType::Pedal, 3),
                  0, true);
    // Foot switches share the Pedal id type with the two pedals, so their indices 0 and 1 must
    // stay apart from 2 and 3.
    addAssignment(brannikAssignment(IAssignment::eFootswitch, "Fsw1", 64),
                  makeControlId(ControlIdType::Pedal, 0), 0, true);
    addAssignment(brannikAssignment(IAssignment::eFootswitch, "Fsw2", 69),
                  makeControlId(ControlIdType::Pedal, 1), 0, true);
    // The first three rows are told apart by message type and carry number 0; the other five are
    // control changes and need distinct numbers.
    const struct
    {
        const char* szName;
        IMidiAssignment::eMidiRemoteType eKind;
        unsigned nNumber;
        unsigned nSwitch;
        IButtonAssignment::eButtonBehavior eBehavior;
    } buttons[] = {
        {"Stop", IMidiAssignment::eStop, 0, 15, IButtonAssignment::eTrigger},
        {"Start", IMidiAssignment::eStart, 0, 14, IButtonAssignment::eTrigger},
        {"Record", IMidiAssignment::eContinue, 0, 13, IButtonAssignment::eTrigger},
        {"Prehear", IMidiAssignment::eControlChange, 63, 12,
         IButtonAssignment::getDefaultButtonBehaviorInternal()},
        {"Control", IMidiAssignment::eControlChange, 85, 2,
         IButtonAssignment::getDefaultButtonBehaviorInternal()},
        {"Sound", IMidiAssignment::eControlChange, 86, 6,
         IButtonAssignment::getDefaultButtonBehaviorInternal()},
        {"Enter", IMidiAssignment::eControlChange, 87, 3,
         IButtonAssignment::getDefaultButtonBehaviorInternal()},
        {"Esc", IMidiAssignment::eControlChange, 88, 5,
         IButtonAssignment::getDefaultButtonBehaviorInternal()},
    };
    for (const auto& b : buttons)
        addAssignment(brannikButton(b.szName, b.eKind, b.nNumber, b.eBehavior), switchId(b.nSwitch), 0, true);
    Assignment* wheel = brannikAssignment(IAssignment::eWheel, "Wheel", 89);
    wheel->setMidiType(IMidiAssignment::eControlChange);
    addAssignment(wheel, encoderId(0), 0, true);
    m_aPages.add("Page 1", true, 0);
}

Map::~Map() = default;

} // namespace VX::HWL2::BRANNIK
