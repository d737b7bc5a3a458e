#pragma once

#include "vx/hwl2/maps/Deckora/DeckDJMap.h"

#include <memory>
#include <string>

/// The R3 MK2's template and mapping engine: the R3's three sections with a "Basic" and a "Shift" page
/// per deck, momentary shift (switches 19 and 3), deck buttons (25 and 24) and RGB hot-cue buttons.
namespace VX::HWL2::Deckora::TrelkinR3MK2
{

inline constexpr char kTypeName[] = "DeckoraTrelkinR3MK2";
inline constexpr unsigned kLeftShiftSwitch = 19;
inline constexpr unsigned kLeftDeckSwitch = 25;
inline constexpr unsigned kRightShiftSwitch = 3;
inline constexpr unsigned kRightDeckSwitch = 24;

/// A page built from `pageArg`, which is also its page type (written as its "hint"): bits 8 and 9 the
/// section (0 left deck, 2 right deck, others empty), the low byte the variant (0 basic, 1 shift: numbers
/// + 30, others empty). The hot-cue buttons get their colour children; everything is in the section.
class Page : public AssignmentMap
{
public:
    explicit Page(unsigned pageArg);
    ~Page() override;
};

/// An R3 MK2 template: "Basic" (current) and "Shift" per deck, an "Empty" mixer page, shift momentary.
/// The hot-cue buttons of pages read from a file get the colour children they lack.
class Map : public DETAIL::DeckDJMap
{
public:
    explicit Map(unsigned char unused = 0);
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

    /// Shift LEDs lit, level meters, button LEDs (hot cues in colour) and three dark LEDs; the LEDs are
    /// sent when one changed.
    void updateController(const tUpdateData& data) override;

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

} // namespace VX::HWL2::Deckora::TrelkinR3MK2
