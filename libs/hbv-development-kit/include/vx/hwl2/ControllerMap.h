#pragma once

#include "vx/gp/Strings.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/MCUDisplay.h"
#include "vx/hwl2/MapProperty.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
class xml_document;
} // namespace pugi

namespace VX::GP
{
class FileName;
}

namespace VX::HWL2
{

class XMLStreamWriter;

namespace DETAIL
{
class MidiListenerIndex;
}

/// A template: one complete mapping of a controller. It is its own global page (element "controls"),
/// owns the model's page sets (through the derived map class), holds the template properties, the
/// controller type name it belongs to and the user's name for it.
///
/// Each hardware model derives a map class that creates its page sets and pages, answers `getPages` for
/// a page-set index and device section, reads its part of the template element (`readContent`) and
/// makes empty templates of its own kind (`createEmptyMap`, used to read files without touching the
/// template until the file has been read completely). A template has no lock of its own: the map
/// handler's reader-writer lock guards it.
class ControllerMap : public AssignmentMap, public IMapTemplatePropertiesSupport
{
public:
    /// Unsigned value of "no such page set".
    static constexpr unsigned long kNoPageIndex = 0xFFFFFFFFul;
    /// pugixml parse flags of template documents: processing instructions, comments, CDATA, escapes,
    /// end-of-line normalisation, attribute whitespace conversion, declaration and document type.
    static constexpr unsigned kParseFlags = 0x377;

    /// The global page "controls", supporting 'MpWm' (0) and 'MpMp' (1), no name.
    explicit ControllerMap(const char* typeName);
    ~ControllerMap() override;

    // --- assignment lookup: the global page first, then the current page of each set (section 0) ---

    bool findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const override;
    Assignment* getAssignmentByName(const std::string& name) const override;
    Assignment* getAssignmentByID(unsigned controlId) const override;

    // --- template properties (stored by the template) ---

    void setTemplateProperty(const MapProperty& property) override;
    bool getTemplateProperty(MapProperty& property) const override;
    bool queryTemplatePropertySupport(unsigned id, bool lock) const override;
    /// The template property 'MpMp' (the port its MIDI goes out on) when held, else `fallback`: every
    /// control event asks, so it is kept beside the properties instead of looked up among them.
    std::uint32_t getMidiPortProperty(std::uint32_t fallback) const
    {
        return m_bHasMidiPort ? m_nMidiPort : fallback;
    }

    // --- pages (the model supplies the page sets) ---

    virtual unsigned getNumDeviceSections() const;
    virtual unsigned getNumPageSets() const;
    virtual AssignmentMap* getCurrentPage(unsigned set, unsigned section);
    virtual const AssignmentMap* getCurrentPage(unsigned set, unsigned section) const;
    virtual const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const;
    virtual AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section);
    /// 0xFFFFFFFF for a set the model lacks; else the current page's position (0 when none).
    virtual unsigned long getCurrentPageIndex(unsigned set, unsigned section) const;
    /// Page-set index to current page, for sets whose pages are enabled; later sections overwrite.
    virtual std::map<unsigned, const AssignmentMap*> getCurrentPagesOfAllSets(unsigned numSections) const;
    virtual bool getPagesOfTypeEnabled(unsigned set) const;
    virtual void setPagesOfTypeEnabled(unsigned set, bool enabled);
    virtual void addPage(unsigned set, unsigned section, const std::string& name, bool select);
    /// Deletes the current page unless it is the set's last; the page before it becomes current (after
    /// it, when the first was deleted).
    virtual void deletePage(unsigned set, unsigned section);
    virtual void selectPage(unsigned set, unsigned section, unsigned long index);
    virtual void movePage(unsigned set, unsigned section, unsigned long from, unsigned long to);
    /// The model's hook for a display name; false by default.
    virtual bool getAssignmentDisplayName(std::string& name) const;
    /// Host SysEx: Mackie Control display text goes into the display buffer. False when the message is
    /// not for this emulation; per-model maps may handle SysEx of their own instead.
    virtual bool onSysExEvent(const MIDI::SysEx& message);

    // --- content and files ---

    /// The model's part of the template element: clear the page sets, reset the properties, then read the
    /// children (properties, "controls", page sets, own elements). False when an element is refused.
    virtual bool readContent(const pugi::xml_node& node, bool withLiveState) = 0;
    /// The children of the template element: the base writes the property elements (the property
    /// attributes are written with the element's start, by `writeMap`).
    virtual void writeContent(XMLStreamWriter& out, bool withLiveState) const;
    /// A new template of the same model, as its constructor makes it (same type name, page sets and
    /// properties); the caller owns it.
    virtual std::unique_ptr<ControllerMap> createEmptyMap() const = 0;

    /// Reads a template file. The file is read into an empty template of the same model first; only
    /// when that succeeds is this template updated, so a refused file leaves it as it was. `error`, when
    /// given, receives the reason of a failure and names the element that was refused.
    bool read(const VX::GP::FileName& file, std::string* error = nullptr);
    /// The same for a template document already loaded (with the parse flags 0x377): checks its root
    /// element and version, then reads its first child as above.
    bool readDocument(const pugi::xml_document& doc, std::string* error = nullptr);
    /// Loads a template file and checks its root element and version; false when it is no template file.
    static bool readDocHeader(const VX::GP::FileName& file, pugi::xml_document& doc);
    /// Reads a "midi-map" element of this template's type into this template (in place).
    bool readMap(const pugi::xml_node& node, bool withLiveState);
    /// The same into a template its model has just made, unchanged since: the pages it was made with are
    /// taken for the pages read where they match, rather than built again (`isReadingNewMap`).
    bool readNewMap(const pugi::xml_node& node, bool withLiveState);
    /// True while `readNewMap` reads this template.
    bool isReadingNewMap() const { return m_bReadingNewMap; }
    /// Checks that `node` is a "midi-map" element with a "type" and returns the type.
    static bool readMapHeader(const pugi::xml_node& node, std::string& typeName);
    /// Writes the template to a file (through a temporary file in the same folder that replaces the old
    /// file only when it was written completely); false when it could not be written. `indented` true
    /// (what the programs pass) indents by two spaces per level; false writes the same without indentation.
    bool write(const VX::GP::FileName& file, bool indented = true) const;
    /// Appends this template's "midi-map" element.
    /// Writes the template element; `name`, when given, is written as the template's name.
    void writeMap(XMLStreamWriter& out, bool withLiveState, const char* name = nullptr) const;
    /// The same appended to `parent`.
    void writeMap(pugi::xml_node& parent, bool withLiveState) const;

    // --- name and type ---

    /// The host's Mackie Control display text; guarded by the map handler's lock like the template.
    const MCUDisplay& getMCUDisplay() const { return m_aMCUDisplay; }

    const std::string& getTypeName() const { return m_strTypeName.str(); }
    const std::string& getMapName() const { return m_strMapName; }
    void setMapName(const std::string& name) { m_strMapName = name; }

    /// Offers MIDI to the global assignments and to every page of `pageSets` (pages not on show keep the
    /// host's state for when they are selected) through the template's index of listeners: only the
    /// assignments that listen to a message's status, channel and number get it. The echo of the
    /// handler's own output (`echo`) reaches the global page and the current pages at once, the other
    /// pages at the next `applyPendingEchoes`. True when a global assignment or one of a set's current
    /// page changed. Under the template's lock, like the template.
    bool offerMIDIEventsToPages(const EventList& events, bool echo,
                                std::initializer_list<AssignmentMapCollBase*> pageSets);
    /// Whether a page not on show has not taken an echo yet.
    bool hasPendingEchoes() const;
    /// Gives the pages not on show the echoes they have not taken, as they would have taken them when
    /// sent; to run before anything but control events looks at the template. Under the write lock.
    void applyPendingEchoes();
    /// How many offers went through the index; a caller that sees the count move by one around its own
    /// `onMIDIEvents` knows that `getLastOfferChanges` holds what that call changed.
    std::uint64_t getMIDIOfferCount() const { return m_nMidiOffers; }
    /// The global assignments and those of a current page that the last offer changed.
    const std::vector<const Assignment*>& getLastOfferChanges() const;

    /// The page element is the global page; the hidden AssignmentMap overloads stay reachable.
    using AssignmentMap::read;
    using AssignmentMap::write;

private:
    std::set<MapProperty> m_collProperties;
    VX::GP::StringASCII m_strTypeName;
    std::string m_strMapName;
    MCUDisplay m_aMCUDisplay;
    std::unique_ptr<DETAIL::MidiListenerIndex> m_pMidiListeners;
    std::uint64_t m_nMidiOffers = 0;
    /// The value of 'MpMp' in `m_collProperties`, when held.
    std::uint32_t m_nMidiPort = 0;
    bool m_bHasMidiPort = false;
    bool m_bReadingNewMap = false;
};

} // namespace VX::HWL2
