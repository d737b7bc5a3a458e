// The Brannik's factory template: its globals, its page and the touch assignments that start disabled.
#include "vx/hubvane/maps/BrannikMap.h"

#include "vx/hwl2/Assignment.h"

#include <gtest/gtest.h>

#include <string>

namespace BrannikMapTests
{

namespace
{

using VX::HWL2::ControlIdType;
using VX::HWL2::makeControlId;

// Builds a fresh template map and checks its factory state: the counts, the names, and which
// assignments of the single page start enabled. The same map object then resolves two switch ids,
// so lookup is tested on untouched factory contents.
TEST(BrannikMapTest, ANewTemplateHasThirteenGlobalsAndOnePageOfTwentyFour)
{
    VX::HWL2::BRANNIK::Map map;
    EXPECT_EQ(map.getAssignmentCount(), 13u);
    // A fatal check, because the page at index 0 is fetched next and dereferenced for the rest of
    // the test.
    ASSERT_EQ(map.getPageSet().getPageCount(), 1u);
    const VX::HWL2::AssignmentMap* page = map.getPageSet().getPageAtIndex(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getAssignmentCount(), 24u);
    EXPECT_EQ(page->getPageName(), "Page 1");
    EXPECT_EQ(map.getMapName(), "Template 1");
    for (unsigned k = 1; k <= 8; ++k)
    {
        // Names count from 1, so the loop runs from 1 to 8. The trace adds k to a failure message,
        // which would otherwise not tell which pair failed.
        SCOPED_TRACE(k);
        const VX::HWL2::Assignment* touch = page->getAssignmentByName("Touch" + std::to_string(k));
        ASSERT_NE(touch, nullptr);
        EXPECT_FALSE(touch->isEnabled());
        const VX::HWL2::Assignment* knob = page->getAssignmentByName("Knob" + std::to_string(k));
        ASSERT_NE(knob, nullptr);
        EXPECT_TRUE(knob->isEnabled());
    }
    // The globals answer first, then the current page.
    const VX::HWL2::Assignment* control = map.getAssignmentByID(makeControlId(ControlIdType::Switch, 2));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getControlID(), "Control");
    const VX::HWL2::Assignment* button5 = map.getAssignmentByID(makeControlId(ControlIdType::Switch, 20));
    ASSERT_NE(button5, nullptr);
    EXPECT_EQ(button5->getControlID(), "Button5");
}

} // namespace

} // namespace BrannikMapTests
