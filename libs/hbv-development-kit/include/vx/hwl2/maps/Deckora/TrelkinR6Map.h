#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/maps/Deckora/SectionedDJMap.h"

#include <memory>

namespace VX::HWL2::Deckora::TrelkinR6
{

/// A page built from its page type: bits 0-7 the MIDI channel (above 15: 15), bits 8-15 the section
/// whose deck controls it gets (0 left, 2 right, any other none), bits 16-31 the first MIDI number. The
/// type is kept and written as the page's "hint".
class Page : public AssignmentMap
{
public:
    /// The right unit's page type with channel 0 and first number 0.
    static constexpr unsigned kRightUnitPageType = 0x200;

    explicit Page(unsigned pageType);
    ~Page() override;
};

/// The right deck unit's page set: a page without a page type (added by the user, or read without
/// "hint") is a right-unit page, since the left unit's controls never reach this section.
class RightPageSet : public AssignmentMapColl<Page>
{
public:
    RightPageSet() : AssignmentMapColl<Page>("pageSet1Section3") {}
    AssignmentMap* createNewItem(unsigned hint) override
    {
        return new Page(hint == 0 ? Page::kRightUnitPageType : hint);
    }
};

/// The factory template: FX units and mixer as global assignments, four pages per deck unit, one empty
/// mixer page. The device index does not change it.
class Map : public DETAIL::SectionedDJMap
{
public:
    static constexpr char kTypeName[] = "DeckoraTrelkinR6";

    explicit Map(unsigned char deviceIndex = 0);
    ~Map() override;

    bool getPagesOfTypeEnabled(unsigned set) const override { return set == 0; }
    std::unique_ptr<ControllerMap> createEmptyMap() const override;

private:
    AssignmentMapColl<Page> m_aLeftPages{"pageSet1Section1"};
    AssignmentMapColl<Page> m_aMixerPages{"pageSet1Section2"};
    RightPageSet m_aRightPages;
};

} // namespace VX::HWL2::Deckora::TrelkinR6
