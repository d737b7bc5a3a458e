/*
 * Checks how a model keeps its list of templates and the pages of a set: order, current index,
 * generated names, and the signals that changes emit. The template fixture starts from A, B, C
 * with A current, while the page tests build fresh models that begin with one page in set 0. A
 * recorder is connected after any preparation, so it holds only what the steps under test emit.
 * Templates travel through files in a temporary folder, and pages travel between models through
 * the clipboard of a headless backend.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace ModelTemplateTests
{
namespace
{

using VX::Model;
using VX::GP::FileName;
using VX::GP::Testing::TempFolder;
using VX::TESTING::TestModel;

/// Counts the template and page signals of a model.
struct tModelSignals
{
    explicit tModelSignals(Model& model)
    {
        // The slots capture `this`, so the recorder has to stay where it was made. Of the two page
        // list signals only the set is kept; their flag is dropped.
        model.sigTemplateListChanged.connect([this]() { ++m_nTemplateLists; });
        model.sigTemplateChanged.connect([this](bool hw) { m_vecTemplateChanges.push_back(hw); });
        model.sigPageChanged.connect([this](unsigned set) { m_vecPageChanges.push_back(set); });
        model.sigPageListChanged.connect([this](unsigned set, bool) { m_vecPageLists.push_back(set); });
        model.sigPagesChanged.connect([this](unsigned set, bool) { m_vecPagesChanged.push_back(set); });
    }

    int m_nTemplateLists = 0;
    // Holds the flag of each emission, so comparing with {false} checks both that there was one
    // signal and what it carried.
    std::vector<bool> m_vecTemplateChanges;
    // Entries are set indices, not page indices: selecting page 1 of set 0 records 0.
    std::vector<unsigned> m_vecPageChanges;
    std::vector<unsigned> m_vecPageLists;
    std::vector<unsigned> m_vecPagesChanged;
};

std::vector<std::string> templateNames(const Model& model)
{
    std::vector<std::string> names;
    for (unsigned long i = 0; i < model.getNumTemplates(); ++i)
        names.push_back(model.getTemplateName(i));
    return names;
}

FileName fileNameOf(const std::string& posix)
{
    return FileName(FileName::POSIX2HFSPath(posix));
}

/// Templates A, B, C with A current.
class ModelTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new model already has one template, so the first is renamed and only two are added.
        // Adding makes the new template current, which is why A is selected again afterwards.
        m_aModel.setTemplateName(0, "A");
        m_aModel.addTemplate("B");
        m_aModel.addTemplate("C");
        m_aModel.selectTemplate(0);
        ASSERT_EQ(templateNames(m_aModel), (std::vector<std::string>{"A", "B", "C"}));
        ASSERT_EQ(m_aModel.getCurrentTemplateIndex(), 0u);
    }

    // Owns the model that the reference below is bound to, so it has to be declared first.
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    TestModel& m_aModel = *m_pOwnedModel;
};

} // namespace

TEST_F(ModelTemplates, AddAppendsTheCurrentTemplate)
{
    tModelSignals signals(m_aModel);
    m_aModel.addTemplate("D");
    EXPECT_EQ(templateNames(m_aModel), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 3u);
    // The list signal reports the longer list, the change signal that D became current.
    EXPECT_EQ(signals.m_nTemplateLists, 1);
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});
}

TEST_F(ModelTemplates, DuplicatesGoAfterTheHighestRowInOrder)
{
    tModelSignals signals(m_aModel);
    // The rows are given out of order on purpose. The copies follow the list order, not the order
    // of the selection, and start after the highest selected row: rows 2 and 0 give "A copy" at 3
    // and "C copy" at 4. Two copies still make one list signal.
    m_aModel.duplicateTemplateSelection({2, 0});
    EXPECT_EQ(templateNames(m_aModel), (std::vector<std::string>{"A", "B", "C", "A copy", "C copy"}));
    EXPECT_EQ(signals.m_nTemplateLists, 1);
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});
}

TEST_F(ModelTemplates, DeletingAllLeavesAFreshTemplate)
{
    tModelSignals signals(m_aModel);
    // The list does not become empty: once all three rows are gone the model supplies a template
    // of its own, so index 0 stays valid.
    m_aModel.deleteTemplateSelection({2, 0, 1});
    EXPECT_EQ(templateNames(m_aModel), std::vector<std::string>{"Template 1"});
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 0u);
    EXPECT_EQ(signals.m_nTemplateLists, 1);
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});

    m_aModel.addTemplate("B");
    // The list is "Template 1", "B" here. Deleting row 0 leaves B, so no replacement is made.
    m_aModel.deleteTemplateSelection({0});
    EXPECT_EQ(templateNames(m_aModel), std::vector<std::string>{"B"});
}

TEST_F(ModelTemplates, MoveKeepsTheCurrentTemplate)
{
    tModelSignals signals(m_aModel);
    // A goes from row 0 to row 2 and stays current, so the current index moves from 0 to 2 with
    // it.
    m_aModel.moveTemplate(0, 2);
    EXPECT_EQ(templateNames(m_aModel), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 2u);
    EXPECT_EQ(signals.m_nTemplateLists, 1);
    // A move onto the same row and one to a row beyond the list (7, with three templates) are
    // ignored without a signal, so the count stays at 1.
    m_aModel.moveTemplate(1, 1);
    m_aModel.moveTemplate(0, 7);
    EXPECT_EQ(signals.m_nTemplateLists, 1);
}

TEST_F(ModelTemplates, NamesForTheUser)
{
    tModelSignals signals(m_aModel);
    // The empty name is stored as given, and only the name for the GUI replaces it. Template 1 is
    // not the current one, yet renaming it signals a change.
    m_aModel.setTemplateName(1, "");
    EXPECT_EQ(m_aModel.getTemplateName(1), "");
    EXPECT_EQ(m_aModel.getTemplateNameForGUI(1), "<unnamed>");
    EXPECT_EQ(m_aModel.getTemplateNameForGUI(2), "C");
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});
}

TEST(ModelTemplateNames, OpenedImportedAndCopiedTemplatesGetNamesOfTheirOwn)
{
    // Each case from templates A, B, C with A current; the file "B.mwt18" holds template B.
    struct tCase
    {
        const char* what;
        // Runs on a fresh model; the file passed in was saved from template B of that same model.
        std::function<void(Model&, const FileName&)> steps;
        std::vector<std::string> names;
    };
    // The second argument chooses between a new template (true) and replacing the current one
    // (false). A failed assertion leaves only the lambda, so the names are still compared
    // afterwards.
    const auto open = [](Model& model, const FileName& file)
    { ASSERT_TRUE(model.loadTemplate(file, true, false)); };
    const auto import = [](Model& model, const FileName& file)
    { ASSERT_TRUE(model.loadTemplate(file, false, false)); };
    const tCase cases[] = {
        {"opened three times: each further copy its own number",
         [&](Model& model, const FileName& file)
         {
             // B is in the list already, so the first copy becomes "B copy". The next ones find
             // that taken as well and count on from 2.
             for (int copy = 0; copy < 3; ++copy)
                 open(model, file);
         },
         {"A", "B", "C", "B copy", "B copy 2", "B copy 3"}},
        {"imported into A while B has the file's name", import, {"B copy", "B", "C"}},
        {"imported into B, whose name it is",
         [&](Model& model, const FileName& file)
         {
             // The template being replaced does not compete for the name: B is loaded over B and
             // no other template is called that, so the name stays.
             model.selectTemplate(1);
             import(model, file);
         },
         {"A", "B", "C"}},
        {"imported twice into two templates",
         [&](Model& model, const FileName& file)
         {
             import(model, file);
             // The first import turned A into "B copy". This one replaces C and finds both "B" and
             // "B copy" taken, so it becomes "B copy 2".
             model.selectTemplate(2);
             import(model, file);
         },
         {"B copy", "B", "B copy 2"}},
        {"duplicated twice",
         [](Model& model, const FileName&)
         {
             // Each copy goes directly after row 1. The second one pushes the first down, which is
             // why "B copy 2" stands before "B copy".
             model.duplicateTemplateSelection({1});
             model.duplicateTemplateSelection({1});
         },
         {"A", "B", "B copy 2", "B copy", "C"}},
        {"a copy opened beside the copies of its original",
         [&](Model& model, const FileName& file)
         {
             // Duplicating and opening share one set of names. The duplicate takes "B copy" at row
             // 2, so the opened file is appended as "B copy 2".
             model.duplicateTemplateSelection({1});
             open(model, file);
         },
         {"A", "B", "B copy", "C", "B copy 2"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new model for each case, so that names taken in one case cannot change the numbers in
        // the next.
        const VX::tModelHandle<TestModel> owned = VX::makeModel<TestModel>();
        TestModel& model = *owned;
        model.setTemplateName(0, "A");
        model.addTemplate("B");
        model.addTemplate("C");
        model.selectTemplate(0);
        TempFolder temp;
        const FileName saved = fileNameOf(temp.file("B.mwt18"));
        // Saves row 1, which is B, although A is current.
        ASSERT_TRUE(model.saveTemplateAtIndexAs(1, saved));
        c.steps(model, saved);
        EXPECT_EQ(templateNames(model), c.names);
    }
}

TEST_F(ModelTemplates, SelectingSignalsOnlyAChange)
{
    tModelSignals signals(m_aModel);
    // Neither the template that is already current nor an index beyond the list (9, with three
    // templates) may signal or move the selection.
    m_aModel.selectTemplate(0);
    m_aModel.selectTemplate(9);
    EXPECT_TRUE(signals.m_vecTemplateChanges.empty());
    m_aModel.selectTemplate(2);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 2u);
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});
}

TEST_F(ModelTemplates, LoadAsNewAppendsAndARefusedFileChangesNothing)
{
    TempFolder temp;
    const FileName saved = fileNameOf(temp.file("Saved.mwt18"));
    ASSERT_TRUE(m_aModel.saveTemplateAtIndexAs(1, saved));

    tModelSignals signals(m_aModel);
    EXPECT_TRUE(m_aModel.loadTemplate(saved, true, false));
    EXPECT_EQ(m_aModel.getNumTemplates(), 4u);
    EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 3u);
    // The template was called "B" when it was saved; the loaded one takes its name from the file.
    EXPECT_EQ(m_aModel.getTemplateName(3), "Saved");
    EXPECT_EQ(signals.m_nTemplateLists, 1);
    EXPECT_EQ(signals.m_vecTemplateChanges, std::vector<bool>{false});
    EXPECT_EQ(m_aModel.getLoadedTemplateCount(false), 1u);

    // Refused into the current template or as a new one: no template more, the same one current.
    temp.write("Broken.mwt18", "<vx-controller-midi-map version=\"1\"><midi-map type=\"Other\"/>");
    // The appended template at 3 was current. Moving to 1 makes it visible if a refused load
    // shifts the selection to the end of the list.
    m_aModel.selectTemplate(1);
    for (const bool asNew : {false, true})
    {
        tModelSignals refused(m_aModel);
        EXPECT_FALSE(m_aModel.loadTemplate(fileNameOf(temp.file("Broken.mwt18")), asNew, true)) << asNew;
        EXPECT_EQ(templateNames(m_aModel), (std::vector<std::string>{"A", "B", "C", "Saved"})) << asNew;
        EXPECT_EQ(m_aModel.getCurrentTemplateIndex(), 1u) << asNew;
        EXPECT_EQ(refused.m_nTemplateLists, 0) << asNew;
        EXPECT_TRUE(refused.m_vecTemplateChanges.empty()) << asNew;
        // Counted apart from loads whose third argument was false: the earlier successful load
        // does not show here, and a refused one is not counted.
        EXPECT_EQ(m_aModel.getLoadedTemplateCount(true), 0u) << asNew;
    }
}

// --- pages ---

TEST(ModelPages, AddedPageBecomesCurrent)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    tModelSignals signals(model);
    model.addPage(0, "Verse");
    EXPECT_EQ(model.getNumPages(0), 2u);
    EXPECT_EQ(model.getSelectedPageIndex(0), 1u);
    EXPECT_EQ(signals.m_vecPageLists, std::vector<unsigned>{0});
    EXPECT_EQ(signals.m_vecPagesChanged, std::vector<unsigned>{0});
    std::vector<std::string> names;
    // The result is 1 although the set has two pages, so it is not the page count. It equals the
    // index of the selected page.
    EXPECT_EQ(model.getAllPageNames(0, names), 1u);
    EXPECT_EQ(names, (std::vector<std::string>{"Page 1", "Verse"}));
}

TEST(ModelPages, SelectingAPageKeepsTheSelectionOnTheNewPage)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.addPage(0, "Two");
    // Adding "Two" made it current, so the label lands on that page. Page 0 keeps its own label
    // for the same knob.
    model.setAssignmentLabel("Knob1", "Two");
    model.selectPage(0, 0);
    model.setAssignmentSelectionTo("Knob1");
    ASSERT_EQ(model.getLabelForCurrentSelectedAssignment().getValue(), model.getAssignmentLabel("Knob1"));
    // The two pages must differ in this label, or the comparison after the switch would prove
    // nothing.
    ASSERT_NE(model.getAssignmentLabel("Knob1"), "Two");

    tModelSignals signals(model);
    model.selectPage(0, 1);
    EXPECT_EQ(model.getSelectedPageIndex(0), 1u);
    ASSERT_EQ(model.getNumSelectedAssignments(), 1u);
    EXPECT_TRUE(model.isAssignmentSelected("Knob1"));
    EXPECT_EQ(model.getLabelForCurrentSelectedAssignment().getValue(), "Two");
    EXPECT_EQ(signals.m_vecPageChanges, std::vector<unsigned>{0});

    // A set or page the template does not have, and the page already selected, change nothing.
    model.selectPage(5, 0);
    model.selectPage(0, 9);
    model.selectPage(0, 1);
    EXPECT_EQ(model.getSelectedPageIndex(0), 1u);
    EXPECT_EQ(signals.m_vecPageChanges, std::vector<unsigned>{0});
    // A set the template does not have reads as page 0.
    EXPECT_EQ(model.getSelectedPageIndex(3), 0u);
}

TEST(ModelPages, EmptyPageNamesStayEmpty)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    // Neither adding nor renaming fills in a default for an empty name, and two empty names may
    // stand side by side although other names are kept apart.
    model.addPage(0, "");
    model.setPageName(0, 0, "");
    std::vector<std::string> names;
    model.getAllPageNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"", ""}));
}

TEST(ModelPages, DuplicateMoveAndDelete)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setPageName(0, 0, "One");
    model.addPage(0, "Two");
    model.duplicatePageSelection(0, {0, 1});
    std::vector<std::string> names;
    model.getAllPageNames(0, names);
    // The copies are named as new pages are at their places.
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Page 3", "Page 4"}));
    // The last argument is the row where the page ends up, not a place to insert before: "One"
    // goes from 0 to 3 and the other three move up.
    model.movePage(0, 0, 3);
    // The vector is reused without clearing, so the call has to replace its contents instead of
    // appending to them.
    model.getAllPageNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Two", "Page 3", "Page 4", "One"}));
    tModelSignals signals(model);
    // All four rows are selected, but the first one, now "Two", remains. The three removals make
    // one list signal.
    model.deletePageSelection(0, {0, 1, 2, 3});
    model.getAllPageNames(0, names);
    // A set keeps its last page.
    EXPECT_EQ(names, std::vector<std::string>{"Two"});
    EXPECT_EQ(signals.m_vecPageLists, std::vector<unsigned>{0});
}

TEST(ModelPages, NewDuplicatedAndPastedPagesHaveNamesOfTheirOwnInTheSet)
{
    // Only the last case uses the clipboard, but the backend has to exist while that case runs.
    VX::UIA::Testing::ScopedHeadlessBackend backend;
    struct tCase
    {
        const char* m_szWhat;
        std::vector<std::string> m_vecBefore;
        std::function<void(TestModel&)> m_fnDo;
        std::vector<std::string> m_vecAfter;
    };
    // Asks for the name that belongs to the place after the last page, then adds a page under it.
    const auto addNew = [](TestModel& model)
    { model.addPage(0, model.getNewPageName(0, model.getNumPages(0))); };
    // A default name is "Page" with the page's place, raised until it is free. In the second case
    // the new page is at place 2, finds "Page 2" taken by the page before it and becomes "Page 3".
    const std::vector<tCase> cases = {
        {"new after the default page", {"Page 1"}, addNew, {"Page 1", "Page 2"}},
        {"new where its default name is taken", {"Page 2"}, addNew, {"Page 2", "Page 3"}},
        {"new after renamed pages",
         {"Intro", "Page 3", "Page 2"},
         addNew,
         {"Intro", "Page 3", "Page 2", "Page 4"}},
        {"a duplicate of a unique name",
         {"Intro"},
         [](TestModel& m) { m.duplicatePageSelection(0, {0}); },
         {"Intro", "Page 2"}},
        {"duplicates of several",
         {"Page 1", "Page 2", "Page 3"},
         [](TestModel& m) {
             // The copies are appended at places 4 and 5 and numbered from there, not from their
             // originals at 1 and 3.
             m.duplicatePageSelection(0, {0, 2});
         },
         {"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}},
        {"a pasted page of the same name",
         {"Page 1"},
         [](TestModel& m)
         {
             m.copyPageSelectionToClipboard(0, {0});
             // Inserted at row 1, the page finds its name "Page 1" in use and takes the default of
             // its new place. A name that is free is kept, as "Intro" is in the next test.
             m.insertPageSelectionFromClipboard(0, 1);
         },
         {"Page 1", "Page 2"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        auto modelHandle = VX::makeModel<TestModel>();
        TestModel& model = *modelHandle;
        // The model offers at most two pages in set 0 of its shift template: the pages before are made
        // through the map.
        for (std::size_t i = 1; i < c.m_vecBefore.size(); ++i)
            model.getMap()->addPage(0, "x", false);
        // Every page exists by now. The model came with one page, so the loop above adds one fewer
        // than the case lists, and this one names them all from row 0.
        for (std::size_t i = 0; i < c.m_vecBefore.size(); ++i)
            model.setPageName(0, unsigned(i), c.m_vecBefore[i]);
        c.m_fnDo(model);
        std::vector<std::string> names;
        model.getAllPageNames(0, names);
        EXPECT_EQ(names, c.m_vecAfter);
    }
}

TEST(ModelPages, ClipboardPagesOfASet)
{
    VX::UIA::Testing::ScopedHeadlessBackend backend;
    auto sourceHandle = VX::makeModel<TestModel>();
    TestModel& source = *sourceHandle;
    source.setPageName(0, 0, "Intro");
    source.addPage(0, "Chorus");
    source.copyPageSelectionToClipboard(0, {0});
    // The clipboard remembers which set the pages came from, so they are offered to set 0 but not
    // to set 1.
    EXPECT_TRUE(source.isPageSetInClipboard(0));
    EXPECT_FALSE(source.isPageSetInClipboard(1));
    // Another controller's pages are not this one's.
    auto otherHandle = VX::makeModel<TestModel>("Other Device");
    TestModel& other = *otherHandle;
    EXPECT_FALSE(other.isPageSetInClipboard(0));

    // Replaces the single page copied before, so the target is offered "Intro" and "Chorus".
    source.copyPageSelectionToClipboard(0, {0, 1});
    // Pages of shift ('MpSm') templates are at most two: of two pages one fits.
    auto targetHandle = VX::makeModel<TestModel>();
    TestModel& target = *targetHandle;
    ASSERT_EQ(target.getMaximumPageCount(VX::IPagesSupport::eSetPages), 2u);
    tModelSignals signals(target);
    // Returns how many pages were taken. The target has one page and may have two, so 2 - 1 = 1
    // fits: "Intro" goes in at row 0 and "Chorus" is left out.
    EXPECT_EQ(target.insertPageSelectionFromClipboard(0, 0), 1u);
    std::vector<std::string> names;
    target.getAllPageNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Intro", "Page 1"}));
    EXPECT_EQ(signals.m_vecPageLists, std::vector<unsigned>{0});
    EXPECT_EQ(signals.m_vecPagesChanged, std::vector<unsigned>{0});

    // A full set takes none and signals nothing.
    EXPECT_EQ(target.insertPageSelectionFromClipboard(0, 0), 0u);
    EXPECT_EQ(signals.m_vecPageLists.size(), 1u);
}

} // namespace ModelTemplateTests
