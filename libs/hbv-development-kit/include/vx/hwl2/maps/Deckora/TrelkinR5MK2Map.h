#pragma once

#include "vx/hwl2/maps/Deckora/DeckDJMap.h"

#include <memory>
#include <string>

/// The R5 MK2's template and mapping engine: the R5's four decks on two sides with RGB hot-cue buttons,
/// output LEDs driven by assignments, four LED digits and two footswitch jacks, of which the device
/// property 'FSMd' chooses one; momentary shift (switches 35 and 27), deck buttons (53 and 13).
namespace VX::HWL2::Deckora::TrelkinR5MK2
{

inline constexpr char kTypeName[] = "DeckoraTrelkinR5MK2";
inline constexpr unsigned kLeftShiftSwitch = 35;
inline constexpr unsigned kLeftDeckSwitch = 53;
inline constexpr unsigned kRightShiftSwitch = 27;
inline constexpr unsigned kRightDeckSwitch = 13;
/// The two footswitch jacks and the assignment they drive ("Footswitch", switch 100).
inline constexpr unsigned kFootswitchInputA = 3;
inline constexpr unsigned kFootswitchInputB = 4;
inline constexpr unsigned kFootswitchSwitch = 100;

/// A page built from `pageArg`, which is also its page type (its "hint"): the low byte is the variant
/// (0-3 "Deck A/C - Basic/Shift" with section bits 0, 4-7 "Deck B/D - Basic/Shift" with section bits 2;
/// bits 8 and 9). Any other combination gives a page without assignments.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// An R5 MK2 template: four deck pages per side, an "Empty" mixer page, shift momentary and decks off.
class Map : public DETAIL::DeckDJMap
{
public:
    Map();
    ~Map() override;

    std::unique_ptr<ControllerMap> createEmptyMap() const override;
    bool getAssignmentDisplayName(std::string& name) const override;

protected:
    void onDeckPagesRead() override;

private:
    AssignmentMapColl<Page> m_aLeftPages{"pagesLeft"};
    AssignmentMapColl<Page> m_aMixerPages{"pagesMixer"};
    AssignmentMapColl<Page> m_aRightPages{"pagesRight"};
};

class MapHandler : public DETAIL::DeckModelMapHandler<Map>
{
public:
    MapHandler(ControllerBase* controller, unsigned deviceID);

    /// Digits, shift and deck LEDs, level meters and output LEDs, button LEDs (hot cues in colour) and
    /// fixed dark LEDs; sent only when one changed.
    void updateController(const tUpdateData& data) override;
    /// Navigation first; then the footswitch jack chosen by 'FSMd' drives "Footswitch" and the other is
    /// swallowed (both when the property cannot be read).
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;

    /// Each returns whether an LED changed.
    bool setShiftModeLEDLevels(ControllerMap* map);
    bool setLEDChainLevels(ControllerMap* map);
    bool setButtonLEDLevels(ControllerMap* map);

protected:
    ~MapHandler() override;
};

namespace DETAIL
{

/// The colour children of the eight hot-cue buttons.
class AddMissingRGBAssignments : public Deckora::DETAIL::HotCueColourChildren
{
public:
    explicit AddMissingRGBAssignments(AssignmentMap& storage);
};

} // namespace DETAIL

} // namespace VX::HWL2::Deckora::TrelkinR5MK2
