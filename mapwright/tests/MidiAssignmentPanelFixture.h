/*
 * Sets up a live assignment inspector that tests can drive through its model and read through its
 * widgets. `InspectorTest` hands its controllers to the manager, selects the first, puts a panel
 * into the test pane and connects the model's two signals to panel refreshes. `PanelTest` narrows
 * this to `PanelModel`, whose public fields decide what the panel is told and whose vectors record
 * what it writes. The product type travels through the global `s_eProduct`, which has to be set
 * before the controller is built. The free functions turn widget trees into plain strings that can
 * be compared.
 */
#pragma once

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The assignment inspector over the test model, shared by the inspector's test files: each file derives a
/// fixture of its own name from `PanelTest`.
namespace MidiAssignmentPanelFixture
{

using VX::MidiAssignmentPanel;
using VX::Model;
using VX::Multiple;
using VX::HWL2::Assignment;
using VX::TWL::Widget;
using IM = VX::HWL2::IMidiAssignment;
using IA = VX::HWL2::IAssignment;
using Slot = VX::IAssignmentSupport::eActionType;
using Scope = VX::SelectionChangeNotifier::eUpdateScope;

using Names = std::vector<std::string>;

constexpr Slot kMain = VX::IAssignmentSupport::eActionMain;
constexpr Slot kSpecial = VX::IAssignmentSupport::eActionSpecial;
constexpr Slot kExtra = VX::IAssignmentSupport::eActionExtra;

/// A test model whose model-specific answers the test sets.
class PanelModel : public VX::TESTING::TestModel
{
public:
    // The name and the 1 are the same as in the row of `s_collModels`, and
    // `PanelController::getName()` returns that name too.
    explicit PanelModel(VX::HWL2::ProductDB::eProductType product) : TestModel("Panel Device", 1, product) {}

    bool isMCUMappingAllowed() const override { return m_bMCU; }
    bool isSelectedAssignmentActionAvailable(eActionType action) const override
    {
        // One action at a time can be unavailable. The field is an int so that its default, -1,
        // can stand for no action at all.
        return int(action) != m_nUnavailable;
    }
    bool isDisabledAssignmentActionMessageAvailable(eActionType action, std::string& message) const override
    {
        // A message exists just for the unavailable action, and just when the test gave a text. In
        // the other cases the result is false and `message` keeps what the caller had in it.
        if (int(action) != m_nUnavailable || m_strMessage.empty())
            return false;
        message = m_strMessage;
        return true;
    }
    bool isPageColorEditNeeded(eActionType) const override { return m_bPageColor; }
    bool isDisplayColumnColorEditNeeded(eActionType) const override { return m_bDisplayColumn; }
    // The two setters record their argument and leave `m_nPageColor` and `m_bMCUMode` alone. A
    // test can therefore tell a write by the panel from a value it set itself, and an empty vector
    // proves that showing the value wrote nothing.
    void setCurrentGroupPageColor(unsigned colour) override { m_vecPageColors.push_back(colour); }
    unsigned getCurrentGroupPageColor() const override { return m_nPageColor; }
    void setDisplayInExplicitMCUMode(int mode) override { m_vecMCUModes.push_back(mode); }
    bool getDisplayInExplicitMCUMode() const override { return m_bMCUMode; }
    /// With `m_bLED` every selection has LED settings driven by MIDI.
    Multiple<bool> getSelectedAssignmentHasLEDSettings(eActionType action) const override
    {
        // The flag overrides the test model's own decision, which depends on the assignment. That
        // separates what the panel hides by itself from what it hides because the model said no.
        return m_bLED ? Multiple<bool>(true, Multiple<bool>::eStateOne)
                      : TestModel::getSelectedAssignmentHasLEDSettings(action);
    }
    Multiple<bool> getSelectedAssignmentHasLEDControlMode(eActionType action) const override
    {
        return m_bLED ? Multiple<bool>(true, Multiple<bool>::eStateOne)
                      : TestModel::getSelectedAssignmentHasLEDControlMode(action);
    }

    bool m_bMCU = true;
    int m_nUnavailable = -1;
    std::string m_strMessage;
    bool m_bPageColor = false;
    bool m_bDisplayColumn = false;
    unsigned m_nPageColor = 0;
    bool m_bMCUMode = false;
    bool m_bLED = false;
    std::vector<unsigned> m_vecPageColors;
    std::vector<int> m_vecMCUModes;
};

// Product type of the next `PanelController`. The factory signature has room for a number only, so
// the type is passed on the side. It keeps its value between tests, so whoever needs a particular
// type sets it before the manager builds the controller.
inline VX::HWL2::ProductDB::eProductType s_eProduct = VX::HWL2::ProductDB::eProductNone;

// The smallest controller that can carry a `PanelModel`: it has no preference panel, and its model
// is built in the constructor with the product type set at that moment.
class PanelController : public VX::IController
{
public:
    PanelController() : m_pModel(VX::makeModel<PanelModel>(s_eProduct)) {}
    Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return "Panel Device"; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

private:
    VX::tModelHandle<PanelModel> m_pModel;
};

inline std::unique_ptr<VX::IController> makePanelController(unsigned)
{
    return std::make_unique<PanelController>();
}

inline const std::vector<VX::tControllerModelBinding> s_collModels = {
    {"Panel Device", 1, &makePanelController}};

// A widget that is neither a label nor a button gives "?", so a comparison fails with a visible
// value instead of crashing on a null cast.
inline std::string textOf(const Widget& widget)
{
    if (const auto* label = dynamic_cast<const VX::TWL::Label*>(&widget))
        return label->getText();
    if (const auto* button = dynamic_cast<const VX::TWL::Button*>(&widget))
        return button->getText();
    return "?";
}

// The ids come in child order with duplicates kept, so one comparison covers which children exist,
// how many there are and how they are arranged.
inline std::vector<std::string> childNames(const Widget& widget)
{
    std::vector<std::string> names;
    for (const auto& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

inline std::vector<std::string> entries(const VX::TWL::ButtonMenu& menu)
{
    std::vector<std::string> texts;
    for (const auto& item : menu.getMenuBar()->getItems())
        texts.push_back(item.text);
    return texts;
}

/// The user picks a menu entry by its text; false when the menu has none. The action runs from a copy: the
/// rebuild it may cause destroys the menu.
inline bool pick(const VX::TWL::ButtonMenu& menu, const std::string& text)
{
    for (const auto& item : menu.getMenuBar()->getItems())
        if (item.text == text)
        {
            const auto run = item.action;
            run();
            return true;
        }
    return false;
}

/// The first child of that name; null without one.
template <class T = Widget>
std::shared_ptr<T> childNamed(const Widget& widget, const std::string& name, std::size_t skip = 0)
{
    // `skip` counts down on a name match only, because `&&` does not evaluate it for other
    // children. With `skip` 1 the first match compares 1 with 0 and goes on, and the second one is
    // returned. A match of another type than `T` ends the search with null.
    for (const auto& child : widget.getChildren())
        if (child->getId().str() == name && skip-- == 0)
            return std::dynamic_pointer_cast<T>(child);
    return {};
}

/// The title ("Label") of an edit.
inline std::string titleOf(const Widget& edit)
{
    // The edit must have a child named "Label": the result of the search is dereferenced without a
    // check.
    return textOf(*childNamed(edit, "Label"));
}

/// The texts of a choice edit's menu.
inline Names choices(const VX::ChoiceValueEdit& choice)
{
    return entries(*choice.getMenuButton());
}

/// The range edit's title and its two row labels.
inline Names rangeLabels(const VX::RangeEdit& range)
{
    return {textOf(*childNamed(*childNamed(range, "FirstRow"), "LeftLabel")),
            textOf(*childNamed(*childNamed(range, "FirstRow"), "MidLabel")),
            textOf(*childNamed(*childNamed(range, "SecondRow"), "MidLabel"))};
}

/// The panel on the model of the first controller of `bindings()`, selected, refreshed as the main window
/// refreshes it: scope 0 the label, scope 1 and a new selection everything.
class InspectorTest : public VX::TWL::TEST::PaneTest
{
protected:
    InspectorTest() : PaneTest(VX::GP::Point{300, 400}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        // The order matters: the model exists once a controller is selected, and the panel is
        // created after that. The signals are connected last, when `m_pPanel` can already take a
        // refresh.
        manager->addSupportedControllers(bindings());
        manager->selectController(0);
        m_pSelectedModel = manager->getSelectedController()->getModel();
        m_pPanel = std::make_shared<MidiAssignmentPanel>();
        m_pRoot->insertChild(m_pPanel, "MidiAssignmentPanel");
        m_pPanel->style(VX::TWL::eAlignTopToBottom, nullptr);
        m_pPanel->setPos(VX::GP::Point{0, 0});
        m_pPanel->setSize(m_ptSize);
        // Each scope is recorded before the panel reacts, so `m_vecScopes` lists the notifications
        // in the order they arrived. A value change refreshes the label alone and keeps the edits,
        // which is what lets a dragger survive its own drag.
        m_aScopes = m_pSelectedModel->sigSelectionUpdate.connect(
            [this](Scope scope)
            {
                m_vecScopes.push_back(scope);
                if (scope == VX::SelectionChangeNotifier::eUpdateScopeValue)
                    m_pPanel->showLabel();
                else
                    m_pPanel->updateValues();
            });
        m_aSelection = m_pSelectedModel->sigSelectionChanged.connect([this] { m_pPanel->updateValues(); });
    }
    void TearDown() override
    {
        // The connections go first because their handlers use `m_pPanel`. The panel then has to
        // leave both the root and the member to be destroyed, and the manager with the controllers
        // is released after it.
        m_aScopes.disconnect();
        m_aSelection.disconnect();
        m_pRoot->clearChildren();
        m_pPanel.reset();
        VX::ControllerManager::releaseInstance();
    }
    /// The controllers the manager is given; the first is selected.
    virtual const std::vector<VX::tControllerModelBinding>& bindings() const = 0;

    const VX::TWL::Bar& valueEdits() const { return *m_pPanel->getValueEditWidget(); }

    // Both variables are members, so they are in place before `SetUp()` first asks for the
    // manager. The process id in the prefix keeps test programs that run at the same time apart.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwpanel" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    Model* m_pSelectedModel = nullptr;
    std::shared_ptr<MidiAssignmentPanel> m_pPanel;
    std::vector<Scope> m_vecScopes;
    boost::signals2::scoped_connection m_aScopes;
    boost::signals2::scoped_connection m_aSelection;
};

/// The panel on the test model, made per test with the product type of `product()`.
class PanelTest : public InspectorTest
{
protected:
    void SetUp() override
    {
        // Must come before the base set-up, which builds the controller that reads it. The cast
        // below relies on `bindings()` leading to a `PanelController`; a derived fixture with
        // other bindings cannot use `m_pModel`.
        s_eProduct = product();
        InspectorTest::SetUp();
        m_pModel = static_cast<PanelModel*>(m_pSelectedModel);
    }
    const std::vector<VX::tControllerModelBinding>& bindings() const override { return s_collModels; }
    virtual VX::HWL2::ProductDB::eProductType product() const { return VX::HWL2::ProductDB::eProductNone; }

    // Selects the first name alone and adds the others, so `names` must not be empty. The closing
    // refresh is needed although the selection signal is connected: the fields of `PanelModel`
    // send no signal, and a test often changes one just before it selects.
    void select(const std::vector<std::string>& names)
    {
        m_pModel->setAssignmentSelectionTo(names.front());
        for (std::size_t i = 1; i < names.size(); ++i)
            m_pModel->setOrAddAssignmentSelection(names[i], VX::IAssignmentSupport::eSelectAddToggle);
        m_pPanel->updateValues();
    }
    // Reads the assignment from the map, not from the selection or a widget, so it shows what was
    // really written. An unknown name fails the test but lets it go on with a default assignment.
    Assignment stored(const std::string& name) const
    {
        Assignment copy;
        EXPECT_TRUE(m_pModel->getMap()->getAssignmentByName(name, copy)) << name;
        return copy;
    }
    // The menus are gone when nothing is selected, and a rebuild replaces them. Ask again after
    // each change of structure instead of keeping the reference.
    VX::TWL::ButtonMenu& typeMenu(Slot action = kMain) const { return *m_pPanel->getTypeMenus().at(action); }
    /// The user chooses a type menu entry.
    void choose(const std::string& text, Slot action = kMain)
    {
        if (!pick(typeMenu(action), text))
            ADD_FAILURE() << "no entry " << text;
    }
    /// The channel edit of a tab; null without one.
    std::shared_ptr<VX::OneValueEdit> channelEdit(Slot action = kMain) const
    {
        const auto panel = m_pPanel->getParameterPanel(action);
        if (!panel)
            return {};
        for (const auto& child : panel->getChildren())
            if (child->getId().str() == "AssignChannel")
                return std::dynamic_pointer_cast<VX::OneValueEdit>(child);
        return {};
    }
    /// The names of a tab's parameter panel, in order.
    Names parameters(Slot action = kMain) const
    {
        const auto panel = m_pPanel->getParameterPanel(action);
        // The placeholder tells a missing tab from a tab whose parameter panel is empty.
        return panel ? childNames(*panel) : Names{"(no tab)"};
    }
    /// A parameter panel's edit by name (the `skip`-th of that name); null without one.
    template <class T>
    std::shared_ptr<T> edit(const std::string& name, Slot action = kMain, std::size_t skip = 0) const
    {
        // Unlike `channelEdit()`, this needs the tab to exist; null means that the tab has no such
        // edit, or one of another type.
        return childNamed<T>(*m_pPanel->getParameterPanel(action), name, skip);
    }
    Names visual() const { return childNames(*m_pPanel->getVisualPanel()); }

    PanelModel* m_pModel = nullptr;
};

} // namespace MidiAssignmentPanelFixture
