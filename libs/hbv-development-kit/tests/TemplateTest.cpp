/*
 * Exercises the base template class through two small maps: one with nothing of its own, for the
 * property defaults, and a test device with pages and assignments. The property tests write values
 * through setters or XML snippets and read them back by four-character id. The page tests share a
 * fixture whose map is built anew for each test, so page order and selection never carry over.
 * Within one test the steps do build on each other, as later expectations use the values, pages
 * and selection left by earlier lines.
 */
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace TemplateTests
{

namespace
{

using namespace VX::HWL2;
using VX::GP::makeFourCC;
using VX::HWL2::TESTING::TestDeviceMap;

// A template without pages or properties of its own.
class BareMap : public ControllerMap
{
public:
    BareMap() : ControllerMap("Bare") {}
    // Accepts any content without reading it, which is enough to make the class concrete.
    bool readContent(const pugi::xml_node&, bool) override { return true; }
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<BareMap>(); }
};

pugi::xml_node parse(pugi::xml_document& doc, const char* xml)
{
    // Loading replaces whatever the document held, so a node returned by an earlier call is
    // invalid after the next one. The document must also outlive the returned node.
    EXPECT_TRUE(doc.load_string(xml, 0x377)) << xml;
    return doc.document_element();
}

TEST(TemplatePropertiesTest, NewTemplateSupportsWrapModeAndPortOnly)
{
    BareMap map;
    // Walks the whole property table, so an id added there must be unsupported on a bare template
    // or be named in this condition.
    for (const MapProperty::tInfo& info : MapProperty::s_aPropertyTable)
        EXPECT_EQ(map.queryTemplatePropertySupport(info.nId, false),
                  info.nId == kMapPropWrapMode || info.nId == kMapPropMidiPort)
            << VX::GP::fourCCToString(info.nId);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropWrapMode, 0), 0u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropMidiPort, 0), 1u);

    // Once set, an id counts as supported and keeps its raw 32 bits. 1.5f has sign 0, exponent 127
    // and the top mantissa bit set, which gives 0x3FC00000 when read as an integer.
    map.setTemplateFloatProperty(makeFourCC("Abcd"), 1.5f, 0);
    EXPECT_TRUE(map.queryTemplatePropertySupport(makeFourCC("Abcd"), true));
    EXPECT_EQ(map.getTemplateFloatProperty(makeFourCC("Abcd"), 0), 1.5f);
    EXPECT_EQ(map.getTemplateIntegerProperty(makeFourCC("Abcd"), 0), 0x3FC00000u); // the float's bits
    EXPECT_EQ(map.getTemplateIntegerProperty(makeFourCC("Nope"), 0), 0u);
    // The 7 is a sentinel: a failed look-up must leave the caller's value untouched, whereas the
    // integer getter answers 0 for the same id.
    MapProperty missing = MapProperty::makeInteger(makeFourCC("Nope"), 7, 0);
    EXPECT_FALSE(map.getTemplateProperty(missing));
    EXPECT_EQ(missing.m_nValue, 7u);
}

TEST(TemplatePropertiesTest, PropertyElementsAndAttributes)
{
    TestDeviceMap map;
    pugi::xml_document doc;
    // An element without text switches the property on, so the stored value is 1.
    EXPECT_TRUE(map.readTemplateProperty(parse(doc, "<wrapmode/>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropWrapMode, 0), 1u);
    EXPECT_TRUE(map.readTemplateProperty(parse(doc, "<shiftmode>4</shiftmode>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropShiftMode, 0), 4u);
    // Supported by no template here: consumed, nothing stored.
    EXPECT_TRUE(map.readTemplateProperty(parse(doc, "<footswitchContinuous>1</footswitchContinuous>")));
    EXPECT_FALSE(map.queryTemplatePropertySupport(kMapPropFootswitchContinuous, false));
    // Element names are case-sensitive. A false result means the element was not taken as a
    // property, unlike the unsupported one above, which is still consumed.
    EXPECT_FALSE(map.readTemplateProperty(parse(doc, "<WrapMode>1</WrapMode>")));
    // A velocity curve beyond the curves takes the default.
    EXPECT_TRUE(map.readTemplateProperty(parse(doc, "<velocitycurve>6</velocitycurve>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 6u);
    EXPECT_TRUE(map.readTemplateProperty(parse(doc, "<velocitycurve>70</velocitycurve>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 3u);

    EXPECT_TRUE(map.readTemplatePropertyAttributes(parse(doc, "<midi-map port='external'/>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropMidiPort, 0), 2u);
    // The attribute value is case-sensitive too: "External" is not recognised and gives port 1,
    // replacing the 2 stored just before. The call still reports true because the attribute is
    // present.
    EXPECT_TRUE(map.readTemplatePropertyAttributes(parse(doc, "<midi-map port='External'/>")));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropMidiPort, 0), 1u);
    EXPECT_FALSE(map.readTemplatePropertyAttributes(parse(doc, "<midi-map/>")));

    map.setTemplateIntegerProperty(kMapPropMidiPort, 2, 0);
    map.setTemplateIntegerProperty(kMapPropVelocityCurve, 5, 0);
    // A reset is selective: the port keeps its 2, the velocity curve goes from 5 back to 3, and
    // wrap mode drops from the 1 read at the start of this test to 0.
    map.resetTemplateProperties();
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropMidiPort, 0), 2u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 3u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropWrapMode, 0), 0u);
}

TEST(TemplatePropertiesTest, DevicePropertyMapHoldsEightyIds)
{
    const auto& map = DeviceProperty::s_mapPropertiesToTypes;
    EXPECT_EQ(map.size(), 80u);
    EXPECT_EQ(map.at(makeFourCC("PadS")), 2u);
    EXPECT_EQ(map.at(makeFourCC("FS  ")), 1u);
    // These two ids differ only in the case of one letter. Their iterators would be equal if both
    // were missing, so the check also proves that at least one is present.
    EXPECT_NE(map.find(makeFourCC("DkRB")), map.find(makeFourCC("DkrB")));
    std::size_t floats = 0;
    for (const auto& entry : map)
        floats += entry.second == 2 ? 1 : 0;
    EXPECT_EQ(floats, 10u);
}

class TemplatePagesTest : public ::testing::Test
{
protected:
    TestDeviceMap m_aMap;

    void addPages(unsigned total)
    {
        // Tops the set up to the total instead of adding that many pages. Names follow the
        // position at the time of adding, so after a deletion a name can occur twice.
        for (unsigned i = m_aMap.getPageSet().getPageCount(); i < total; ++i)
            m_aMap.addPage(0, 0, "Page " + std::to_string(i + 1), false);
    }
    std::string currentName() const { return m_aMap.getCurrentPage(0, 0)->getPageName(); }
};

TEST_F(TemplatePagesTest, DeleteKeepsTheLastPageAndSelectsANeighbour)
{
    // With a single page left, the deletion is refused and the count stays 1.
    m_aMap.deletePage(0, 0);
    EXPECT_EQ(m_aMap.getPageSet().getPageCount(), 1u);

    addPages(3);
    m_aMap.deletePage(0, 0); // the first page is current
    EXPECT_EQ(m_aMap.getPageSet().getPageCount(), 2u);
    EXPECT_EQ(currentName(), "Page 2");

    // Two pages remain, so this adds one. Deleting the last page, index 2, has no successor to
    // select, so the selection falls back to index 1.
    addPages(3);
    m_aMap.selectPage(0, 0, 2);
    m_aMap.deletePage(0, 0);
    EXPECT_EQ(m_aMap.getCurrentPageIndex(0, 0), 1u);
}

TEST_F(TemplatePagesTest, SelectMoveAndMissingSets)
{
    addPages(3);
    // With three pages the valid indexes are 0 to 2, so selecting 3 leaves the selection at 0.
    m_aMap.selectPage(0, 0, 3);
    EXPECT_EQ(m_aMap.getCurrentPageIndex(0, 0), 0u);
    // Moving index 0 to 2 turns Page 1, 2, 3 into Page 2, 3, 1. The selection follows the moved
    // page and not its old position.
    m_aMap.movePage(0, 0, 0, 2);
    EXPECT_EQ(m_aMap.getPageSet().getPageAtIndex(2)->getPageName(), "Page 1");
    EXPECT_EQ(m_aMap.getCurrentPageIndex(0, 0), 2u);
    m_aMap.movePage(0, 0, 0, 3); // beyond the list: nothing
    EXPECT_EQ(m_aMap.getPageSet().getPageAtIndex(0)->getPageName(), "Page 2");

    // A page set that does not exist reports the largest 32-bit value as its index and a null
    // page, and adding a page to it is ignored.
    EXPECT_EQ(m_aMap.getCurrentPageIndex(1, 0), 4294967295ul);
    EXPECT_EQ(m_aMap.getCurrentPage(0, 1), nullptr);
    m_aMap.addPage(5, 0, "x", true);
    EXPECT_EQ(m_aMap.getPageSet().getPageCount(), 3u);
}

TEST_F(TemplatePagesTest, CurrentPagesOfAllSets)
{
    EXPECT_TRUE(m_aMap.getCurrentPagesOfAllSets(0).empty());
    const auto pages = m_aMap.getCurrentPagesOfAllSets(2);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages.at(0), m_aMap.getCurrentPage(0, 0));
    m_aMap.setPagesOfTypeEnabled(0, false);
    EXPECT_TRUE(m_aMap.getCurrentPagesOfAllSets(2).empty());
}

TEST_F(TemplatePagesTest, LookupSearchesTheGlobalPageThenTheCurrentPages)
{
    addPages(2);
    Assignment* global = m_aMap.getAssignmentByName("ButtonShift");
    ASSERT_NE(global, nullptr);
    Assignment* onFirst = m_aMap.getAssignmentByName("Knob1");
    EXPECT_EQ(onFirst, m_aMap.getPageSet().getPageAtIndex(0)->getAssignmentByName("Knob1"));
    // Both pages have a Knob1, so selecting the other page makes the same name resolve to a
    // different object.
    m_aMap.selectPage(0, 0, 1);
    EXPECT_EQ(m_aMap.getAssignmentByName("Knob1"),
              m_aMap.getPageSet().getPageAtIndex(1)->getAssignmentByName("Knob1"));
    EXPECT_EQ(m_aMap.getAssignmentByID(0x50000002),
              m_aMap.getPageSet().getPageAtIndex(1)->getAssignmentByName("Pad3"));
    EXPECT_EQ(m_aMap.getAssignmentByName("Nothing"), nullptr);
    // The same id is found in section 0 but not in section 1, so the section argument limits the
    // search.
    EXPECT_TRUE(m_aMap.findAssignmentInCurrentDeviceSection(0x50000002, 0));
    EXPECT_FALSE(m_aMap.findAssignmentInCurrentDeviceSection(0x50000002, 1));
}

} // namespace

} // namespace TemplateTests
