/*
 * Checks the four Deckora Trelkin add-ons (V3, P4, K2, K2 MK2) at three levels: the facts and
 * control links their models answer, the requests a property change sends to a recording service,
 * and the pictures drawn over the models. The service tests set a property and then wait for the
 * matching request, relying on requests arriving in the order they were sent. The generated
 * pictures (V3, K2 MK2) are read as widget trees with attributes. The hand-built ones (P4, K2) are
 * also put on a pane, where mouse events go in and the model's page, selection and labels are read
 * back.
 */
#include "SelectedLinks.h"
#include "UnitRig.h"

#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinP4Controller.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <tuple>
#include <vector>

namespace DeckoraAddOnTests
{
namespace
{

// Each id packs the four characters of its name, the first in the highest byte: 0x4C, 0x45, 0x44,
// 0x30 is "LED0". The bare 0x4C454431 used further down differs in the last character alone.
constexpr std::uint32_t kInID = 0x496E4944;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kStMM = 0x53744D4D;
constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kNT0t = 0x4E543074;
constexpr std::uint32_t kET0t = 0x45543074;

// For the tests that watch what a model sends: connect(), waitFor() and countOf() come from the
// recording rig.
class AddOnModelTest : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        // The manager goes before the rig is taken down, so it ends while the rig still stands and
        // the next test does not inherit it.
        VX::ControllerManager::releaseInstance();
        UnitRig::RecordingServiceRig::TearDown();
    }
};

// Builds instance 0 of a model and compares it with one add-on's row. The name doubles as an
// expected value and as the failure message, so a failing line tells which add-on it belongs to.
template <class Model>
void expectFacts(std::uint32_t type, std::uint32_t usb, unsigned units, const char* name)
{
    auto modelHandle = VX::makeModel<Model>(0);
    Model& model = *modelHandle;
    EXPECT_EQ(model.getProductType(), type) << name;
    EXPECT_EQ(model.getUSBProductID(), usb) << name;
    EXPECT_EQ(model.getSupportedControllerDevices(), units) << name;
    EXPECT_EQ(model.getControllerName(), name);
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u) << name;
    EXPECT_EQ(model.getNumberOfPageSets(), 1u) << name;
    EXPECT_TRUE(model.arePagesOfTypeSupported(VX::IPagesSupport::eSetPages)) << name;
    EXPECT_FALSE(model.arePagesOfTypeSupported(VX::IPagesSupport::eSetGroups)) << name;
    EXPECT_TRUE(model.isDeviceEnabled()) << name;
    EXPECT_TRUE(model.getRequiredVDDFileName().empty()) << name;
    EXPECT_FALSE(model.isMidiPortSettingEditable()) << name;
    // The facts above are read before init(), so a model has to answer them as soon as it is
    // built; the property queries below come after it.
    EXPECT_TRUE(model.init()) << name;
    // The common properties are every model's; the display and touch ones the V3's alone.
    for (std::uint32_t id : {kInID, kLED0, 0x4C454431u, kStMM})
        EXPECT_TRUE(model.queryModelPropertySupport(id)) << name;
    // Serves as the expected answer for the next five ids, so one loop proves that the V3 supports
    // them and that the other three models refuse them.
    const bool v3 = type == VX::HWL2::ProductDB::eProductDeckoraTrelkinV3;
    for (std::uint32_t id : {kDisB, kNT0t, kET0t, 0x50543074u, 0x46543074u})
        EXPECT_EQ(model.queryModelPropertySupport(id), v3) << name;
    // For the V3 every query above expects true, so a model that said yes to any id would pass
    // without this unknown one.
    EXPECT_FALSE(model.queryModelPropertySupport(0x12345678)) << name;
}

TEST(DeckoraAddOnFacts, EachModelAnswersItsFacts)
{
    // The types, product ids and unit counts are written out as numbers, so a changed constant in
    // the product fails here instead of changing the expectation with it.
    expectFacts<VX::DeckoraTrelkinV3InstanceModel>(11, 0x1400, 2, "Deckora Trelkin V3");
    expectFacts<VX::DeckoraTrelkinP4InstanceModel>(12, 0x1120, 4, "Deckora Trelkin P4");
    expectFacts<VX::DeckoraTrelkinK2InstanceModel>(19, 0x2305, 4, "Deckora Trelkin K2");
    expectFacts<VX::DeckoraTrelkinK2MK2InstanceModel>(20, 0x1220, 4, "Deckora Trelkin K2 MK2");
}

// Each add-on's row as the controller manager sets the model up: the element selected first, the controls
// whose pushes (and touches) are their special (and extra) actions, and the absolute controls, which offer
// no resolution.
TEST(DeckoraAddOnFacts, EachModelSelectsLinksAndBoundsItsControls)
{
    // The handles own the models and must outlive the raw pointers below, which give the four
    // different types one base type for the tables.
    auto k2Handle = VX::makeModel<VX::DeckoraTrelkinK2InstanceModel>(0);
    auto k2mk2Handle = VX::makeModel<VX::DeckoraTrelkinK2MK2InstanceModel>(0);
    auto p4Handle = VX::makeModel<VX::DeckoraTrelkinP4InstanceModel>(0);
    auto v3Handle = VX::makeModel<VX::DeckoraTrelkinV3InstanceModel>(0);
    VX::Model* const k2 = &*k2Handle;
    VX::Model* const k2mk2 = &*k2mk2Handle;
    VX::Model* const p4 = &*p4Handle;
    VX::Model* const v3 = &*v3Handle;
    const std::pair<VX::Model*, const char*> firsts[] = {
        {v3, "PotiFx1"}, {k2, "Left On"}, {k2mk2, "ButtonFxonLeft"}, {p4, "Filter1"}};
    // This loop also prepares the models for the second table: none of the cases there calls
    // init() again. A failed ASSERT leaves the whole test, so the cases do not run on a model that
    // was not set up.
    for (const auto& [model, first] : firsts)
    {
        SCOPED_TRACE(model->getControllerName());
        ASSERT_TRUE(model->init());
        ASSERT_TRUE(model->initControllerAndMapping());
        EXPECT_EQ(PictureTree::selectedIn(*model), std::vector<std::string>{first});
    }
    struct tCase
    {
        VX::Model* model;
        const char* control;
        const char* special; ///< "" for none
        const char* extra;   ///< "" for none
        bool resolution;
    };
    // The resolution does not follow from the links: "Sync" on the P4 has neither a special nor an
    // extra action and still expects true, while the K2 MK2's "Touchstrip" has a special action
    // and expects false.
    const tCase cases[] = {
        {k2, "Left Browse", "BtnUpperA", "", true},
        {k2, "Right Browse", "BtnUpperB", "", true},
        {k2, "Left Size", "BtnLowerA", "", true},
        {k2, "Right Size", "BtnLowerB", "", true},
        {k2, "Left D/W", "", "", false},
        {k2, "Right P3", "", "", false},
        {k2mk2, "DialLooptLeft", "ButtonLooppLeft", "ButtonLooptcLeft", true},
        {k2mk2, "DialBrowset", "ButtonBrowsep", "ButtonBrowsetc", true},
        {k2mk2, "DialLooptRight", "ButtonLooppRight", "ButtonLooptcRight", true},
        {k2mk2, "Touchstrip", "ButtonTouchstrip", "", false},
        {p4, "DialTurn", "DialPush", "", true},
        {p4, "Sync", "", "", true},
        {v3, "EncoderBrowse", "PushBrowse", "TouchBrowse", true},
        {v3, "Fader4", "TouchFader4", "", true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.model->getControllerName() + " " + c.control);
        // Has to come before the resolution check. isResolutionEditNeeded() is given an action but
        // no control, so it answers for the control that this call has selected.
        VX::TESTING::expectSelectedLinks(*c.model, c.control, c.special, c.extra);
        EXPECT_EQ(c.model->isResolutionEditNeeded(VX::IAssignmentSupport::eActionMain), c.resolution);
    }
}

// Uses instance 2 of the P4 and follows a property from setModelProperty() to the request the
// service records, then reads two properties back.
TEST_F(AddOnModelTest, CommonPropertiesReachTheUnit)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinP4InstanceModel>(2);
    VX::DeckoraTrelkinP4InstanceModel& model = *modelHandle;
    connect(model, "P4");
    // The value is not passed on whole: 258 is 0x102, and the request is expected to carry 2.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kInID, 258, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDeviceId).word16, 2u);
    // The first word of this request is the P4's USB product ID, 0x1120, and not the 5 that was
    // set.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kStMM, 5, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode).word16, 0x1120u);
    // The P4 has no touch codes: nothing is sent for them.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    // Acts as the marker for the touch property before it. Had that one been sent, it would have
    // arrived first and the wait below would see its id instead of kLED0; the count of 1 then
    // rules out a second request.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kLED0, 7, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty).word16, kLED0);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 1u);

    // A record of float type for an integer property: the query succeeds but leaves the value as
    // it was. kLED0 was set to 7 just above, so a 7 here instead of 1234 would mean the query had
    // written into the record.
    VX::HWL2::MapProperty floatRecord = VX::HWL2::MapProperty::makeInteger(kLED0, 1234, 0);
    floatRecord.m_nType = VX::HWL2::MapProperty::eTypeFloat;
    EXPECT_TRUE(model.getModelProperty(floatRecord));
    EXPECT_EQ(floatRecord.m_nValue, 1234u);

    // An id the P4 does not support: the query returns false and must leave the caller's 99
    // untouched.
    VX::HWL2::MapProperty unknown = VX::HWL2::MapProperty::makeInteger(kDisB, 99, 0);
    EXPECT_FALSE(model.getModelProperty(unknown));
    EXPECT_EQ(unknown.m_nValue, 99u);
}

TEST_F(AddOnModelTest, V3TouchAndBacklightProperties)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinV3InstanceModel>(1);
    VX::DeckoraTrelkinV3InstanceModel& model = *modelHandle;
    connect(model, "V3");
    // The service does not answer: the middle level.
    VX::HWL2::MapProperty touch = VX::HWL2::MapProperty::makeInteger(kET0t, 7, 0);
    // The record starts at 7, so the 1 has to be written by the query; a query that returned true
    // without filling in the record would fail.
    EXPECT_TRUE(model.getModelProperty(touch));
    EXPECT_EQ(touch.m_nValue, 1u);

    // The level goes out as a percentage with 1 as its lowest value here: 0.5 is sent as 50, 1.0
    // as 100, and -0.5 becomes 1 rather than 0 or a huge unsigned number.
    const std::tuple<float, std::uint32_t> levels[] = {{-0.5f, 1}, {0.5f, 50}, {1.0f, 100}};
    std::size_t backlights = 0;
    for (const auto& [level, sent] : levels)
    {
        model.setDisplayBacklight(level);
        // The counter asks for the first, second and third backlight request in turn. Without it a
        // later pass could match the request of an earlier level.
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++backlights);
        EXPECT_EQ(words.word16, 0u) << level;
        EXPECT_EQ(words.word20, sent) << level;
    }

    // A change reported from outside is written to the unit too: the request carries the property
    // id in word16 and the new value in word20.
    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    const tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(words.word16, kNT0t);
    EXPECT_EQ(words.word20, 2u);
    // Requests of one client arrive in order: once a marker request is there, every touch request sent
    // before it is.
    const auto touchRequestsBefore = [this](std::uint32_t marker)
    {
        // Both counters start at zero on each call, so the result is the total since the test
        // began, not since the last call. For kLED0 the requests read are kNT0t and then kLED0,
        // which gives 1.
        std::size_t touch = 0;
        std::size_t nth = 0;
        // The zeroed start value differs from the markers, so the first request is read. The
        // failure check ends the loop when the marker does not come; if the test has already
        // failed, the loop is skipped and the count is 0.
        for (tWords sent{}; sent.word16 != marker && !::testing::Test::HasFailure();)
        {
            sent = waitFor(VX::HWL2::eMsgSetUIntProperty, ++nth);
            touch += sent.word16 == kNT0t ? 1u : 0u;
        }
        return touch;
    };
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(kLED0, 3, 0));
    // One request: the model's own. The report to the map handler shows the level on the unit's
    // settings screen without writing it again.
    const std::size_t first = touchRequestsBefore(kLED0);
    EXPECT_EQ(first, 1u);
    // The map handler's report of the same value (the echo of kind 8) sends nothing more.
    model.onModelPropertyChanged(VX::HWL2::MapProperty::makeInteger(kNT0t, 2, 0));
    // The second marker needs an id of its own, because the count reads from the first request
    // again and would stop at the earlier kLED0. It now passes kNT0t, kLED0 and LED1, and the
    // total must still be 1.
    model.setModelProperty(VX::HWL2::MapProperty::makeInteger(0x4C454431, 3, 0));
    EXPECT_EQ(touchRequestsBefore(0x4C454431), first);
}

TEST_F(AddOnModelTest, ControllersNameTheirUnitsAndShareTheMaster)
{
    {
        // Both controllers live in this block so that they are gone at its end. The master model
        // they share is held in a static pointer, which must be null again once the last of them
        // is destroyed.
        VX::DeckoraTrelkinV3Controller first(0);
        VX::DeckoraTrelkinV3Controller second(1);
        EXPECT_EQ(second.getDisplayName(), "Deckora Trelkin V3 - 2");
        EXPECT_EQ(first.getMasterModel(), second.getMasterModel());
        EXPECT_EQ(second.getModel()->getModelInstanceID(), 1u);
        auto panel = second.getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getIController(), &second);
        EXPECT_EQ(panel->getIModel(), second.getModel());
    }
    EXPECT_EQ(VX::DeckoraTrelkinV3MasterModel::s_pMasterInstanceModel, nullptr);
    // Every add-on's row makes its controllers: unit 3 is the fourth (the V3 has two units).
    const std::tuple<const char*, unsigned> rows[] = {{"Deckora Trelkin V3", 2},
                                                      {"Deckora Trelkin P4", 4},
                                                      {"Deckora Trelkin K2", 4},
                                                      {"Deckora Trelkin K2 MK2", 4}};
    for (const auto& [name, units] : rows)
    {
        SCOPED_TRACE(name);
        const VX::tControllerModelBinding* found = nullptr;
        // Walks the whole table and keeps the last row whose name matches; found stays null when
        // there is none, which the ASSERT below catches before it is used.
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            found = std::strcmp(row.m_szName, name) == 0 ? &row : found;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_nUnits, units);
        ASSERT_NE(found->m_fnCreate, nullptr);
        // Instances count from 0 and display names from 1, so the P4's last unit is created with 3
        // and is called "Deckora Trelkin P4 - 4".
        auto controller = found->m_fnCreate(units - 1);
        EXPECT_EQ(controller->getName(), name);
        EXPECT_EQ(controller->getDisplayName(), std::string(name) + " - " + std::to_string(units));
        EXPECT_EQ(controller->getModel()->getModelInstanceID(), units - 1);
        auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getIModel(), controller->getModel());
    }
}

/// Every control of a generated picture: the children of "MainPanel" named "AssignableButton".
std::vector<std::shared_ptr<VX::TWL::Widget>> controlsOf(const VX::TWL::Widget& picture)
{
    // Looks exactly two levels down and keeps the order of the children, which the K2 MK2 test
    // relies on when it picks controls by index.
    std::vector<std::shared_ptr<VX::TWL::Widget>> controls;
    for (const auto& panel : picture.getChildren())
        if (panel->getId().str() == "MainPanel")
            for (const auto& child : panel->getChildren())
                if (child->getId().str() == "AssignableButton")
                    controls.push_back(child);
    return controls;
}

// A control without the attribute counts for no value. A count of "false" equal to the number of
// controls therefore also proves that each of them has the attribute set.
std::size_t countAttribute(const std::vector<std::shared_ptr<VX::TWL::Widget>>& controls, const char* key,
                           const char* value)
{
    std::size_t count = 0;
    for (const auto& control : controls)
    {
        const std::string* found = control->getAttribute(key);
        count += found != nullptr && *found == value ? 1u : 0u;
    }
    return count;
}

TEST(DeckoraAddOnPictures, V3GeneratedPicture)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinV3InstanceModel>(0);
    VX::DeckoraTrelkinV3InstanceModel& model = *modelHandle;
    auto pointer = std::make_shared<VX::DeckoraTrelkinV3Widget>(&model);
    VX::DeckoraTrelkinV3Widget& picture = *pointer;
    const auto controls = controlsOf(picture);
    ASSERT_EQ(controls.size(), 47u);
    // The style class of a generated control is its assignment name. The cast is to a reference,
    // so a child of another type throws and fails the test instead of being passed over.
    for (const auto& control : controls)
        EXPECT_EQ(control->getStyle().str(),
                  dynamic_cast<VX::AssignableWidgetBase&>(*control).getAssignmentName());
    // 13 and 34 add up to the 47 controls, so each one carries one of these two page texts.
    EXPECT_EQ(countAttribute(controls, "page", "<Page>"), 13u);
    EXPECT_EQ(countAttribute(controls, "page", "Page"), 34u);
    auto menu = picture.getPageMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getId().str(), "PageSelectionMenu");
    ASSERT_NE(menu->getAttribute("section"), nullptr);
    EXPECT_EQ(*menu->getAttribute("section"), "S1");
    EXPECT_TRUE(menu->isActive());
    // The V3's picture gives a menu for page set 0 and null for 1, unlike the K2 MK2's below,
    // which hands out the same menu for a set it does not have.
    EXPECT_EQ(picture.getPageMenu(1), nullptr);

    picture.selectAssignment("PotiFx1");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 1u);
    // The count stays at 1: selecting a second assignment must not leave two controls marked.
    picture.selectAssignment("TouchFx1");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 1u);
    picture.deselectAssignment();
    EXPECT_EQ(countAttribute(controls, "selected", "false"), 47u);
}

TEST(DeckoraAddOnPictures, K2MK2GeneratedPicture)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinK2MK2InstanceModel>(0);
    VX::DeckoraTrelkinK2MK2InstanceModel& model = *modelHandle;
    auto picture = std::make_shared<VX::DeckoraTrelkinK2MK2Widget>(&model);
    const auto controls = controlsOf(*picture);
    ASSERT_EQ(controls.size(), 48u);
    EXPECT_EQ(countAttribute(controls, "page", "Page"), 48u);
    // The right deck starts with its knobs.
    EXPECT_EQ(controls[25]->getStyle().str(), "PotiDrywetkRight");
    // The picture is made larger than its drawing, and its first child must keep 327 by 799
    // instead of stretching with it.
    picture->setSize(VX::GP::Point{900, 1200});
    EXPECT_EQ(picture->getChildren().front()->getSize(), (VX::GP::Point{327, 799}));

    // "ButtonBrowsep" is the push of "DialBrowset", its special action in the links table, and has
    // no control of its own in the picture, so selecting it by name marks nothing.
    picture->selectAssignment("ButtonBrowsep");
    EXPECT_EQ(countAttribute(controls, "selected", "true"), 0u);
    picture->selectAssignment("DialBrowset");
    ASSERT_EQ(countAttribute(controls, "selected", "true"), 1u);
    EXPECT_EQ(*controls[23]->getAttribute("selected"), "true");
    // "DialBrowset" is still selected at this point, which is why one label remains. The
    // deselection has to come after the counts, or the expected 1 would not hold.
    picture->setLabelVisibility(false);
    std::size_t visible = 0;
    std::size_t labelled = 0;
    for (const auto& control : controls)
    {
        visible += control->isVisible() ? 1u : 0u;
        const auto* element = dynamic_cast<const VX::AssignableWidgetBase*>(control.get());
        labelled += element != nullptr && element->isLabelShown() ? 1u : 0u;
    }
    EXPECT_EQ(visible, controls.size()) << "every control is drawn";
    EXPECT_EQ(labelled, 1u) << "only the selected one is labelled";
    picture->deselectAssignment();
    EXPECT_EQ(countAttribute(controls, "selected", "false"), 48u);
    // The model has one page set, yet index 5 gives the same menu as 0. The null check that
    // follows is needed because two null menus would compare equal as well.
    EXPECT_EQ(picture->getPageMenu(5), picture->getPageMenu(0));
    EXPECT_NE(picture->getPageMenu(0), nullptr);
}

/// Every element under a widget, in tree order.
void collectElements(const VX::TWL::Widget& widget, std::vector<VX::AssignableWidgetBase*>& out)
{
    // The widget passed in is not collected itself. The walk goes on below an element it has
    // found, so an outer element stands before those nested in it.
    for (const auto& child : widget.getChildren())
    {
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            out.push_back(element);
        collectElements(*child, out);
    }
}

/// The first widget of the name under `widget`, depth first; null when none.
std::shared_ptr<VX::TWL::Widget> findNamed(const VX::TWL::Widget& widget, const std::string& name)
{
    // The starting widget is not compared. A child's whole subtree is searched before its next
    // sibling, which decides the result when a name occurs more than once, as "Button2" does on
    // the P4.
    for (const auto& child : widget.getChildren())
    {
        if (child->getId().str() == name)
            return child;
        if (auto found = findNamed(*child, name))
            return found;
    }
    return nullptr;
}

/// The names of a widget's parent, itself, its style class and its inner control's class.
std::vector<std::string> placeOf(const VX::AssignableWidgetBase& element)
{
    // The inner control is the element's second child; at() throws if there is none. The element
    // must already have a parent, since that is read without a check.
    return {element.getParent()->getId().str(), element.getId().str(), element.getStyle().str(),
            element.getChildren().at(1)->getStyle().str()};
}

TEST(DeckoraAddOnPictures, P4HandBuiltPicture)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinP4InstanceModel>(0);
    VX::DeckoraTrelkinP4InstanceModel& model = *modelHandle;
    auto picture = std::make_shared<VX::DeckoraTrelkinP4Widget>(&model);
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*picture, elements);
    ASSERT_EQ(elements.size(), 37u);
    const auto& filed = picture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0);
    EXPECT_EQ(filed.size(), 37u);
    using Place = std::vector<std::string>;
    // The parent panel is part of the expected place because widget names repeat: "Quant" and
    // "Reverse" are both a "Button2", told apart by Button1LeftPanel and Button2Panel.
    const std::tuple<const char*, Place> places[] = {
        {"Filter1", {"KnobPanel", "Knob1", "P4_bar_knob", "P4_knob"}},
        {"Volume4", {"FaderPanel", "Fader4", "P4_bar_fader", "P4_fader"}},
        {"Quant", {"Button1LeftPanel", "Button2", "P4_bar_btn_small", "P4_btn_small"}},
        {"Reverse", {"Button2Panel", "Button2", "P4_bar_btn_small", "P4_btn_small"}},
        {"7Segment", {"Button1RightPanel", "Display", "P4_bar_display", "P4_display"}},
        {"DialTurn", {"Button1RightPanel", "Dial", "P4_bar_dial", "P4_dial"}},
        {"PadC3", {"PadRow3Panel", "Pad3", "P4_bar_pad", "P4_pad"}},
        {"Mute4", {"Button3Panel", "Button4", "P4_bar_btn", "P4_btn"}}};
    for (const auto& [name, place] : places)
    {
        ASSERT_EQ(filed.count(name), 1u) << name;
        EXPECT_EQ(placeOf(*filed.at(name)), place) << name;
    }
    // Neither name has an element: the shift button is drawn as a plain switch, checked next, and
    // "DialPush" is reached as the special action of "DialTurn".
    EXPECT_EQ(filed.count("Shift"), 0u);
    EXPECT_EQ(filed.count("DialPush"), 0u);

    const auto button2 = findNamed(*picture, "Button2Panel");
    ASSERT_NE(button2, nullptr);
    const auto shift = std::dynamic_pointer_cast<VX::TWL::Switcher>(button2->getChildren().front());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->getId().str(), "ShiftButton");
    EXPECT_EQ(shift->getStyle().str(), "P4_switch");
    // The hardware's shift button, named on the switch that stands for it.
    EXPECT_EQ(shift->getText(), "Shift");
    EXPECT_EQ(picture->getChildren().back()->getId().str(), "BoxDragger");

    const auto menu = picture->getPageMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent()->getId().str(), "MenuPanel");
    EXPECT_EQ(picture->getPageMenu(3), menu);
    EXPECT_EQ(menu->getText(), "Page1");
    // An empty title must not leave the menu blank. The second call names page set 5, which the P4
    // does not have, and still changes this one menu.
    picture->updatePageMenuTitle(0, "");
    EXPECT_EQ(menu->getText(), "<unnamed>");
    picture->updatePageMenuTitle(5, "Loops");
    EXPECT_EQ(menu->getText(), "Loops");
}

TEST(DeckoraAddOnPictures, K2HandBuiltPicture)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinK2InstanceModel>(0);
    VX::DeckoraTrelkinK2InstanceModel& model = *modelHandle;
    auto picture = std::make_shared<VX::DeckoraTrelkinK2Widget>(&model);
    std::vector<VX::AssignableWidgetBase*> elements;
    collectElements(*picture, elements);
    ASSERT_EQ(elements.size(), 40u);
    std::size_t knobs = 0;
    std::size_t dials = 0;
    for (VX::AssignableWidgetBase* element : elements)
    {
        SCOPED_TRACE(element->getAssignmentName());
        EXPECT_TRUE(element->getStyle().str().empty());
        const bool dragger = dynamic_cast<VX::AssignableWidget<VX::TWL::Dragger>*>(element) != nullptr;
        const std::string& widget = element->getId().str();
        knobs += widget == "LoopFXKnob" ? 1u : 0u;
        dials += widget == "LoopFXDial" ? 1u : 0u;
        // Holds in both directions: the 8 knobs and 4 dials must be draggers, and the other 28 of
        // the 40 elements must not be.
        EXPECT_EQ(dragger, widget == "LoopFXKnob" || widget == "LoopFXDial");
    }
    EXPECT_EQ(knobs, 8u);
    EXPECT_EQ(dials, 4u);
    const auto& filed = picture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0);
    EXPECT_EQ(filed.size(), 40u);
    EXPECT_EQ(picture->getPageEntries().size(), 40u);
    // These are the pushes of the four dials, linked to them as special actions, so they must not
    // appear as elements of their own.
    for (const char* push : {"BtnUpperA", "BtnUpperB", "BtnLowerA", "BtnLowerB"})
        EXPECT_EQ(filed.count(push), 0u) << push;
    EXPECT_EQ(placeOf(*filed.at("Left Browse")),
              (std::vector<std::string>{"PageEncoderUpper", "LoopFXDial", "", ""}));
    EXPECT_EQ(placeOf(*filed.at("Right P3")),
              (std::vector<std::string>{"PageFXBKnobs", "LoopFXKnob", "", ""}));
    EXPECT_EQ(placeOf(*filed.at("Right Sync")),
              (std::vector<std::string>{"PageDeckBButtons2", "ButtonDeckB8", "", ""}));

    // The switch between the upper encoders, the label between the lower ones.
    const auto upper = findNamed(*picture, "PageEncoderUpper");
    ASSERT_EQ(upper->getChildren().size(), 3u);
    const auto shift = std::dynamic_pointer_cast<VX::TWL::Switcher>(upper->getChildren()[1]);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->getText(), "Shift");
    EXPECT_EQ(shift->getStyle().str(), "LoopFXButton");
    const auto lower = findNamed(*picture, "PageEncoderLower");
    ASSERT_EQ(lower->getChildren().size(), 3u);
    EXPECT_EQ(lower->getChildren()[1]->getId().str(), "HotcueLabel");

    const auto menu = picture->getPageMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent()->getId().str(), "LoopFXPage");
    EXPECT_EQ(menu->getStyle().str(), "LoopFXPageSelectionStyle");
    EXPECT_EQ(picture->getPageMenu(2), menu);
    EXPECT_EQ(menu->getText(), "Basic");
    EXPECT_EQ(picture->getChildren().back()->getId().str(), "BoxDragger");
}

/// A hand-built add-on picture on a pane of 800 × 900 over its model with the unit's factory template,
/// the pages of page set 0 named "A", "B", … as many as asked.
template <class Instance, class Picture>
class HandBuiltPictureTest
{
public:
    explicit HandBuiltPictureTest(unsigned long pages) : m_pOwnedModel(VX::makeModel<Instance>(0))
    {
        m_aModel.init();
        m_aModel.initControllerAndMapping();
        // Brings the template to the wanted number of pages from either side, so at most one of
        // the two loops runs. Pages are deleted from the end: going from 4 to 2 removes index 3,
        // then 2.
        while (m_aModel.getNumPages(0) < pages)
            m_aModel.addPage(0, "");
        while (m_aModel.getNumPages(0) > pages)
            m_aModel.deletePageSelection(0, {m_aModel.getNumPages(0) - 1});
        // Adding and deleting may move the selected page, so the rig goes back to page 0 before
        // the picture is built.
        m_aModel.selectPage(0, 0);
        m_pPicture = std::make_shared<Picture>(&m_aModel);
        // Without a skin the K2's unsized panels would keep their first child's height and clip the rest.
        for (const char* unsized : {"LoopFXPage", "PageController"})
            if (const auto panel = findNamed(*m_pPicture, unsized))
                panel->setMinSize(VX::GP::Point{800, 800});
        m_aPane.setSize(VX::GP::Point{800, 900});
        m_aPane.setRoot(m_pPicture, "Picture");
        settle();
        m_pShift = std::dynamic_pointer_cast<VX::TWL::Switcher>(findNamed(*m_pPicture, "ShiftButton"));
    }
    // The body runs before the members are destroyed, so the manager is released while the model
    // and the picture still exist, and the next rig in a loop does not share it.
    ~HandBuiltPictureTest() { VX::ControllerManager::releaseInstance(); }

    // Layout may take more than one update to come to rest. click() works out its point from pane
    // positions, so they have to be current before an event is sent.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }
    void button(VX::GP::Point p, std::uint32_t state, std::uint32_t modifiers = 0)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        data.modifiers = modifiers;
        m_aPane.onEvent(VX::UIA::eEventMouseButton, &data);
    }
    void click(const VX::TWL::Widget& widget, std::uint32_t modifiers = 0)
    {
        // Aims at the middle in pane coordinates, with integer halves: a widget at x 100 with a
        // width of 41 is hit at 120. The two events share that point, and settling afterwards
        // keeps positions right for the next click.
        const VX::GP::Point p{widget.getPanePos().x + widget.getSize().x / 2,
                              widget.getPanePos().y + widget.getSize().y / 2};
        button(p, 1, modifiers);
        button(p, 2, modifiers);
        settle();
    }
    /// As the main window refreshes a shown picture after a page change of set 0.
    void refresh()
    {
        // The rig has no main window, so a test must call this itself after a page change; until
        // then the switch may still show the earlier page.
        m_pPicture->updateAssignmentLabels();
        m_pPicture->enablePageSet(0, true);
        m_pPicture->updatePageEntries(0);
    }
    // Keeps the order of the model's selection rows, which the click test compares along with the
    // names.
    std::vector<std::string> selected() const
    {
        std::vector<std::string> names;
        for (const auto& row : m_aModel.getSectionSelection(0)->m_vecRows)
            names.push_back(row.getName());
        return names;
    }
    // Throws for a name that has no element in the picture, such as "DialPush".
    VX::AssignableWidgetBase& element(const std::string& name)
    {
        return *m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0)
                    .at(name);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // picture and the pane go before the model the picture points to, and the pool goes last.
    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<Instance> m_pOwnedModel;
    // Bound by dereferencing the handle, which must therefore be declared, and so initialised,
    // before it.
    Instance& m_aModel = *m_pOwnedModel;
    VX::TWL::Pane m_aPane;
    std::shared_ptr<Picture> m_pPicture;
    std::shared_ptr<VX::TWL::Switcher> m_pShift;
};

using P4PictureRig = HandBuiltPictureTest<VX::DeckoraTrelkinP4InstanceModel, VX::DeckoraTrelkinP4Widget>;
using K2PictureRig = HandBuiltPictureTest<VX::DeckoraTrelkinK2InstanceModel, VX::DeckoraTrelkinK2Widget>;

template <class Rig>
void expectShiftSwitch(const char* model)
{
    SCOPED_TRACE(model);
    struct tCase
    {
        unsigned long pages;
        unsigned long from;
        unsigned long to;
    };
    // From page 0 the switch goes to page 1, and from any other page back to 0, so page 2 of 3
    // leads to 0 and not to 1. With a single page there is nowhere to go and the page stays 0.
    const tCase cases[] = {{3, 0, 1}, {3, 1, 0}, {3, 2, 0}, {2, 0, 1}, {1, 0, 0}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, from page " + std::to_string(c.from));
        Rig rig(c.pages);
        ASSERT_EQ(rig.m_aModel.getNumPages(0), c.pages);
        ASSERT_NE(rig.m_pShift, nullptr);
        // Chosen in the page menu, as its entry does.
        rig.m_aModel.selectPage(0, c.from);
        rig.refresh();
        EXPECT_EQ(rig.m_pShift->isSelected(), c.from != 0) << "shown before the click";
        // The switch's value and its selected look are separate things. With one page a click
        // leaves the page at 0 and the switch unselected, yet the value still flips between 0 and
        // 1, so the page cannot be read from it.
        const int value = rig.m_pShift->getValue();
        rig.click(*rig.m_pShift);
        EXPECT_EQ(rig.m_aModel.getSelectedPageIndex(0), c.to);
        rig.refresh();
        EXPECT_EQ(rig.m_pShift->isSelected(), c.to != 0);
        EXPECT_EQ(rig.m_pShift->getValue(), 1 - value) << "the switch's own value steps whatever the page";
    }
}

TEST(DeckoraAddOnPictures, ShiftSwitchFlipsTheFirstTwoPages)
{
    // A failed ASSERT leaves the helper but not this test, so the K2 is still checked when the P4
    // fails.
    expectShiftSwitch<P4PictureRig>("P4");
    expectShiftSwitch<K2PictureRig>("K2");
}

TEST(DeckoraAddOnPictures, ClicksBoxesAndLabelEditsReachTheModel)
{
    P4PictureRig rig(1);
    std::vector<std::string> pads{"PadA1", "PadA2", "PadA3", "PadA4"};
    // Registers the order in which a Shift click extends the selection over these pads.
    rig.m_aModel.addShiftRange(pads);
    using Names = std::vector<std::string>;
    // Clicks go to the inner control, the element's second child. The reference stays valid
    // because the rig's picture keeps the widget alive.
    const auto face = [&rig](const char* name) -> const VX::TWL::Widget&
    { return *rig.element(name).getChildren().at(1); };

    rig.click(face("PadA2"));
    EXPECT_EQ(rig.selected(), (Names{"PadA2"}));
    rig.click(face("Filter3"), VX::UIA::eModCommand);
    EXPECT_EQ(rig.selected(), (Names{"PadA2", "Filter3"})) << "Ctrl adds";
    // A plain click replaces both selected names with "PadA4", which becomes the start of the
    // range. The Shift click on "PadA2" then runs backwards along the registered order, so "PadA3"
    // is taken in and the start stays first.
    rig.click(face("PadA4"));
    rig.click(face("PadA2"), VX::UIA::eModShift);
    EXPECT_EQ(rig.selected(), (Names{"PadA4", "PadA3", "PadA2"})) << "Shift extends";

    // A box over the labels of the faders, the three small buttons below and the display: the faders
    // and the display (one control type on the P4's map) outnumber the buttons.
    const VX::GP::Rect fader1 = rig.element("Volume1").getSelectableRect();
    const VX::GP::Rect fader4 = rig.element("Volume4").getSelectableRect();
    const VX::GP::Rect capture = rig.element("Capture").getSelectableRect();
    // The box runs from the top of the faders to the bottom of "Capture", so it covers both rows
    // only if the buttons lie below the faders.
    ASSERT_GT(capture.y1, fader1.y2);
    rig.m_pPicture->selectBoxedWidgetsWindow(VX::GP::Rect{fader1.x1, fader1.y1, fader4.x2 - 1, capture.y2},
                                             false);
    // Five elements of one type stand against three buttons, so the buttons drop out. The pads
    // selected before are gone too: the box replaces the selection.
    EXPECT_EQ(rig.selected(), (Names{"7Segment", "Volume1", "Volume2", "Volume3", "Volume4"}));

    // A label edit renames the assignment.
    auto edit = rig.element("PadA1").getTextEdit();
    // Follows an edit from start to finish: open the text field, change the text, close it again.
    // The model is asked after the switch back, when the new name must have reached it.
    edit->switchToTextEdit();
    edit->getTextEdit()->setText("Kick", false);
    edit->switchToButton();
    EXPECT_EQ(rig.m_aModel.getAssignmentLabel("PadA1"), "Kick");
}

} // namespace
} // namespace DeckoraAddOnTests
