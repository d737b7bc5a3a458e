#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"
#include "vx/hwl2/maps/Deckora/SectionedDJMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// What the Deckora deck controllers without a display (R3, R3 MK2, R5, R5 MK2) share: a template of
/// three device sections whose mixer page set is never searched, read or written; the deck page sets of
/// the R3 and R5, whose pages keep the hint they were built for; the factory recipes of their tables;
/// and the hot-cue colour children and colour LEDs of the MK2 models.
namespace VX::HWL2::Deckora::DETAIL
{

constexpr ControlId jogwheelId(unsigned index)
{
    return makeControlId(ControlIdType::Jogwheel, index);
}

/// How a factory entry of the deck models is made (then number, channel and flags).
enum class eDeckKind : std::uint8_t
{
    Knob,       ///< absolute knob, fader or LED output
    Button,     ///< the new-button behaviour in force while the page is built
    GateButton, ///< gate, set explicitly
    Wheel,      ///< endless dial with the wheel defaults
    CompWheel,  ///< endless dial sending relative values ("comp")
    JogWheel,   ///< "comp" in tick mode
    Footswitch, ///< a footswitch with the button recipe (gate)
};

/// A factory assignment of a deck model, ready to be added to a page.
Assignment* makeDeckAssignment(eDeckKind kind, const std::string& name, unsigned number, unsigned channel,
                               unsigned flags);

/// A global assignment of a deck model's factory table.
struct tDeckGlobal
{
    const char* szName;
    eDeckKind eKind;
    unsigned char nNumber;
    unsigned char nChannel;
    ControlId nId;
    unsigned char nSection;
    unsigned char nFlags;
};

/// Adds the entries, in table order.
void addDeckGlobals(AssignmentMap& map, const tDeckGlobal* entries, std::size_t count);

/// Changes the type of an assignment keeping the settings it had (behaviour, MIDI, flags, children).
void changeTypeKeepingSettings(Assignment& assignment, IAssignment::eType type);

/// Shortens an MK2 control name for display by its first fitting prefix ("ButtonCue1A" is "Cue1A");
/// false when none fits.
bool shortenMK2ControlName(std::string& name);

/// A page of the R3 and R5 deck sets. Its hint (bits 8 and 9 the deck, bit 0 the variant) chooses the
/// controls when it is built; the page keeps it and is written with it, so a page comes back from its
/// file with the controls it had. The page type is always 0.
class DeckPage : public AssignmentMap
{
public:
    unsigned getDeckHint() const { return m_nDeckHint; }

protected:
    explicit DeckPage(unsigned hint) : AssignmentMap("page", 0), m_nDeckHint(hint) {}

private:
    unsigned m_nDeckHint;
};

/// Reads a deck set element: optional "wrapmode" (skipped) and "current_index", then the pages, each
/// built for the last "hint" seen (0 before any). False for a foreign element, an element that ends after
/// "wrapmode", "current_index" or a "hint", or a page that refuses its element; pages read before stay.
bool readDeckPageSet(AssignmentMapCollBase& pages, const pugi::xml_node& node, bool withLiveState);
/// Writes "current_index", then for every page its own hint and its element.
void writeDeckPageSet(const AssignmentMapCollBase& pages, XMLStreamWriter& out, bool withLiveState);

/// The deck page set of the R3 and R5: pages of `TPage`, built by `TPage(hint)`, written with their hints.
template <class TPage>
class DeckPageCollection : public AssignmentMapColl<TPage>
{
public:
    using AssignmentMapColl<TPage>::AssignmentMapColl;

    bool read(const pugi::xml_node& node, bool withLiveState) override
    {
        return readDeckPageSet(*this, node, withLiveState);
    }
    using AssignmentMapCollBase::write;
    void write(XMLStreamWriter& out, bool withLiveState) const override
    {
        writeDeckPageSet(*this, out, withLiveState);
    }
    /// Appends a page without assignments named "empty".
    AssignmentMap* addEmptyPage(bool makeCurrent)
    {
        return this->addPage(TPage::createEmpty(), "empty", makeCurrent);
    }
};

/// A deck model's template: global assignments, the three section sets of the derived class. Only the
/// left and right sets are read and written; reading empties them first and always succeeds.
class DeckDJMap : public SectionedDJMap
{
public:
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;

protected:
    /// The sets are members of the derived class: only their addresses are taken here.
    DeckDJMap(const char* typeName, AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
              AssignmentMapCollBase& right);
    ~DeckDJMap() override;

    /// Runs after every read, on the deck pages read (also when a set stopped early).
    virtual void onDeckPagesRead() {}

    AssignmentMapCollBase& m_rLeftPages;
    AssignmentMapCollBase& m_rRightPages;
};

/// A hot-cue button and the first of the three LEDs of its RGB LED (hue, saturation, brightness children).
struct tHotCueLEDs
{
    const char* szButton;
    std::uint32_t nFirstLED;
};

/// Gives a hot-cue button of the model's table that has no children yet its hue, saturation and
/// brightness children on the page that holds it (colour on 2, off 1, legacy palette type 1). Other
/// assignments, and buttons with children, stay as they are.
class HotCueColourChildren : public AssignmentModifier
{
public:
    HotCueColourChildren(AssignmentMap& storage, const tHotCueLEDs* table, std::size_t count)
        : m_rStorage(storage), m_pTable(table), m_nCount(count)
    {
    }
    void modifyAssignment(Assignment* assignment) const override;
    /// Applies the modifier to the table's buttons of the storage.
    void applyToHotCues() const;

private:
    AssignmentMap& m_rStorage;
    const tHotCueLEDs* m_pTable;
    std::size_t m_nCount;
};

/// Gives the hot cues of every page of a set the colour children they lack.
void addHotCueChildren(AssignmentMapCollBase& pages, const tHotCueLEDs* table, std::size_t count);

/// The map handler of the deck models: three device sections.
class DeckMapHandler : public DJMapHandler
{
public:
    unsigned getNumDeviceSections() const override { return SectionedDJMap::kSectionCount; }

protected:
    using DJMapHandler::DJMapHandler;
    /// Registers the shift ('MpSm') and deck ('MpDs') buttons of the left (0) and right (2) sections.
    void registerDeckButtons(unsigned leftShift, unsigned leftDeck, unsigned rightShift, unsigned rightDeck);
};

/// The handler of a deck model whose templates are `TMap()`.
template <class TMap>
class DeckModelMapHandler : public DeckMapHandler
{
public:
    ControllerMap* createNewItem() override { return new TMap(); }

protected:
    DeckModelMapHandler(const char* typeName, ControllerBase* controller)
        : DeckMapHandler(typeName, new TMap(), controller)
    {
    }
};

} // namespace VX::HWL2::Deckora::DETAIL
