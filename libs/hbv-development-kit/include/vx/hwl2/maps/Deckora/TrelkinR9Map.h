#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/maps/Deckora/SectionedDJMap.h"
#include "vx/hwl2/maps/FactoryAssignment.h"

#include <memory>

namespace VX::HWL2::Deckora::TrelkinR9
{

/// A page built from its page type: bits 0-7 the page kind (0..3 the left unit's decks A and C, Basic and
/// Shift; 4..7 the right unit's B and D), bits 8-10 the section (0 for kinds 0..3, 2 for kinds 4..7; any
/// other combination gives no assignments). The type is kept and written as the page's "hint".
class Page : public AssignmentMap
{
public:
    /// `rgb` gives the pads' colour LEDs (the model's LED table unless a test passes another).
    explicit Page(unsigned pageType, Maps::RGBLookup rgb = nullptr);
    ~Page() override;
};

/// The factory template: FX units and mixer as global assignments, four pages per deck unit, one empty
/// mixer page. The device index does not change it.
class Map : public DETAIL::SectionedDJMap
{
public:
    static constexpr char kTypeName[] = "DeckoraTrelkinR9";

    explicit Map(unsigned char deviceIndex = 0);
    ~Map() override;

    bool getPagesOfTypeEnabled(unsigned) const override { return false; }
    /// Removes one type prefix ("Btn", "Knb", ...) and, from what is left when it has at least 6
    /// characters, one section suffix ("Left", "Mixer", "Right"); true when the name changed.
    bool getAssignmentDisplayName(std::string& name) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override;

private:
    AssignmentMapColl<Page> m_aLeftPages{"pageSet1Section1"};
    AssignmentMapColl<Page> m_aMixerPages{"pageSet1Section2"};
    AssignmentMapColl<Page> m_aRightPages{"pageSet1Section3"};
};

} // namespace VX::HWL2::Deckora::TrelkinR9
