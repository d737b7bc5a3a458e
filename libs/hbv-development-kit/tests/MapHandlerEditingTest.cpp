/*
 * Checks how a handler edits its lists of templates and pages: selecting, stepping, adding,
 * duplicating, moving, renaming, deleting, and writing to and reading from XML. A test builds
 * named templates or pages, drops what the setup recorded, performs an edit, and compares the
 * resulting names, the current index, the update causes and the notifications. The take calls hand
 * over what was recorded and empty it, so a later check sees just what happened since the previous
 * one. Live control values are followed too: switching or adding a page or template keeps them
 * exactly, while the XML path is checked to within one 7-bit step.
 */
#include "ConfigTestSupport.h"
#include "EditTestHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace MapHandlerEditingTests
{

using VX::HWL2::MapProperty;
using VX::HWL2::TESTING::FakeController;
using namespace VX::HWL2::Testing;

namespace
{

using tCauses = std::vector<std::pair<unsigned, unsigned>>;

/// Live values written into elements are carried as 7-bit MIDI values.
constexpr float kMidiStep = 1.0f / 127.0f;

/// Moves a control to a value, as a hardware event would.
void setLive(VX::HWL2::Assignment* assignment, float value)
{
    // A fatal assertion leaves this helper but not the test that called it, so a null control is
    // reported and the test goes on.
    ASSERT_NE(assignment, nullptr);
    VX::HWL2::Assignment::EventList out;
    // The events produced by the change are dropped; the tests need just the new value.
    assignment->setValue(value, out);
}

// Reduces updates to pairs of cause and argument that can be compared in one go. In the
// expectations below, cause 1 comes with edits of the template list, 2 with a change to the
// current template, 3 with edits of the page list and 4 with a change to the current page.
tCauses causesOf(const std::vector<EditTestHandler::tUpdateData>& updates)
{
    tCauses causes;
    for (const auto& u : updates)
        causes.emplace_back(static_cast<unsigned>(u.m_eCause), u.m_nArgument);
    return causes;
}

/// A handler with templates "T0".."T<n-1>", the first current, and nothing recorded yet.
class TemplateEditTest : public ConfigFolderTest
{
protected:
    // The handler starts with one template, which is renamed, so the loop begins at 1. The others
    // are added without being selected, which leaves index 0 current.
    void makeTemplates(unsigned count)
    {
        m_aHandler.setTemplateName(0, "T0");
        for (unsigned i = 1; i < count; ++i)
            m_aHandler.addTemplate("T" + std::to_string(i), false);
        forget();
    }
    // Call this after setup steps that go through the handler, or their updates and notifications
    // turn up in the next expectation.
    void forget()
    {
        m_aHandler.takeUpdates();
        m_aHandler.takeTemplateNotifications();
        m_aHandler.takePageNotifications();
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (unsigned long i = 0; i < m_aHandler.getTemplateCount(); ++i)
        {
            // A fresh string per round matters, because a failed getTemplateName leaves its
            // argument alone and an earlier name would be listed twice.
            std::string name;
            m_aHandler.getTemplateName(i, name);
            result.push_back(name);
        }
        return result;
    }
    // Writes to the templates directly, which records no update. It covers the templates present
    // at the time of the call, so it belongs after makeTemplates.
    void setWrapMode(unsigned mode)
    {
        for (unsigned long i = 0; i < m_aHandler.getTemplateCount(); ++i)
            m_aHandler.getTemplate(i).setTemplateIntegerProperty(VX::HWL2::kMapPropWrapMode, mode, 0);
    }

    // Declared before the handler, which is given its address: members are destroyed in reverse
    // order, so the controller outlives the handler.
    FakeController m_aController;
    EditTestHandler m_aHandler{&m_aController};
};

} // namespace

TEST_F(TemplateEditTest, NextTemplateStopsAtTheLastWhenWrapModeIsSet)
{
    makeTemplates(3);
    setWrapMode(1);
    m_aHandler.selectTemplate(2, true);
    forget();
    // Index 2 is the last of three, so the step is dropped without an update or a notification.
    // The step back from index 0 below behaves the same way.
    m_aHandler.selectNextTemplate(true);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 2u);
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_TRUE(m_aHandler.takeTemplateNotifications().empty());

    m_aHandler.selectTemplate(0, true);
    forget();
    m_aHandler.selectPreviousTemplate(true);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 0u);
    EXPECT_TRUE(m_aHandler.takeTemplateNotifications().empty());
}

TEST_F(TemplateEditTest, TemplateStepsWrapWhenWrapModeIsZero)
{
    makeTemplates(3);
    setWrapMode(0);
    // The index goes from 0 back to 2, forward to 0 again, and then to 1.
    m_aHandler.selectPreviousTemplate(true);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 2u);
    m_aHandler.selectNextTemplate(false);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 0u);
    m_aHandler.selectNextTemplate(true);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 1u);
    // The flag in a notification is the argument given to the step, so the order true, false, true
    // mirrors the three calls.
    EXPECT_EQ(m_aHandler.takeTemplateNotifications(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{2, 0}, {2, 0}, {2, 0}}));
    // Every switch renews the host MIDI subscription.
    EXPECT_GE(m_aController.getMidiSubscriptions().size(), 3u);
}

TEST_F(TemplateEditTest, SelectingTheCurrentTemplateDoesNothing)
{
    makeTemplates(2);
    // Index 0 is already current and index 5 is past the two templates; both calls are ignored.
    m_aHandler.selectTemplate(0, true);
    m_aHandler.selectTemplate(5, true);
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_TRUE(m_aHandler.takeTemplateNotifications().empty());
}

TEST_F(TemplateEditTest, SwitchingTemplatesHandsOverTheLivePageValues)
{
    makeTemplates(2);
    VX::HWL2::Assignment* knob = m_aHandler.getTemplate(0).getCurrentPage(0, 0)->getAssignmentByName("Knob1");
    ASSERT_NE(knob, nullptr);
    setLive(knob, 0.75f);
    m_aHandler.selectTemplate(1, false);
    const VX::HWL2::Assignment* next =
        m_aHandler.getTemplate(1).getCurrentPage(0, 0)->getAssignmentByName("Knob1");
    ASSERT_NE(next, nullptr);
    // Compared as an equal float on purpose: rounded to 7 bits, 0.75 would become 95/127, about
    // 0.748, and fail.
    EXPECT_FLOAT_EQ(next->getValue(), 0.75f);
}

// One deletion: how many templates exist, which is current, which is deleted, then the names left
// and the name of the current one.
struct DeleteCase
{
    unsigned m_nCount;
    unsigned m_nCurrent;
    unsigned m_nDelete;
    std::vector<std::string> m_vecNames;
    std::string m_strCurrent;
};

// GoogleTest finds this overload by argument type and uses it to show the case in test output.
void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << "delete " << c.m_nDelete << " of " << c.m_nCount << " (current " << c.m_nCurrent << ")";
}

class TemplateDeleteTest : public TemplateEditTest, public testing::WithParamInterface<DeleteCase>
{
};

TEST_P(TemplateDeleteTest, DeleteKeepsAtLeastOneAndPicksTheNeighbour)
{
    const DeleteCase& c = GetParam();
    makeTemplates(c.m_nCount);
    m_aHandler.selectTemplate(c.m_nCurrent, false);
    forget();
    m_aHandler.deleteTemplate(c.m_nDelete);
    EXPECT_EQ(names(), c.m_vecNames);
    std::string current;
    m_aHandler.getTemplateName(m_aHandler.getCurrentTemplateIndex(), current);
    EXPECT_EQ(current, c.m_strCurrent);
    // One list update and one notification with false are expected in all cases, also when the
    // deletion changes which template is current.
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{1, 0}}));
    EXPECT_EQ(m_aHandler.takeTemplateNotifications(), std::vector<bool>{false});
}

// A single template stays, though the update and notification still come. Deleting the current
// first one makes its successor "T1" current, while deleting current index 3 of five falls back to
// "T2" before it. Deleting index 0 while index 2 is current keeps "T2" current, now at index 1.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateDeleteTest,
                         testing::Values(DeleteCase{1, 0, 0, {"T0"}, "T0"},
                                         DeleteCase{3, 0, 0, {"T1", "T2"}, "T1"},
                                         DeleteCase{5, 3, 3, {"T0", "T1", "T2", "T4"}, "T2"},
                                         DeleteCase{3, 2, 0, {"T1", "T2"}, "T2"}));

TEST_F(TemplateEditTest, DeleteBeyondTheListDoesNothing)
{
    makeTemplates(2);
    // With two templates, index 2 is the first one out of range.
    m_aHandler.deleteTemplate(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"T0", "T1"}));
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_TRUE(m_aHandler.takeTemplateNotifications().empty());
}

TEST_F(TemplateEditTest, AddAppendsAndOptionallySelects)
{
    makeTemplates(1);
    m_aHandler.addTemplate("quiet", false);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 0u);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{1, 0}}));
    m_aHandler.addTemplate("selected", true);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 2u);
    // Adding with selection sends the list cause first and then the cause for the current
    // template. Without selection the second one is absent.
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{1, 0}, {2, 0}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"T0", "quiet", "selected"}));
    // Both notifications carry false, whether or not the new template was selected.
    EXPECT_EQ(m_aHandler.takeTemplateNotifications(), (std::vector<bool>{false, false}));
}

TEST_F(TemplateEditTest, DuplicateCopiesContentAndLiveValuesUnderANewName)
{
    makeTemplates(2);
    m_aHandler.getTemplate(1).setTemplateIntegerProperty(VX::HWL2::kMapPropVelocityCurve, 5, 0);
    // The value goes onto the first page before a second one is added, which is why the copy is
    // checked at page index 0 and not through its current page.
    setLive(m_aHandler.getTemplate(1).getCurrentPage(0, 0)->getAssignmentByName("Knob2"), 0.25f);
    m_aHandler.getTemplate(1).addPage(0, 0, "Second", true);

    // The source is index 1 and the copy is inserted at index 1, which pushes "T1" to index 2. The
    // copy becomes current.
    m_aHandler.duplicateTemplateAtIndex(1, 1, "copy", true, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"T0", "copy", "T1"}));
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 1u);
    auto& copy = m_aHandler.getTemplate(1);
    EXPECT_EQ(copy.getTemplateIntegerProperty(VX::HWL2::kMapPropVelocityCurve, 0), 5u);
    EXPECT_EQ(copy.getPageSet().getPageCount(), 2u);
    EXPECT_NEAR(copy.getPageSet().getPageAtIndex(0)->getAssignmentByName("Knob2")->getValue(), 0.25f,
                kMidiStep);
    EXPECT_TRUE(m_aHandler.takeTemplateNotifications().empty()); // notify false

    // A target of 99 is past the end, so the copy is appended. It is not selected, and the current
    // index stays 1.
    m_aHandler.duplicateTemplateAtIndex(0, 99, "appended", false, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"T0", "copy", "T1", "appended"}));
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 1u);
    EXPECT_EQ(m_aHandler.takeTemplateNotifications(), std::vector<bool>{false});
}

TEST_F(TemplateEditTest, MoveKeepsTheCurrentTemplate)
{
    makeTemplates(4);
    m_aHandler.selectTemplate(1, false);
    forget();
    // Taking "T1" out and putting it back at index 3 gives T0, T2, T3, T1. The current index
    // follows the template from 1 to 3.
    m_aHandler.moveTemplate(1, 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"T0", "T2", "T3", "T1"}));
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 3u);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{1, 0}}));
    // Moving to the same place and moving to index 4 of a four-item list are both ignored, so the
    // single notification below belongs to the first move.
    m_aHandler.moveTemplate(2, 2);
    m_aHandler.moveTemplate(0, 4);
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_EQ(m_aHandler.takeTemplateNotifications(), std::vector<bool>{false});
}

TEST_F(TemplateEditTest, RenameSendsTheCauseOfWhatChanged)
{
    makeTemplates(2);
    m_aHandler.setTemplateName(0, "current");
    m_aHandler.setTemplateName(1, "other");
    m_aHandler.setTemplateName(2, "nothing");
    // Renaming the current template sends cause 2 and renaming another sends cause 1. Index 2 does
    // not exist and sends nothing.
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{2, 0}, {1, 0}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"current", "other"}));

    m_aHandler.setTemplateName(1, "");
    std::string name = "unchanged";
    // On failure the caller's string is left as it was.
    EXPECT_FALSE(m_aHandler.getTemplateName(1, name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_FALSE(m_aHandler.getTemplateName(7, name));
}

TEST_F(TemplateEditTest, SaveAsWritesTheFileNameAsTemplateName)
{
    makeTemplates(1);
    const std::string path = m_aTemp.file("My Drums.mws");
    ASSERT_TRUE(m_aHandler.saveMapAtIndexAs(0, fileNameOf(path)));
    std::string name;
    ASSERT_TRUE(m_aHandler.getTemplateName(0, name));
    // The file takes its template name from the file name without the extension, while the
    // template in memory keeps its own name.
    EXPECT_EQ(name, "T0");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    EXPECT_STREQ(doc.document_element().child("midi-map").attribute("name").value(), "My Drums");

    // And it reads back into the current template as a template file.
    m_aHandler.setTemplateName(0, "before");
    // Loading replaces the name along with the content, so "before" gives way to the name stored
    // in the file.
    EXPECT_TRUE(m_aHandler.loadIntoCurrentMap(fileNameOf(path)));
    ASSERT_TRUE(m_aHandler.getTemplateName(0, name));
    EXPECT_EQ(name, "My Drums");
}

TEST_F(TemplateEditTest, TemplateElementsWriteAndReadWithLiveState)
{
    makeTemplates(2);
    setLive(m_aHandler.getTemplate(1).getCurrentPage(0, 0)->getAssignmentByName("Knob3"), 0.5f);
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("parent");
    m_aHandler.writeTemplate(parent, 1);

    ASSERT_TRUE(m_aHandler.readTemplate(parent.first_child(), 7)); // appended and selected
    EXPECT_EQ(m_aHandler.getTemplateCount(), 3u);
    EXPECT_EQ(m_aHandler.getCurrentTemplateIndex(), 2u);
    // The template read back keeps the name it was written with, so two templates are now called
    // "T1".
    EXPECT_EQ(names().back(), "T1");
    // 0.5 lies between two 7-bit values, 63/127 (about 0.496) and 64/127 (about 0.504). Either is
    // within the tolerance of 1/127.
    EXPECT_NEAR(m_aHandler.getTemplate(2).getCurrentPage(0, 0)->getAssignmentByName("Knob3")->getValue(),
                0.5f, kMidiStep);

    pugi::xml_document wrong;
    pugi::xml_node other = wrong.append_child("midi-map");
    // The type names a different device, and the element is refused for that.
    other.append_attribute("type").set_value("OtherDevice");
    EXPECT_FALSE(m_aHandler.readTemplate(other, 0));
}

// --- pages ---

class PageEditTest : public TemplateEditTest
{
protected:
    // Needs at least one name, since the first is read unchecked. The template already has one
    // page, which is renamed; the rest are added without selection, so page 0 stays current.
    void makePages(std::vector<std::string> names)
    {
        makeTemplates(1);
        m_aHandler.setPageName(0, 0, names[0]);
        for (std::size_t i = 1; i < names.size(); ++i)
            m_aHandler.addPage(0, names[i], false);
        forget();
    }
    std::vector<std::string> pageNames()
    {
        std::vector<std::string> names;
        m_aHandler.getAllPageNames(0, names);
        return names;
    }
};

TEST_F(PageEditTest, AllPageNamesIncludeEmptyOnesAndGiveTheCurrentIndex)
{
    makePages({"", "named", ""});
    m_aHandler.selectPage(0, 2, false);
    std::vector<std::string> names{"stale"};
    // The return value is the current page's index, and the list is replaced, which removes
    // "stale".
    EXPECT_EQ(m_aHandler.getAllPageNames(0, names), 2u);
    EXPECT_EQ(names, (std::vector<std::string>{"", "named", ""}));
    // A first argument of 5 matches nothing: the result is 0 and the list is emptied, so 0 alone
    // does not prove that a first page exists.
    EXPECT_EQ(m_aHandler.getAllPageNames(5, names), 0u);
    EXPECT_TRUE(names.empty());
}

TEST_F(PageEditTest, AddSelectsOnRequestAndHandsOverValues)
{
    makePages({"P0"});
    setLive(m_aHandler.getTemplate(0).getCurrentPage(0, 0)->getAssignmentByName("Knob1"), 0.5f);
    m_aHandler.addPage(0, "P1", true);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 1u);
    EXPECT_FLOAT_EQ(m_aHandler.getTemplate(0).getCurrentPage(0, 0)->getAssignmentByName("Knob1")->getValue(),
                    0.5f);
    m_aHandler.addPage(0, "P2", false);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 1u);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"P0", "P1", "P2"}));
    // Both calls send the page list cause and then the current page cause, even the second one,
    // which selects nothing. Adding a template differs here.
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{3, 0}, {4, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(m_aHandler.takePageNotifications(),
              (std::vector<std::pair<unsigned, bool>>{{0, false}, {0, false}}));
}

TEST_F(PageEditTest, DeleteCurrentKeepsTheLastPage)
{
    makePages({"P0", "P1", "P2"});
    m_aHandler.selectPage(0, 1, false);
    forget();
    // Deleting index 1 makes the page before it current. The next call deletes "P0", which has
    // none before it, and leaves "P2".
    m_aHandler.deleteCurrentPage(0);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"P0", "P2"}));
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 0u);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{3, 0}, {4, 0}}));
    m_aHandler.deleteCurrentPage(0);
    forget();
    // The last page cannot be deleted; the call ends without an update or a notification.
    m_aHandler.deleteCurrentPage(0);
    EXPECT_EQ(pageNames(), std::vector<std::string>{"P2"});
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_TRUE(m_aHandler.takePageNotifications().empty());
}

TEST_F(PageEditTest, MoveAndRename)
{
    makePages({"P0", "P1", "P2"});
    m_aHandler.movePage(0, 0, 2);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"P1", "P2", "P0"}));
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 2u); // the current page moved with it
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{3, 0}}));

    // Unlike moveTemplate, a move to the same position still sends an update and a notification.
    // Only the target past the end, index 3 of three pages, is ignored.
    m_aHandler.movePage(0, 2, 2);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{3, 0}}));
    m_aHandler.movePage(0, 0, 3);
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_EQ(m_aHandler.takePageNotifications().size(), 2u);

    // "P0" is current at index 2 after the move, so this rename sends cause 4 and the one at index
    // 0 sends cause 3.
    m_aHandler.setPageName(0, 2, "current");
    m_aHandler.setPageName(0, 0, "other");
    m_aHandler.setPageName(0, 3, "nothing");
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"other", "P2", "current"}));
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{4, 0}, {3, 0}}));
}

TEST_F(PageEditTest, PageStepsWrapOrStop)
{
    makePages({"P0", "P1", "P2"});
    setWrapMode(0);
    m_aHandler.selectPreviousPage(0, true);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 2u);
    m_aHandler.selectNextPage(0, true);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 0u);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{4, 0}, {4, 0}}));

    setWrapMode(1);
    // The updates were already taken above, but the notifications of the two wrapping steps are
    // still waiting and would spoil the next check.
    forget();
    m_aHandler.selectPreviousPage(0, true);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 0u);
    EXPECT_TRUE(m_aHandler.takePageNotifications().empty());
    // Three steps from index 0 reach 1, then 2, and then stop, so two notifications are expected.
    m_aHandler.selectNextPage(0, true);
    m_aHandler.selectNextPage(0, true);
    m_aHandler.selectNextPage(0, true);
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 2u);
    EXPECT_EQ(m_aHandler.takePageNotifications().size(), 2u);
}

TEST_F(PageEditTest, SelectPageIgnoresTheCurrentAndOutOfRangeIndexes)
{
    makePages({"P0", "P1"});
    // Page 0 is already current and index 2 is past the two pages, so neither call leaves a trace.
    m_aHandler.selectPage(0, 0, true);
    m_aHandler.selectPage(0, 2, true);
    EXPECT_TRUE(m_aHandler.takeUpdates().empty());
    EXPECT_TRUE(m_aHandler.takePageNotifications().empty());
    m_aHandler.selectPage(0, 1, true);
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{4, 0}}));
    EXPECT_EQ(m_aHandler.takePageNotifications(), (std::vector<std::pair<unsigned, bool>>{{0, true}}));
}

TEST_F(PageEditTest, CopyAndPasteAPage)
{
    makePages({"P0", "P1", "P2"});
    setLive(m_aHandler.getTemplate(0).getCurrentPage(0, 0)->getAssignmentByName("Knob4"), 0.125f);
    pugi::xml_document clipboard;
    pugi::xml_node node = clipboard.append_child("clipboard");
    m_aHandler.writeCurrentPage(0, node);
    ASSERT_TRUE(node.first_child());

    // Pastes the copied page at index 1 and makes it current. It keeps its name, so "P0" appears
    // twice.
    m_aHandler.addPageAtIndex(0, node, 1);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"P0", "P0", "P1", "P2"}));
    EXPECT_EQ(m_aHandler.getSelectedPageIndex(0), 1u);
    EXPECT_NEAR(m_aHandler.getTemplate(0).getCurrentPage(0, 0)->getAssignmentByName("Knob4")->getValue(),
                0.125f, kMidiStep);
    // Pasting sends just the page list cause although the current page changes, whereas addPage
    // sends cause 4 as well.
    EXPECT_EQ(causesOf(m_aHandler.takeUpdates()), (tCauses{{3, 0}}));
    EXPECT_EQ(m_aHandler.takePageNotifications(), (std::vector<std::pair<unsigned, bool>>{{0, false}}));

    // A page element read into an existing page, and written out again.
    m_aHandler.setPageName(0, 3, "renamed");
    pugi::xml_document out;
    pugi::xml_node parent = out.append_child("out");
    m_aHandler.writePage(parent, 0, 3);
    EXPECT_STREQ(parent.first_child().attribute("name").value(), "renamed");
    EXPECT_TRUE(m_aHandler.readPage(node.first_child(), 0, 0xFFFFFFFFu));
    // Index 9 is past the four pages, so the read is refused.
    EXPECT_FALSE(m_aHandler.readPage(node.first_child(), 0, 9));
}

TEST_F(PageEditTest, PageNameOfAnAssignmentOnTheCurrentPage)
{
    makePages({"P0", "Drums"});
    m_aHandler.selectPage(0, 1, false);
    // The outputs start with values that differ from the expected ones, which proves that the call
    // fills in all three.
    std::string page = "kept";
    unsigned set = 9, index = 9;
    ASSERT_TRUE(m_aHandler.getCurrentPageNameForAssignment("Pad3", page, set, index));
    EXPECT_EQ(page, "Drums");
    EXPECT_EQ(set, 0u);
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(m_aHandler.getCurrentPageNameForAssignment("NoSuchControl", page, set, index));
}

} // namespace MapHandlerEditingTests
