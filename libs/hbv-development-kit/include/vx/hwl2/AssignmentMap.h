#pragma once

#include "vx/gp/Strings.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/FlatPointerTable.h"
#include "vx/hwl2/MidiEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;

namespace DETAIL
{
class AssignmentStore;
}

/// Records used while device maps build their pages.
struct IMapStructures
{
    /// The default colours of a colour control's LED children.
    struct DefaultColorInfo
    {
        std::uint32_t nOnColorIndex = 2;
        std::uint32_t nOffColorIndex = 1;
        bool bHSB = false; ///< driven as hue, saturation and brightness; otherwise as one colour index
    };

    /// The LEDs of the hue, saturation and brightness children; the colour-index child uses the first.
    struct RGBLedIds
    {
        std::uint32_t aIds[3] = {0, 0, 0};
    };

    virtual ~IMapStructures() = default;
};

/// A visitor that repairs or completes the assignments of loaded templates.
class AssignmentModifier
{
public:
    virtual ~AssignmentModifier() = default;
    virtual void modifyAssignment(Assignment* assignment) const = 0;
};

/// The assignments of one page, owned by it, reachable by control name, by control id and by device
/// section. Walks over all assignments go by ascending control name (byte order), which is the order of
/// written files ("Pad10" before "Pad2"). The name and id of a stored assignment are its keys and must not
/// change (no `setControlIndex`, no `Assignment::read` with `adoptTypeAndID`); its section changes only
/// through `associateAssignmentsWithDeviceSection`.
class IMapAssignmentStorage : public IMapStructures
{
public:
    IMapAssignmentStorage();
    ~IMapAssignmentStorage() override;
    IMapAssignmentStorage(const IMapAssignmentStorage&) = delete;
    IMapAssignmentStorage& operator=(const IMapAssignmentStorage&) = delete;

    /// Whether an assignment of device section `section` has the control id.
    virtual bool findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const;
    /// Moves every assignment of the page into device section `section`.
    virtual void associateAssignmentsWithDeviceSection(unsigned section);
    virtual Assignment* getAssignmentByName(const std::string& name) const;
    virtual Assignment* getAssignmentByID(unsigned controlId) const;
    /// Takes over the live state of pedals and absolute knobs (without value LEDs) of the same name from
    /// `other`, so that a control that keeps its position does not jump when the page changes.
    virtual void copyValuesFrom(const IMapAssignmentStorage* other);

    /// Takes ownership of `a` with the control id, device section (0xFFFFFFFF is stored as 0) and enabled
    /// flag. When the control name or id is already on the page the new assignment is destroyed and the
    /// page keeps the old one. False only for a null assignment.
    bool addAssignment(Assignment* a, unsigned controlId, unsigned section, bool enabled);
    /// Creates the LED children of a colour control: "H", "S" and "B" (channels 0, 1, 2) with the HSB
    /// flag, otherwise one "IDX" child on the parent's channel; each child's control id is
    /// 0xF0000000 + its LED index.
    void addRGBChildAssignments(Assignment* parent, const DefaultColorInfo& colours, const RGBLedIds& leds,
                                unsigned legacyPaletteType);

    std::size_t getAssignmentCount() const;
    /// Calls `fn` with every assignment in ascending control-name order.
    void forEachAssignment(const std::function<void(Assignment&)>& fn) const;

private:
    /// Stores `a` (owned from now on); false when the name or id was present and `a` was destroyed.
    bool insertAssignment(Assignment* a);
    std::unique_ptr<DETAIL::AssignmentStore> m_pStore;
    /// The stored assignments by control id, beside the store's index by name: every control event looks
    /// its assignment up on the global page and on the current pages, and an id already here refuses a new
    /// assignment. Ids never change and assignments are never taken out, so it only grows.
    DETAIL::FlatPointerTable<Assignment> m_aById;
};

/// A page: a named set of assignments, one per control. Device maps derive a page class whose
/// constructor creates and registers the assignments of every control; reading a file only updates
/// them, it never adds any.
class AssignmentMap : public IMapAssignmentStorage
{
public:
    using EventList = std::vector<MIDI::Event>;

    AssignmentMap(const char* elementName, unsigned hint);

    /// Reads a page element: clears the page name, checks the element name, takes "name", then updates
    /// the assignment named by each child's "id". False when the element is not this page's or an
    /// assignment refuses its element (the assignments read before keep their new values).
    virtual bool read(const pugi::xml_node& node, bool withLiveState);
    /// Writes the page element with its assignments in control-name order.
    virtual void write(XMLStreamWriter& out, bool withLiveState) const;
    /// The same appended to `parent`.
    void write(pugi::xml_node& parent, bool withLiveState) const;
    /// Hooks for page classes that keep data of their own in the page element.
    virtual bool readSpecific(const pugi::xml_node& node, bool withLiveState);
    /// Attributes of the page element, written before its assignments.
    virtual void writeSpecific(XMLStreamWriter& out, bool withLiveState) const;
    /// Writes one assignment of the page; a model may write one of them differently.
    virtual void writeAssignment(XMLStreamWriter& out, const Assignment& assignment,
                                 bool withLiveState) const;
    /// Offers MIDI from the host (`echo` false) or the handler's own echo to every enabled assignment;
    /// true when one changed.
    virtual bool onMIDIEvents(const EventList& events, bool echo);
    /// Collects the messages that release held notes and controls.
    virtual void onFocusLost(EventList& out) const;
    /// Sets the MIDI channel of every assignment (above 15: 15).
    virtual void setMIDIChannelForAll(unsigned char channel);
    virtual void changeAssignments(const AssignmentModifier& modifier);

    const std::string& getElementName() const { return m_strElementName.str(); }
    const std::string& getPageName() const { return m_strPageName; }
    void setPageName(const std::string& name) { m_strPageName = name; }
    unsigned getHint() const { return m_nHint; }

private:
    VX::GP::StringASCII m_strElementName;
    std::string m_strPageName;
    unsigned m_nHint = 0;
};

} // namespace VX::HWL2
