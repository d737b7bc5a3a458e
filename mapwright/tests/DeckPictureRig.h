#pragma once

// The first-generation deck pictures (R3, R5) as the editor shows them: a controller of a binding row made by
// a controller manager of the test's own, its picture on a main widget in the project's skin; and the
// helpers that read a picture's tree, registries and the model's selection.
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraSectionPicture.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/Stack.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace DeckPictureRig
{

using PictureTree::collectElements;
using PictureTree::findNamed;
using PictureTree::selectedIn;

using VX::GP::Point;
using VX::GP::Rect;
using Names = std::vector<std::string>;
namespace TWL = VX::TWL;

/// The names of a widget's children, the main widget's selection frames left out.
inline Names childNames(const TWL::Widget& widget)
{
    Names names;
    for (const auto& child : widget.getChildren())
        if (child->getId().str() != "SelectionWidget")
            names.push_back(child->getId().str());
    return names;
}

inline std::set<std::string> keysOf(const std::map<std::string, std::shared_ptr<VX::IAssignable>>& registry)
{
    std::set<std::string> keys;
    for (const auto& [id, widget] : registry)
        keys.insert(id);
    return keys;
}

/// The deck controller of a binding row, made by a controller manager of the test's own (its service does
/// not answer), its picture shown by a main widget on a pane styled with the project's skin.
class DeckPictureTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    /// `portPrefix` keeps the test's message ports apart from other processes'.
    DeckPictureTest(const VX::tControllerModelBinding& row, const std::string& portPrefix)
        : m_collRow{row}, m_aPrefix{"VXHW_PORT_PREFIX", (portPrefix + std::to_string(::getpid())).c_str()}
    {
    }

    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(Point{1400, 900}, "default.css");
        m_pMain = VX::MainWidget::create();
        m_pRoot->insertChild(m_pMain, "MainWidget");
        m_pMain->setPos(Point{0, 0});
        m_pMain->setSize(Point{1400, 900});
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(m_collRow);
        manager->initControllers(nullptr);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        m_pModel = manager->getControllerAtIndex(0)->getModel();
        m_pPicture = std::dynamic_pointer_cast<VX::DeckoraSectionPicture>(
            manager->getControllerAtIndex(0)->getGUI().lock());
        ASSERT_NE(m_pPicture, nullptr);
        m_pPicture->sigBoxSelectionIds.connect([this](const Names& ids) { m_vecPreviews.push_back(ids); });
        m_pPicture->sigBoxSelectionRefresh.connect([this] { ++m_nRefreshes; });
        paintSettled();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        VX::ControllerManager::getInstance()->deinitControllers();
        m_pRoot->clearChildren();
        m_pMain.reset();
        VX::ControllerManager::releaseInstance();
        ProjectSkinPane::TearDown();
    }

    /// A release on the left deck's dragger, then one on the mixer's far from every control: the left
    /// deck's box replayed before it selects nothing, though a mixer control lies under its corner; a
    /// further release on the mixer's dragger is not replayed.
    void expectReplayOnAnotherSectionSelectsNothing(const std::string& leftControl,
                                                    const std::string& mixerControl,
                                                    const std::string& otherMixerControl)
    {
        const Rect play = control(0, leftControl).getSelectableRect();
        ASSERT_GT(play.getWidth(), 4);
        const auto left = draggerOf(0);
        const auto mixer = draggerOf(1);
        // The first release only records its dragger.
        m_pPicture->selectBoxedWidgetsLocal(left, localTo(*left, play), false);
        EXPECT_EQ(m_nRefreshes, 0);
        EXPECT_EQ(selectedIn(*m_pModel, 0), Names{leftControl});

        m_pPicture->choosePanelWidget(1, true, true);
        paintSettled();
        const Names mixerBefore = selectedIn(*m_pModel, 1);
        // A mixer control moved over the corner of the left deck's dragger (the pages share one place): an
        // empty box replayed there widened to a pixel would select it.
        auto& eqHigh = control(1, mixerControl);
        const Point origin = left->getOrigin();
        const Point corner = left->getTranslatedLocalToWindow(Point{-origin.x, -origin.y});
        const Rect label = eqHigh.getSelectableRect();
        const Point at = eqHigh.getPos();
        eqHigh.setNoAlign(true);
        eqHigh.setPos(Point{at.x + corner.x - label.x1 - 1, at.y + corner.y - label.y1 - 1});
        paintSettled();
        ASSERT_TRUE(eqHigh.getSelectableRect().contains(corner.x, corner.y));
        // The release itself far from every control.
        const Rect nothing{1390, 890, 1391, 891};
        m_pPicture->selectBoxedWidgetsLocal(mixer, localTo(*mixer, nothing), false);
        EXPECT_EQ(m_nRefreshes, 2) << "the replay and the release on nothing each refresh the display";
        EXPECT_EQ(selectedIn(*m_pModel, 1), mixerBefore) << "the replay selects nothing";
        paintSettled();

        // A release on the same dragger again: no replay.
        m_pPicture->selectBoxedWidgetsLocal(
            mixer, localTo(*mixer, control(1, otherMixerControl).getSelectableRect()), false);
        EXPECT_EQ(m_nRefreshes, 2);
        EXPECT_EQ(selectedIn(*m_pModel, 1), Names{otherMixerControl});
    }

    VX::AssignableWidgetBase& control(unsigned section, const std::string& id) const
    {
        return dynamic_cast<VX::AssignableWidgetBase&>(*m_pPicture->getSectionRegistry(section).at(id));
    }
    /// The dragger of the page of a section (the last child of its layer bar).
    std::shared_ptr<TWL::BoxDragger> draggerOf(unsigned section) const
    {
        const auto& layer = m_pPicture->getStack()->getChildren().at(section)->getChildren().at(0);
        for (const auto& child : layer->getChildren())
            if (child->getId().str() == "BoxDragger")
                return std::dynamic_pointer_cast<TWL::BoxDragger>(child);
        return nullptr;
    }
    /// A window box as the dragger of `section` reports it (in its own coordinates).
    Rect localTo(const TWL::BoxDragger& dragger, const Rect& window) const
    {
        const Point origin = dragger.getOrigin();
        const Point corner = dragger.getTranslatedLocalToWindow(Point{-origin.x, -origin.y});
        return Rect{window.x1 - corner.x, window.y1 - corner.y, window.x2 - corner.x, window.y2 - corner.y};
    }
    void mouse(unsigned id, Point p, std::uint32_t state)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        m_pPane->onEvent(id, &data);
    }
    Names ownSelectedIds() const
    {
        Names ids;
        for (const auto& widget : m_pPicture->getOwnSelectionWidgets())
            if (widget->isSelected())
                ids.push_back(widget->getAssignmentName());
        return ids;
    }
    /// The shown selection frames' ids.
    Names shownFrames() const
    {
        Names ids;
        for (const auto& frame : m_pMain->getSelectionFrames())
            if (frame->isVisible())
                ids.push_back(*frame->getAttribute("AssignmentId"));
        return ids;
    }

    std::vector<VX::tControllerModelBinding> m_collRow;
    VX::GP::Testing::ScopedEnv m_aPrefix;
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::shared_ptr<VX::MainWidget> m_pMain;
    std::shared_ptr<VX::DeckoraSectionPicture> m_pPicture;
    VX::Model* m_pModel = nullptr;
    std::vector<Names> m_vecPreviews;
    int m_nRefreshes = 0;
};

} // namespace DeckPictureRig
