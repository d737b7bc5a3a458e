#pragma once

#include "vx/hwl2/maps/Deckora/DeckDJMap.h"

#include <memory>
#include <string>

/// The R5's template and mapping engine: four decks (A and C on the left, B and D on the right) with a
/// basic and a shift page each, momentary shift (switches 1 and 57), deck buttons (8 and 48), four mixer
/// strips, two effect units, a master section and a footswitch as global assignments.
namespace VX::HWL2::Deckora::TrelkinR5
{

inline constexpr char kTypeName[] = "DeckoraTrelkinR5";
inline constexpr unsigned kLeftShiftSwitch = 1;
inline constexpr unsigned kLeftDeckSwitch = 8;
inline constexpr unsigned kRightShiftSwitch = 57;
inline constexpr unsigned kRightDeckSwitch = 48;

/// A deck page built for its hint: bits 8 and 9 the deck (0 A, 1 B, 2 C, 3 D), bit 0 the variant (1 shift:
/// numbers + 30); or an empty page.
class Page : public DETAIL::DeckPage
{
public:
    explicit Page(unsigned hint);
    ~Page() override;

    static Page* createEmpty();
    /// Adds the 25 deck controls of the deck and variant.
    void fillDeckPage(unsigned deck, unsigned shift);

private:
    struct tEmpty
    {
    };
    explicit Page(tEmpty);
};

using PageCollection = DETAIL::DeckPageCollection<Page>;

/// An R5 template: four deck pages per side, one "empty" mixer page, shift momentary and decks off.
/// "FootSw" is a footswitch in memory from the first read on and always a "button" element in files.
class Map : public DETAIL::DeckDJMap
{
public:
    Map();
    ~Map() override;

    std::unique_ptr<ControllerMap> createEmptyMap() const override;
    /// "JogMode_AC" and "JogMode_BD" are shown as "Load_AC" and "Load_BD".
    bool getAssignmentDisplayName(std::string& name) const override;
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeAssignment(XMLStreamWriter& out, const Assignment& assignment,
                         bool withLiveState) const override;

    void fillSharedMixerAssignments();
    /// Strips 0 to 3 (decks A to D).
    void fillMixerAssignments(unsigned strip);
    /// Effect unit 0 or 1.
    void fillFXAssignments(unsigned unit);

private:
    PageCollection m_aLeftPages{"pagesLeft"};
    PageCollection m_aMixerPages{"pagesMixer"};
    PageCollection m_aRightPages{"pagesRight"};
};

class MapHandler : public DETAIL::DeckModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// Level meters, button LEDs, the shift and deck LEDs, fixed lit and dark LEDs; always sent.
    void updateController(const tUpdateData& data) override;

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::Deckora::TrelkinR5
