// The page names of the groove boxes over their real map handlers: the hardware library names its pages
// its own way ("Page 1" beside the editor's "Knob Page 2"); the pages of a template the editor makes, and the
// pages the user adds, duplicates and pastes, are named as new pages are and stay unique within their set.
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/GrovellePipsaModel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GroovePageNamingTests
{
namespace
{

using VX::Model;
using Names = std::vector<std::string>;

Names pageNames(const Model& model, unsigned set)
{
    Names names;
    model.getAllPageNames(set, names);
    return names;
}

void addNewPage(Model& model, unsigned set)
{
    model.addPage(set, model.getNewPageName(set, model.getNumPages(set)));
}

struct tCase
{
    const char* what;
    std::function<void(Model&)> steps;
    Names knobPages; ///< set 0 afterwards
};

/// Each case on a fresh template the editor made (a second one beside the start-up's), as the user makes
/// one with "New".
template <class Instance>
void expectPageNames(const char* model, const Names& freshKnobPages, const Names& freshPadPages,
                     const std::vector<tCase>& cases)
{
    SCOPED_TRACE(model);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto handle = VX::makeModel<Instance>(0);
        Instance& instance = *handle;
        ASSERT_TRUE(instance.init());
        ASSERT_TRUE(instance.initControllerAndMapping());
        instance.addTemplate("Fresh");
        EXPECT_EQ(pageNames(instance, 0), freshKnobPages);
        EXPECT_EQ(pageNames(instance, 1), freshPadPages);
        c.steps(instance);
        EXPECT_EQ(pageNames(instance, 0), c.knobPages);
    }
}

const Names s_vecPadPages = {"Pad Page A", "Pad Page B", "Pad Page C", "Pad Page D",
                             "Pad Page E", "Pad Page F", "Pad Page G", "Pad Page H"};

/// The same steps for every model whose knob pages are "Knob Page" and number.
std::vector<tCase> knobPageCases()
{
    return {
        {"nothing more", [](Model&) {}, {"Knob Page 1", "Knob Page 2"}},
        {"a new page", [](Model& m) { addNewPage(m, 0); }, {"Knob Page 1", "Knob Page 2", "Knob Page 3"}},
        {"the first page pasted after itself",
         [](Model& m)
         {
             m.copyPageSelectionToClipboard(0, {0});
             ASSERT_EQ(m.insertPageSelectionFromClipboard(0, 1), 1u);
         },
         // Its new-page name at its place is taken by the page it pushed on: the next free one.
         {"Knob Page 1", "Knob Page 3", "Knob Page 2"}},
        {"both pasted twice at the end",
         [](Model& m)
         {
             m.copyPageSelectionToClipboard(0, {0, 1});
             ASSERT_EQ(m.insertPageSelectionFromClipboard(0, 2), 2u);
             ASSERT_EQ(m.insertPageSelectionFromClipboard(0, 4), 2u);
         },
         {"Knob Page 1", "Knob Page 2", "Knob Page 3", "Knob Page 4", "Knob Page 5", "Knob Page 6"}},
        {"a renamed page pasted keeps its name, its second copy does not",
         [](Model& m)
         {
             m.setPageName(0, 1, "Drums");
             m.copyPageSelectionToClipboard(0, {1});
             m.deletePageSelection(0, {1});
             ASSERT_EQ(m.insertPageSelectionFromClipboard(0, 1), 1u);
             ASSERT_EQ(m.insertPageSelectionFromClipboard(0, 2), 1u);
         },
         {"Knob Page 1", "Drums", "Knob Page 3"}},
        {"a duplicate and then a new page",
         [](Model& m)
         {
             m.duplicatePageSelection(0, {0});
             addNewPage(m, 0);
         },
         {"Knob Page 1", "Knob Page 3", "Knob Page 2", "Knob Page 4"}},
        {"every template deleted: the fresh one alike",
         [](Model& m)
         {
             std::vector<unsigned long> all;
             for (unsigned long row = 0; row < m.getNumTemplates(); ++row)
                 all.push_back(row);
             m.deleteTemplateSelection(all);
             ASSERT_EQ(m.getNumTemplates(), 1u);
             EXPECT_EQ(pageNames(m, 1), s_vecPadPages);
         },
         {"Knob Page 1", "Knob Page 2"}},
    };
}

} // namespace

TEST(GroovePageNaming, PagesOfNewTemplatesAndNewCopiedAndPastedPagesAreNamedAsNewPages)
{
    VX::UIA::Testing::ScopedHeadlessBackend backend;
    const Names knobs = {"Knob Page 1", "Knob Page 2"};
    expectPageNames<VX::GrovelleInstanceModel>("Grovelle Controller", knobs, s_vecPadPages, knobPageCases());
    expectPageNames<VX::GrovelleMK2InstanceModel>("Grovelle Controller MK2", knobs, s_vecPadPages,
                                                  knobPageCases());
    expectPageNames<VX::GrovellePipsaInstanceModel>("Grovelle Pipsa", knobs, s_vecPadPages, knobPageCases());
}

} // namespace GroovePageNamingTests
