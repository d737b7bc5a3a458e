// A page renamed in the editor's page list, on the deck models whose pictures file every element also under
// the section that was current while they were built (R3 MK2, R5 MK2, R6): the page list and the page menu
// take the new name, and the refresh that follows leaves the labels of the other sections' elements (the
// middle section's among them) as they are. A label changes when its assignment does.
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace DeckoraPageRenameLabelTests
{
namespace
{

using VX::GP::Point;

constexpr Point kSize{1400, 900};
constexpr unsigned kMiddleSection = 1;

/// The label the element holds: shown for the reading (a hidden label shows nothing).
std::string labelOf(VX::AssignableWidgetBase& element)
{
    element.setLabelShown(true);
    return element.getTextEdit()->getButton()->getText();
}

class DeckPageRenameTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(kSize, "default.css");
    }
    void TearDown() override
    {
        close();
        ProjectSkinPane::TearDown();
    }

    /// The model's controller alone in a manager of the test's own, its picture on a main widget.
    void open(const char* name)
    {
        const VX::tControllerModelBinding* row = nullptr;
        for (const VX::tControllerModelBinding& binding : VX::getControllerModelBindings())
            if (std::strcmp(binding.m_szName, name) == 0)
                row = &binding;
        ASSERT_NE(row, nullptr) << name;
        m_pMain = VX::MainWidget::create();
        m_pRoot->insertChild(m_pMain, "MainWidget");
        m_pMain->setPos(Point{0, 0});
        m_pMain->setSize(kSize);
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers({*row});
        manager->initControllers(nullptr);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        m_pModel = manager->getControllerAtIndex(0)->getModel();
        m_pPicture = manager->getControllerAtIndex(0)->getGUI().lock();
        ASSERT_NE(m_pModel, nullptr);
        ASSERT_NE(m_pPicture, nullptr);
        paintSettled();
    }
    void close()
    {
        if (!m_pMain)
            return;
        m_pPicture.reset();
        VX::ControllerManager::getInstance()->deinitControllers();
        m_pRoot->clearChildren();
        m_pMain.reset();
        VX::ControllerManager::releaseInstance();
    }

    std::vector<VX::AssignableWidgetBase*> elements() const
    {
        std::vector<VX::AssignableWidgetBase*> found;
        PictureTree::collectElements(*m_pPicture, found);
        return found;
    }
    /// The names filed under a section of the picture.
    std::set<std::string> namesIn(unsigned section) const
    {
        std::set<std::string> names;
        if (const auto* keys = m_pPicture->getSectionElements(section))
            for (const auto& [key, filed] : *keys)
                for (const auto& [name, element] : filed)
                    names.insert(name);
        return names;
    }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("renpic" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::shared_ptr<VX::MainWidget> m_pMain;
    VX::Model* m_pModel = nullptr;
    std::shared_ptr<VX::ControllerWidget> m_pPicture;
};

TEST_F(DeckPageRenameTest, RenamingAPageLeavesTheOtherSectionsLabels)
{
    for (const char* model : {"Deckora Trelkin R3 MK2", "Deckora Trelkin R5 MK2", "Deckora Trelkin R6"})
    {
        SCOPED_TRACE(model);
        open(model);
        ASSERT_EQ(m_pPicture->getCurrentSection(), 0u) << "a deck is shown";
        const std::set<std::string> middle = namesIn(kMiddleSection);
        ASSERT_FALSE(middle.empty());
        for (VX::AssignableWidgetBase* e : elements())
            e->setLabelText("stale");

        const unsigned page = unsigned(m_pModel->getSelectedPageIndex(0));
        m_pModel->setPageName(0, page, "Renamed");
        m_pMain->updatePageListContent(0, false);

        std::size_t kept = 0;
        for (VX::AssignableWidgetBase* e : elements())
            if (middle.count(e->getAssignmentName()) != 0)
            {
                EXPECT_EQ(labelOf(*e), "stale") << e->getAssignmentName();
                ++kept;
            }
        EXPECT_EQ(kept, middle.size()) << "every middle element is in the picture";
        auto* pages = dynamic_cast<VX::IGuiPageSupport*>(m_pPicture.get());
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(pages->getPageMenu(0), nullptr);
        EXPECT_EQ(pages->getPageMenu(0)->getText(), "Renamed");

        // An assignment's label changed: its element shows it once its section is shown.
        const std::string control = *middle.begin();
        m_pModel->setAssignmentLabel(control, "Relabelled");
        m_pModel->selectDeviceSection(kMiddleSection);
        m_pMain->updateAssignmentLabels();
        EXPECT_EQ(labelOf(PictureTree::elementNamed(elements(), control)), "Relabelled") << control;
        close();
    }
}

} // namespace
} // namespace DeckoraPageRenameLabelTests
