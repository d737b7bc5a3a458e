#pragma once

#include "vx/hwl2/AssignmentEnums.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"

#include <cstddef>
#include <string>

namespace pugi
{
class xml_node;
}

/// What the templates of the Grovelle MK1 and MK2 share: sound pages ("pages", page set 0) for the
/// screen buttons and knobs, pad-group pages ("groups", page set 1) for the pads, and the switch
/// ("handleGroupControls") that hands the group buttons back to plain MIDI.
namespace VX::HWL2::Grovelle::DETAIL
{

/// A factory control sending control changes: name, assignment type, control id and number.
struct tControlRow
{
    const char* szName;
    IAssignment::eType eType;
    ControlIdType eIdType;
    unsigned nIndex;
    unsigned char nNumber;
};

/// Adds the row's assignment (MIDI defaults otherwise) to `page` and returns it.
Assignment* addControlChange(AssignmentMap& page, const tControlRow& row);

/// The pads of pad group `index`: for pad b = 0..15 a note trigger ("Pad<b+1>", behaviour gate) and a
/// polyphonic-aftertouch pressure ("Pressure<b+1>") on note 12 x (index mod 8) + 12 + b. Pad b sits at
/// pad index 12 - 4 x (b div 4) + (b mod 4): "Pad1" is index 12 and "Pad13" index 0. The triggers are
/// returned by pad index for the models that add LED children.
void addPadGroupPads(AssignmentMap& page, unsigned index, Assignment* (&triggers)[16]);

/// A pad page of the models with RGB pads: the family's pads, each trigger with hue, saturation and
/// brightness LED children (pad index j on LEDs first + 3j .. first + 3j + 2, colours 2 and 1 at first),
/// and the page's colour, a colour index (9 at first) that its group button shows. The page element
/// carries it as "color-index"; older files carry "color", a colour of legacy palette 4.
class ColourPadGroup : public AssignmentMap
{
public:
    ~ColourPadGroup() override;

    unsigned getColorIndex() const { return m_nColorIndex; }
    void setColorIndex(unsigned index) { m_nColorIndex = index; }

    /// The first of "color" (a legacy colour, 0 when unknown) and "color-index" decides the colour.
    bool readSpecific(const pugi::xml_node& node, bool withLiveState) override;
    void writeSpecific(XMLStreamWriter& out, bool withLiveState) const override;

protected:
    ColourPadGroup(unsigned index, unsigned firstLED);

private:
    unsigned m_nColorIndex = 9;
};

/// A control name and the name a model shows for it.
struct tDisplayName
{
    const char* szName;
    const char* szShown;
};

/// Replaces `name` by its entry's shown name and returns true when `names` has it; false otherwise.
template <std::size_t N>
bool renameForDisplay(std::string& name, const tDisplayName (&names)[N])
{
    for (const tDisplayName& entry : names)
        if (name == entry.szName)
        {
            name = entry.szShown;
            return true;
        }
    return false;
}

/// Page set 0 is always on; page set 1 is on unless the template hands the group buttons to plain MIDI.
bool pageSetEnabled(unsigned set, bool handleGroupControls);

/// A template with the two page sets of the family. Pads (and their pressure) are looked up on the
/// current pad page only; switches, knobs and encoders in the global assignments, then on the current sound
/// page.
template <class TSound, class TPad>
class GroupPagesMap : public ControllerMap
{
public:
    ~GroupPagesMap() override;

    Assignment* getAssignmentByName(const std::string& name) const override;
    Assignment* getAssignmentByID(unsigned controlId) const override;
    unsigned getNumPageSets() const override { return 2; }
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    bool getPagesOfTypeEnabled(unsigned set) const override;
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;
    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;
    /// Clears both page sets and the switch, resets the properties, then reads properties, "controls",
    /// "pages", "groups" and "handleGroupControls" in document order. Never refuses.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    /// "handleGroupControls" (when set), the properties, "controls", "pages", "groups".
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;

    bool getHandleGroupControls() const { return m_bHandleGroupControls; }
    AssignmentMapColl<TSound>& getSoundPages() { return m_aPages; }
    AssignmentMapColl<TPad>& getPadGroups() { return m_aGroups; }
    const AssignmentMapColl<TPad>& getPadGroups() const { return m_aGroups; }
    /// Pad page `index`, or null.
    TPad* getPadGroup(unsigned long index) const
    {
        return static_cast<TPad*>(m_aGroups.getPageAtIndex(index));
    }
    TPad* getCurrentPadGroup() const { return static_cast<TPad*>(m_aGroups.getCurrentPage()); }

protected:
    explicit GroupPagesMap(const char* typeName);
    /// "Page 1", "Page 2", "Pad Page A" .. "Pad Page H", the first of each set current.
    void addFactoryPages();

    // Destroyed in reverse order: the pad groups before the sound pages, both before the template part.
    AssignmentMapColl<TSound> m_aPages;
    AssignmentMapColl<TPad> m_aGroups;
    bool m_bHandleGroupControls = false;
};

} // namespace VX::HWL2::Grovelle::DETAIL
