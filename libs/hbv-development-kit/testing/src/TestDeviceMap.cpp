/*
 * Builds a fixed controller template in code and reads and writes it as XML. The map itself
 * carries the shift, navigation and pedal style controls, while knobs, an encoder, buttons and
 * pads sit on pages held in one collection. The constructors run build(), so a new map is playable
 * before any XML is read. readContent() then hands each child element to the first reader that
 * knows it, and writeContent() puts out the same kinds of element. Derived maps can join in
 * through readOwnElement() and writeOwnElements().
 */
#include "vx/hwl2/testing/TestDeviceMap.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

namespace VX::HWL2::TESTING
{

namespace
{

using IA = IAssignment;

Assignment* make(IA::eType type, const std::string& name, unsigned flags = 0)
{
    auto* a = new Assignment(type, name);
    // The flags decide some defaults of the type: reset again once they are set.
    a->setControlFlags(flags);
    a->reset();
    return a;
}

} // namespace

TestDevicePage::TestDevicePage(unsigned hint) : AssignmentMap("page", hint)
{
    // Names count from 1 and control ids from 0, so i = 0 gives "Knob1" on Poti 0. Only the last
    // knob carries the LED strip flags; the others are made with no flags.
    for (unsigned i = 0; i < kKnobCount; ++i)
    {
        const bool strip = i + 1 == kKnobCount;
        Assignment* knob =
            make(IA::eKnob, "Knob" + std::to_string(i + 1), strip ? IA::eFlagLEDStrip | IA::eFlagHasLED : 0);
        knob->setKnobKind(IKnobAssignment::eAbsoluteControl);
        addAssignment(knob, makeControlId(ControlIdType::Poti, i), 0, true);
    }
    Assignment* encoder = make(IA::eKnob, "Encoder1");
    encoder->setKnobKind(IKnobAssignment::eEndless);
    addAssignment(encoder, makeControlId(ControlIdType::Encoder, 0), 0, true);

    // The indices are shifted by kFirstPageButton because the map's own controls already take
    // Switch 0 to 3 in TestDeviceMap::build().
    for (unsigned i = 0; i < kButtonCount; ++i)
        addAssignment(make(IA::eButton, "Button" + std::to_string(i + 1), IA::eFlagHasLED),
                      makeControlId(ControlIdType::Switch, kFirstPageButton + i), 0, true);

    for (unsigned i = 0; i < kPadCount; ++i)
    {
        Assignment* pad = make(IA::ePadTrigger, "Pad" + std::to_string(i + 1), IA::eFlagHasLED);
        pad->setMidiType(IMidiAssignment::eNote);
        // Notes rise with the pad index: "Pad1" gets 36, "Pad2" gets 37. The cast narrows to one
        // byte, so kPadCount has to stay small enough for 36 + i to fit.
        pad->setMidiID(static_cast<unsigned char>(36 + i));
        addAssignment(pad, makeControlId(ControlIdType::PadHit, i), 0, true);
        IMapStructures::DefaultColorInfo colours;
        colours.nOnColorIndex = eColorGreen;
        colours.nOffColorIndex = eColorBlue;
        IMapStructures::RGBLedIds leds;
        // The LED index equals the pad index, so the order of the pads is also the order of their
        // lights.
        leds.aIds[0] = i;
        addRGBChildAssignments(pad, colours, leds, AssignmentColorDef::eLegacyPalette1);
    }
    addAssignment(make(IA::ePadPressure, "Pressure1"), makeControlId(ControlIdType::PadPressure, 0), 0, true);
}

TestDeviceMap::TestDeviceMap() : TestDeviceMap(kTypeName) {}

// Both constructors end in build(), so a map made under another type name starts with the same
// controls, properties and first page.
TestDeviceMap::TestDeviceMap(const char* typeName) : ControllerMap(typeName)
{
    build();
}

void TestDeviceMap::build()
{
    setTemplateIntegerProperty(kMapPropVelocityCurve, 3, 1);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);

    // Shift, Prev and Next take Switch 0, 1 and 2 in this order, and the foot switch follows with
    // 3. TestDeviceScreenThread::handleSwitch() tests for the ids 0, 1 and 2.
    for (unsigned i = 0; i < 3; ++i)
        addAssignment(make(IA::eButton,
                           i == 0   ? "ButtonShift"
                           : i == 1 ? "ButtonPrev"
                                    : "ButtonNext",
                           IA::eFlagHasLED),
                      makeControlId(ControlIdType::Switch, i), 0, true);
    addAssignment(make(IA::eFootswitch, "FootSwitch"), makeControlId(ControlIdType::Switch, 3), 0, true);
    addAssignment(make(IA::eWheel, "Jogwheel"), makeControlId(ControlIdType::Jogwheel, 0), 0, true);
    addAssignment(make(IA::eTouchStrip, "Touchstrip", IA::eFlagHasLED),
                  makeControlId(ControlIdType::Touch, 0), 0, true);
    addAssignment(make(IA::ePedal, "Pedal"), makeControlId(ControlIdType::Pedal, 0), 0, true);

    m_aPages.add("Page 1", true, 0);
    setMapName("Template 1");
}

// There is a single page collection, at set 0 and section 0. Other positions give null, so callers
// have to check the result.
const AssignmentMapCollBase* TestDeviceMap::getPages(unsigned set, unsigned section) const
{
    return set == 0 && section == 0 ? &m_aPages : nullptr;
}

AssignmentMapCollBase* TestDeviceMap::getPagesWritable(unsigned set, unsigned section)
{
    return set == 0 && section == 0 ? &m_aPages : nullptr;
}

// Sets other than 0 are ignored. The pages themselves are not touched; just the flag is kept.
void TestDeviceMap::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    if (set == 0)
        m_bPagesEnabled = enabled;
}

// Reads the children in document order and stops at the first one that fails. What was read up to
// then stays in the map, so after false the content may be partial.
bool TestDeviceMap::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // A template just made reads its pages into the pages it was made with, as the factory models do.
    if (isReadingNewMap())
        m_aPages.setPagesAside();
    else
        m_aPages.clear();
    // The reset comes before the loop, which then sets the properties that the XML holds.
    resetTemplateProperties();
    bool ok = true;
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        // Properties are tried first; a child taken here is not offered to the other readers.
        if (readTemplateProperty(child))
            continue;
        if (XMLUtil::isName(child.name(), getElementName().c_str()))
            ok = AssignmentMap::read(child, withLiveState);
        else if (XMLUtil::isName(child.name(), m_aPages.getElementName().c_str()))
            ok = m_aPages.read(child, withLiveState);
        else
        {
            bool refused = false;
            // The return value is not looked at: an element that nobody knows is skipped, and only
            // refused ends the reading.
            readOwnElement(child, withLiveState, refused);
            ok = !refused;
            if (refused)
                DETAIL::reportMapReadError(child, "element refused by the model");
        }
        if (!ok)
        {
            // Pages set aside for a new map are dropped on this exit as well as on the good one
            // below.
            m_aPages.dropPagesSetAside();
            return false;
        }
    }
    m_aPages.dropPagesSetAside();
    // A template always has a page to play.
    if (m_aPages.getPageCount() == 0)
        m_aPages.add("Page 1", true, 0);
    return true;
}

void TestDeviceMap::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    ControllerMap::writeContent(out, withLiveState);
    AssignmentMap::write(out, withLiveState);
    m_aPages.write(out, withLiveState);
    writeOwnElements(out, withLiveState);
}

// The result is empty of user content only: its constructor has already given it the built-in
// controls and "Page 1".
std::unique_ptr<ControllerMap> TestDeviceMap::createEmptyMap() const
{
    return std::make_unique<TestDeviceMap>();
}

// The plain test map has no elements of its own. With refused left false, readContent() passes
// over unknown children and goes on.
bool TestDeviceMap::readOwnElement(const pugi::xml_node&, bool, bool& refused)
{
    refused = false;
    return false;
}

void TestDeviceMap::writeOwnElements(XMLStreamWriter&, bool) const {}

} // namespace VX::HWL2::TESTING
