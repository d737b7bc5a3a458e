#pragma once

#include "vx/hwl2/ControllerMap.h"

#include <array>
#include <cstddef>

namespace VX::HWL2::Deckora::DETAIL
{

/// The template of the DJ controllers with a deck unit on each side and a mixer between them: three
/// device sections (0 left deck unit, 1 mixer, 2 right deck unit), one page set (number 0) that exists
/// once per section, and the mixer and effect units as global assignments. The model's map holds the
/// three section page sets by value and hands them to `buildFactoryTemplate`, which builds the pages.
class SectionedDJMap : public ControllerMap
{
public:
    static constexpr unsigned kSectionCount = 3;
    static constexpr unsigned kLeftSection = 0;
    static constexpr unsigned kMixerSection = 1;
    static constexpr unsigned kRightSection = 2;

    /// A factory page: its name and page type.
    struct tPageSpec
    {
        const char* szName;
        unsigned nType;
    };
    /// The factory pages of one section, the first made current.
    struct tSectionPages
    {
        const tPageSpec* pPages;
        std::size_t nCount;
    };

    /// Global assignments first, then the current page of section 0, then that of section 2.
    Assignment* getAssignmentByName(const std::string& name) const override;
    Assignment* getAssignmentByID(unsigned controlId) const override;
    /// The global assignments and the page sets of sections 0 and 2 (never the mixer's).
    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;

    unsigned getNumDeviceSections() const override { return kSectionCount; }
    unsigned getNumPageSets() const override { return 1; }
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    /// Does nothing: the models' answer is fixed.
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;

    /// Clears the section page sets, resets the properties, then reads properties, "controls" and the
    /// section page sets; other elements are skipped and nested failures are not passed on.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    /// Properties, "controls", then the section page sets in section order.
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;

protected:
    explicit SectionedDJMap(const char* typeName);
    ~SectionedDJMap() override;

    /// Builds the factory template with new buttons gate: takes the three section page sets, declares the
    /// properties 'MpSm', 'MpDs', 'MpRS', names it "Template 1", adds the global assignments and the pages.
    void buildFactoryTemplate(AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
                              AssignmentMapCollBase& right, void (*addGlobals)(AssignmentMap& map),
                              const std::array<tSectionPages, kSectionCount>& pages);
    /// Takes the three section page sets of a model that builds its factory pages itself.
    void setSectionPageSets(AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
                            AssignmentMapCollBase& right)
    {
        m_apSections = {&left, &mixer, &right};
    }

private:
    std::array<AssignmentMapCollBase*, kSectionCount> m_apSections{};
};

} // namespace VX::HWL2::Deckora::DETAIL
