// The Grovelle Halvar editor's model over its real map handler: its facts and page sets, the special
// actions and shift ranges, the foot-switch captions, the display column colours of the selection, the LED
// edits, and the device setters (requests on a fake service, property reports posted as model events).
#include "GrovelleDeviceRig.h"

#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovelleHalvarController.h"
#include "vx/mapwright/GrovelleHalvarControllerPreferencePanel.h"
#include "vx/mapwright/GrovelleHalvarModel.h"
#include "vx/mapwright/GrovelleHalvarWidget.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace GrovelleHalvarModelTests
{
namespace
{

using VX::GrovelleHalvarInstanceModel;
using VX::IAssignmentSupport;
using VX::IPagesSupport;
using VX::HWL2::MapProperty;
using Names = std::vector<std::string>;

using GrovelleDeviceRigSupport::kDisB;
using GrovelleDeviceRigSupport::kETSn;
using GrovelleDeviceRigSupport::kPadS;
constexpr unsigned kUnlimited = std::numeric_limits<unsigned>::max();

using PictureTree::selectedIn;

void setUp(GrovelleHalvarInstanceModel& model)
{
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

void select(VX::Model& model, const Names& names)
{
    model.clearAssignmentSelection();
    for (const std::string& name : names)
        model.setOrAddAssignmentSelection(name, IAssignmentSupport::eSelectAddToggle);
    ASSERT_EQ(selectedIn(model), names);
}

TEST(GrovelleHalvarModel, AnswersItsFactsAndPageSets)
{
    auto modelHandle = VX::makeModel<GrovelleHalvarInstanceModel>(0);
    GrovelleHalvarInstanceModel& model = *modelHandle;
    setUp(model);
    EXPECT_EQ(model.getUSBProductID(), 0x1300u);
    EXPECT_EQ(model.getControllerName(), "Grovelle Halvar");
    EXPECT_EQ(model.getProductType(), VX::HWL2::ProductDB::eProductGrovelleHalvar);
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u);
    EXPECT_FALSE(model.canBeDisabled());
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_EQ(model.getRequiredVDDFileName(), "");
    EXPECT_EQ(model.getNumberOfPageSets(), 4u);
    EXPECT_EQ(selectedIn(model), Names{"Button1"}) << "the default selection";

    const std::tuple<unsigned, unsigned, const char*> names[] = {
        {1, 0, "Pad Page A"},       {1, 7, "Pad Page H"},           {0, 0, "Knob Page 1"},
        {3, 5, "Jog Wheel Page 6"}, {2, 1, "I/O and Level Page 2"}, {9, 0, "Page 1"}};
    for (const auto& [set, index, name] : names)
        EXPECT_EQ(model.getDefaultPageName(IPagesSupport::eSetType(set), index), name) << set << "/" << index;

    const std::tuple<unsigned, unsigned, bool> sets[] = {
        {0, kUnlimited, true}, {1, 8, true}, {2, 8, true}, {3, 6, true}, {4, kUnlimited, false}};
    for (const auto& [set, maximum, supported] : sets)
    {
        EXPECT_EQ(model.getMaximumPageCount(IPagesSupport::eSetType(set)), maximum) << set;
        EXPECT_EQ(model.arePagesOfTypeSupported(IPagesSupport::eSetType(set)), supported) << set;
        EXPECT_TRUE(model.isPageCountEditable(IPagesSupport::eSetType(set))) << set;
    }

    std::vector<std::pair<unsigned, bool>> notified;
    model.sigPagesEnabled.connect([&](unsigned set, bool on) { notified.emplace_back(set, on); });
    model.getMapHandler().setPagesOfTypeEnabled(3, false);
    model.setPagesOfTypeEnabled(IPagesSupport::eSetType(3), 5);
    EXPECT_EQ(notified, (std::vector<std::pair<unsigned, bool>>{{3, true}}));
    EXPECT_TRUE(model.getMapHandler().getPagesOfTypeEnabled(3));
    EXPECT_TRUE(model.getPagesOfTypeEnabled(IPagesSupport::eSetType(3)));
}

TEST(GrovelleHalvarModel, SpecialActionsShiftRangesAndFootSwitchCaptions)
{
    auto modelHandle = VX::makeModel<GrovelleHalvarInstanceModel>(0);
    GrovelleHalvarInstanceModel& model = *modelHandle;
    setUp(model);
    const std::pair<const char*, const char*> specials[] = {{"EncoderKnob3", "ButtonKnobCap3"},
                                                            {"Pad12_TRIGGER", "Pad12_PRESSURE"},
                                                            {"FSw2", "FSw2Ring"},
                                                            {"DialJogwheelTurn", "ButtonJogwheelPush"}};
    for (const auto& [main, special] : specials)
    {
        SCOPED_TRACE(main);
        model.setAssignmentSelectionTo(main);
        ASSERT_TRUE(model.haveAllSelectedAssignmentsSpecialAction());
        EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial)->getControlID(),
                  special);
        EXPECT_FALSE(model.haveAllSelectedAssignmentsExtraAction());
    }
    model.setAssignmentSelectionTo("Button1");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());

    struct tCase
    {
        const char* from;
        const char* to;
        Names selected;
    };
    const tCase cases[] = {
        {"Pad3_TRIGGER", "Pad6_TRIGGER", {"Pad3_TRIGGER", "Pad4_TRIGGER", "Pad5_TRIGGER", "Pad6_TRIGGER"}},
        {"ButtonGroupE", "ButtonGroupB", {"ButtonGroupE", "ButtonGroupD", "ButtonGroupC", "ButtonGroupB"}},
        {"EncoderKnob7", "EncoderKnob8", {"EncoderKnob7", "EncoderKnob8"}},
        {"ButtonSolo", "ButtonMute", {"ButtonSolo", "ButtonMute"}},
        {"ButtonTrnspplay", "ButtonTrnspselect", {"ButtonTrnspplay", "ButtonTrnsprec", "ButtonTrnspselect"}},
        {"ButtonAll", "ButtonAutowrite", {"ButtonAll", "ButtonAutowrite"}},
        {"Button8", "EncoderKnob8", {"EncoderKnob8"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        model.setAssignmentSelectionTo(c.from);
        model.setOrAddAssignmentSelection(c.to, IAssignmentSupport::eSelectRange);
        EXPECT_EQ(selectedIn(model), c.selected);
    }

    model.setAssignmentSelectionTo("FSw1");
    EXPECT_EQ(model.getDescriptionForAction(IAssignmentSupport::eActionMain), "Tip");
    EXPECT_EQ(model.getDescriptionForAction(IAssignmentSupport::eActionSpecial), "Ring");
    model.setAssignmentSelectionTo("EncoderKnob1");
    EXPECT_EQ(model.getDescriptionForAction(IAssignmentSupport::eActionMain),
              model.IAssignmentSupport::getDescriptionForAction(IAssignmentSupport::eActionMain));
}

TEST(GrovelleHalvarModel, ColumnColoursGoToTheColumnsOfTheirOwnKind)
{
    auto modelHandle = VX::makeModel<GrovelleHalvarInstanceModel>(0);
    GrovelleHalvarInstanceModel& model = *modelHandle;
    setUp(model);
    auto& map = model.getMapHandler();
    std::vector<unsigned> updates;
    model.sigSelectionUpdate.connect([&](auto scope) { updates.push_back(unsigned(scope)); });
    const auto knobs = [&]
    {
        std::vector<unsigned> colours;
        for (unsigned column = 0; column < 8; ++column)
            colours.push_back(map.getCurrentKnobDisplayColumnColor(column));
        return colours;
    };
    const auto buttons = [&]
    {
        std::vector<unsigned> colours;
        for (unsigned column = 0; column < 8; ++column)
            colours.push_back(map.getCurrentButtonDisplayColumnColor(column));
        return colours;
    };
    for (unsigned column = 0; column < 8; ++column)
    {
        map.setCurrentKnobDisplayColumnColor(column, 10);
        map.setCurrentButtonDisplayColumnColor(column, 10);
    }

    select(model, {"EncoderKnob2", "EncoderKnob5"});
    EXPECT_TRUE(model.isDisplayColumnColorEditNeeded(IAssignmentSupport::eActionMain));
    model.setSelectedAssignmentDisplayColumnColor(3);
    EXPECT_EQ(knobs(), (std::vector<unsigned>{10, 3, 10, 10, 3, 10, 10, 10}));
    EXPECT_EQ(buttons(), std::vector<unsigned>(8, 10));
    EXPECT_EQ(model.getSelectedAssignmentDisplayColumnColor(),
              VX::Multiple<unsigned>(3, VX::Multiple<unsigned>::eStateOne));

    // A button of column 0 joins: its column takes the button colour; the knobs' columns keep the knob
    // colour and their button colours stay as they were.
    select(model, {"EncoderKnob2", "EncoderKnob5", "Button1"});
    const auto* rows = model.getSectionSelection(0);
    ASSERT_EQ(rows->m_vecRows[2].m_aActions[0].getDisplayColumn(), 0u) << "the factory page's column";
    EXPECT_TRUE(model.isDisplayColumnColorEditNeeded(IAssignmentSupport::eActionMain)) << "mixed qualifies";
    model.setSelectedAssignmentDisplayColumnColor(3);
    EXPECT_EQ(knobs(), (std::vector<unsigned>{10, 3, 10, 10, 3, 10, 10, 10}));
    EXPECT_EQ(buttons(), (std::vector<unsigned>{3, 10, 10, 10, 10, 10, 10, 10}));

    // The LED ring (an absolute knob) has no column edit and is skipped.
    select(model, {"LedchainJogwheelRing"});
    EXPECT_FALSE(model.isDisplayColumnColorEditNeeded(IAssignmentSupport::eActionMain));
    select(model, {"LedchainJogwheelRing", "EncoderKnob1"});
    model.setSelectedAssignmentDisplayColumnColor(7);
    EXPECT_EQ(knobs(), (std::vector<unsigned>{7, 3, 10, 10, 3, 10, 10, 10}));

    updates.clear();
    model.clearAssignmentSelection();
    EXPECT_TRUE(model.isDisplayColumnColorEditNeeded(IAssignmentSupport::eActionMain));
    EXPECT_FALSE(model.isDisplayDirectionEditNeeded(IAssignmentSupport::eActionMain));
    EXPECT_FALSE(model.getSelectedAssignmentDisplayColumnColor().hasValue());
    model.setSelectedAssignmentDisplayColumnColor(5);
    EXPECT_EQ(updates, std::vector<unsigned>{0u}) << "signalled although nothing changed";
    EXPECT_EQ(knobs(), (std::vector<unsigned>{7, 3, 10, 10, 3, 10, 10, 10}));

    // A stored legacy value reads through legacy palette 5; one without an entry reads red.
    const VX::HWL2::DETAIL::BrightColorPalette& legacy =
        VX::HWL2::DETAIL::getLegacyColorList(VX::HWL2::AssignmentColorDef::eLegacyPalette5);
    ASSERT_GT(legacy.size(), 5u);
    select(model, {"EncoderKnob3"});
    map.setCurrentKnobDisplayColumnColor(2, legacy[5]);
    EXPECT_EQ(model.getSelectedAssignmentDisplayColumnColor().getValue(), 5u);
    map.setCurrentKnobDisplayColumnColor(2, 0x12345u);
    EXPECT_EQ(model.getSelectedAssignmentDisplayColumnColor().getValue(), 0u);
}

TEST(GrovelleHalvarModel, FootSwitchesHaveNoLEDSettingsAndTheRingNoStyle)
{
    auto modelHandle = VX::makeModel<GrovelleHalvarInstanceModel>(0);
    GrovelleHalvarInstanceModel& model = *modelHandle;
    setUp(model);
    for (const char* contact : {"FSw1", "FSw2"})
    {
        SCOPED_TRACE(contact);
        model.setAssignmentSelectionTo(contact);
        EXPECT_EQ(model.getSelectedAssignmentHasLEDSettings(IAssignmentSupport::eActionMain),
                  VX::Multiple<bool>(false, VX::Multiple<bool>::eStateOne));
        EXPECT_EQ(model.getSelectedAssignmentHasLEDSettings(IAssignmentSupport::eActionSpecial),
                  VX::Multiple<bool>(false, VX::Multiple<bool>::eStateOne));
    }
    model.setAssignmentSelectionTo("LedchainJogwheelRing");
    EXPECT_EQ(model.getSelectedAssignmentHasLEDSettings(IAssignmentSupport::eActionMain),
              VX::Multiple<bool>(true, VX::Multiple<bool>::eStateOne));
    EXPECT_EQ(model.getSelectedAssignmentHasLEDStyleType(IAssignmentSupport::eActionMain),
              VX::Multiple<bool>(false, VX::Multiple<bool>::eStateOne));
    model.setAssignmentSelectionTo("Button1");
    EXPECT_FALSE(model.getSelectedAssignmentHasLEDStyleType(IAssignmentSupport::eActionMain).hasValue());
    model.clearAssignmentSelection();
    EXPECT_FALSE(model.getSelectedAssignmentHasLEDSettings(IAssignmentSupport::eActionMain).hasValue());
}

/// The unit on the fake service of the Grovelle rig, answering as a Halvar with firmware 21 does.
class GrovelleHalvarDeviceTest
    : public GrovelleDeviceRigSupport::GrovelleDeviceRig<GrovelleHalvarInstanceModel>
{
protected:
    void SetUp() override
    {
        m_aDevice.backlight = 1;
        m_aDevice.touchAnswers = true;
        m_aDevice.firmware = 21;
        m_aDevice.firmwareAnswers = true;
        GrovelleDeviceRig::SetUp();
    }
};

TEST_F(GrovelleHalvarDeviceTest, SettersSendToTheDeviceAndReportToTheMapHandler)
{
    using Reports = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const std::pair<float, std::uint32_t> backlights[] = {{0.0f, 1}, {0.5f, 50}, {1.0f, 100}};
    std::size_t sent = 0;
    for (const auto& [fraction, value] : backlights)
    {
        SCOPED_TRACE(fraction);
        m_pModel->setDisplayBacklight(fraction);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent);
        EXPECT_EQ(words.word16, 0u) << "display 0";
        EXPECT_EQ(words.word20, value);
        EXPECT_EQ(reports(), (Reports{{kDisB, value}}));
    }

    m_pModel->setTouchSensitivity(5);
    tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(words.word16, kETSn);
    EXPECT_EQ(words.word20, 5u);
    EXPECT_EQ(reports(), (Reports{{kETSn, 5u}}));

    m_pModel->setPadSensitivity(0.4f);
    words = waitFor(VX::HWL2::eMsgSetFloatProperty);
    EXPECT_EQ(words.word16, kPadS);
    EXPECT_EQ(words.word20, MapProperty::makeFloat(0, 0.4f, 0).m_nValue);
    EXPECT_EQ(reports(), (Reports{{kPadS, MapProperty::makeFloat(0, 0.4f, 0).m_nValue}}));
}

TEST_F(GrovelleHalvarDeviceTest, ACapTouchPostsTheTouchEvent)
{
    m_pModel->getMapHandler().onAnyCapacitiveTouchChanged(true);
    bool found = false;
    for (const auto& event : m_aListener.take())
        found = found || event->m_nKind == 9;
    EXPECT_TRUE(found);
}

TEST_F(GrovelleHalvarDeviceTest, TheControllerIsBoundNamedAndMakesANewPanelEachTime)
{
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Grovelle Halvar") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_fnCreate, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    {
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Grovelle Halvar");
        EXPECT_EQ(controller->getDisplayName(), "Grovelle Halvar");
        EXPECT_EQ(controller->getModel()->getUSBProductID(), 0x1300u);
        const auto first = controller->getControllerPreferencePanel();
        const auto second = controller->getControllerPreferencePanel();
        ASSERT_NE(std::dynamic_pointer_cast<VX::GrovelleHalvarControllerPreferencePanel>(first), nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->getIModel(), controller->getModel());
        EXPECT_EQ(first->getIController(), controller.get());
    }
    EXPECT_EQ(VX::GrovelleHalvarMasterModel::s_pMasterInstanceModel, nullptr);
}

/// The panel over the test's model; its controls by property code.
class GrovelleHalvarPanelTest : public GrovelleHalvarDeviceTest
{
protected:
    void makePanel(bool live)
    {
        m_pModel->setDeviceAvailable(live);
        giveFocus(*m_pModel, live);
        m_pPanel = std::make_shared<VX::GrovelleHalvarControllerPreferencePanel>(m_pModel.get(), nullptr);
    }
    VX::TWL::BrightSlider& slider(std::uint32_t code) const
    {
        return dynamic_cast<VX::TWL::BrightSlider&>(*m_pPanel->propertyWidgets().at(code).lock());
    }
    VX::SliderWithLabel& touch() const
    {
        return dynamic_cast<VX::SliderWithLabel&>(*m_pPanel->propertyWidgets().at(kETSn).lock());
    }
    std::size_t writes()
    {
        return countOf(VX::HWL2::eMsgSetDisplayBacklight) + countOf(VX::HWL2::eMsgSetUIntProperty) +
               countOf(VX::HWL2::eMsgSetFloatProperty);
    }

    std::shared_ptr<VX::GrovelleHalvarControllerPreferencePanel> m_pPanel;
};

TEST_F(GrovelleHalvarPanelTest, WithoutTheDeviceEverySectionIsDisabledAndClosingWritesNothing)
{
    makePanel(false);
    ASSERT_FALSE(m_pPanel->sectionWidgets().empty());
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_FALSE(widget->isEnabled());
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 100, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 0) << "not shown without the device";
    m_pPanel->onPreferenceDialogClosed();
    EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 0u);

    m_pModel->setDeviceAvailable(true);
    giveFocus(*m_pModel, true);
    m_pPanel->onPreferenceDialogClosed();
    waitFor(VX::HWL2::eMsgWriteUserData);
    EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 1u);
}

TEST_F(GrovelleHalvarPanelTest, ControlsFollowTheDeviceWithoutWritingBack)
{
    m_aDevice.backlight = 50;
    m_aDevice.padSensitivity = 0.5f;
    m_aDevice.touch = 3;
    makePanel(true);
    for (const auto& widget : m_pPanel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled());
    EXPECT_EQ(slider(kDisB).getValue(), 49);
    EXPECT_EQ(slider(kPadS).getValue(), 50);
    EXPECT_EQ(touch().getCurrentValue(), 3u);

    const std::pair<std::uint32_t, int> backlights[] = {{1, 0}, {100, 100}, {50, 49}, {0, 0}};
    for (const auto& [value, position] : backlights)
    {
        m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, value, 0));
        EXPECT_EQ(slider(kDisB).getValue(), position) << value;
    }
    const std::pair<float, int> pads[] = {{0.5f, 50}, {0.994f, 99}, {0.0f, 0}};
    for (const auto& [value, position] : pads)
    {
        m_pPanel->onDevicePropertyChange(MapProperty::makeFloat(kPadS, value, 0));
        EXPECT_EQ(slider(kPadS).getValue(), position) << value;
    }
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kETSn, 7, 0));
    EXPECT_EQ(touch().getCurrentValue(), 7u);
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(0x4C454430, 1, 0));
    EXPECT_EQ(touch().getCurrentValue(), 7u) << "another code changes nothing";

    // A failed touch read leaves the control as it is.
    m_aDevice.touchAnswers = false;
    m_pPanel->onDeviceChange();
    EXPECT_EQ(touch().getCurrentValue(), 7u);
    EXPECT_EQ(writes(), 0u) << "nothing is written back";
}

TEST_F(GrovelleHalvarPanelTest, TheBrightnessSendsAndKeepsItsPlaceOnItsOwnEcho)
{
    m_aDevice.backlight = 100; // away from the first position, so that moving there sends
    makePanel(true);
    const std::pair<int, std::uint32_t> moves[] = {{0, 1}, {100, 100}, {50, 50}};
    std::size_t sent = 0;
    for (const auto& [position, value] : moves)
    {
        SCOPED_TRACE(position);
        slider(kDisB).setValue(position, true);
        EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent).word20, value);
        // The model's report of its own change, as the preferences window passes it on: 50 stays at 50.
        for (const auto& [code, reported] : reports())
            m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(code, reported, 0));
        EXPECT_EQ(slider(kDisB).getValue(), position);
    }
    m_aDevice.backlight = 50;
    m_pPanel->onDeviceChange();
    EXPECT_EQ(slider(kDisB).getValue(), 50);
    // A value from elsewhere shows as it is, also when the sent one comes again afterwards.
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 51, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 51);
    m_pPanel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, 50, 0));
    EXPECT_EQ(slider(kDisB).getValue(), 49);
}

TEST_F(GrovelleHalvarPanelTest, ACapTouchLightsTheKnobsLabel)
{
    makePanel(false);
    const auto active = [&]
    {
        const std::string* value = touch().getValueLabel()->getAttribute("ShowActive");
        return value ? *value : "<none>";
    };
    m_pPanel->onAnyCapacitiveTouchChange(true);
    EXPECT_EQ(active(), "true");
    m_pPanel->onAnyCapacitiveTouchChange(false);
    EXPECT_EQ(active(), "false");
}

/// The picture over the test's model, with the user's preferences in a temporary folder.
class GrovelleHalvarNoticeTest : public GrovelleHalvarDeviceTest
{
protected:
    void SetUp() override
    {
        GrovelleHalvarDeviceTest::SetUp();
        m_vecEnv.push_back(
            std::make_unique<VX::GP::Testing::ScopedEnv>("HOME", m_aTemp.file("home").c_str()));
        m_vecEnv.push_back(
            std::make_unique<VX::GP::Testing::ScopedEnv>("XDG_CONFIG_HOME", m_aTemp.file("config").c_str()));
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_pModel->setDeviceAvailable(true);
        m_pPicture = std::make_shared<VX::GrovelleHalvarWidget>(m_pModel.get());
    }
    void TearDown() override
    {
        m_pPicture.reset();
        VX::GP::Registry::deInit();
        m_vecEnv.clear();
        GrovelleHalvarDeviceTest::TearDown();
    }

    /// The overlay the picture shows; null for none.
    std::shared_ptr<VX::IModalOverlay> overlay() const
    {
        for (const auto& bar : m_pPicture->getChildren())
            if (bar->getId().str() == "ControllerWidgetOverlayBar" && !bar->getChildren().empty())
                return std::dynamic_pointer_cast<VX::IModalOverlay>(bar->getChildren().front());
        return nullptr;
    }
    std::string title() const
    {
        const auto shown = overlay();
        return shown ? shown->getTitleLabel()->getText() : "<none>";
    }

    VX::GP::Testing::TempFolder m_aTemp;
    std::vector<std::unique_ptr<VX::GP::Testing::ScopedEnv>> m_vecEnv;
    std::shared_ptr<VX::GrovelleHalvarWidget> m_pPicture;
};

TEST_F(GrovelleHalvarNoticeTest, OldFirmwareGetsTheNoticeOncePerConnection)
{
    struct tCase
    {
        const char* name;
        std::uint32_t firmware;
        bool answers;
        int switchedOff; ///< negative: not stored
        bool shown;
    };
    const tCase cases[] = {
        {"firmware 21", 21, true, -1, true},  {"firmware 0, preference 0", 0, true, 0, true},
        {"firmware 22", 22, true, -1, false}, {"no answer", 21, false, -1, false},
        {"switched off", 21, true, 1, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pPicture->onDeviceStatusChanged();
        m_pModel->setDeviceAvailable(false);
        m_pPicture->onDeviceStatusChanged();
        m_pModel->setDeviceAvailable(true);
        m_aDevice.firmware = c.firmware;
        m_aDevice.firmwareAnswers = c.answers;
        if (c.switchedOff >= 0)
        {
            ASSERT_TRUE(VX::GP::Registry::set("GrovelleHalvarNotifyFWUpdate", c.switchedOff,
                                              VX::GP::Registry::eSetUser));
        }
        m_pPicture->onDeviceStatusChanged();
        EXPECT_EQ(title(), c.shown ? "Touch-Sensitive Knobs" : "<none>");
        EXPECT_EQ(m_pPicture->isFirmwareNoticeShown(), c.shown);
        if (c.shown)
        {
            ASSERT_EQ(overlay()->getBodyItems().size(), 2u);
        }
        m_pModel->setDeviceAvailable(false);
        m_pPicture->onDeviceStatusChanged();
        EXPECT_EQ(overlay(), nullptr) << "unplugging closes it";
        m_pModel->setDeviceAvailable(true);
    }
}

TEST_F(GrovelleHalvarNoticeTest, ClosedStaysAwayUntilReplugAndTheCheckboxWritesAtOnce)
{
    m_pPicture->onDeviceStatusChanged();
    ASSERT_NE(overlay(), nullptr);
    overlay()->onButtonClicked(VX::IModalOverlay::s_strDontShowAgain, 1);
    int stored = 0;
    EXPECT_TRUE(VX::GP::Registry::get("GrovelleHalvarNotifyFWUpdate", 0, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 1);
    ASSERT_NE(overlay(), nullptr) << "the checkbox leaves it open";
    overlay()->onButtonClicked(VX::IModalOverlay::s_strDontShowAgain, 0);
    overlay()->onButtonClicked("Close", 1);
    EXPECT_EQ(overlay(), nullptr);

    m_pPicture->onDeviceStatusChanged();
    EXPECT_EQ(overlay(), nullptr) << "a realign does not bring it back";
    m_pModel->setDeviceAvailable(false);
    m_pPicture->onDeviceStatusChanged();
    m_pModel->setDeviceAvailable(true);
    m_pPicture->onDeviceStatusChanged();
    EXPECT_EQ(title(), "Touch-Sensitive Knobs") << "a re-plug brings it back";
}

TEST_F(GrovelleHalvarNoticeTest, AnotherOverlayDefersTheNoticeAndUnpluggingClosesIt)
{
    auto other = std::make_shared<VX::IModalOverlay>();
    other->setTitleText("Other");
    m_pPicture->showMessageOverlay(other);
    ASSERT_TRUE(m_pPicture->isMessageOverlayShowing());
    m_pPicture->onDeviceStatusChanged();
    EXPECT_EQ(title(), "Other");
    EXPECT_FALSE(m_pPicture->isFirmwareNoticeShown());
    m_pModel->setDeviceAvailable(false);
    m_pPicture->onDeviceStatusChanged();
    EXPECT_EQ(overlay(), nullptr);
    m_pModel->setDeviceAvailable(true);
    m_pPicture->onDeviceStatusChanged();
    EXPECT_EQ(title(), "Touch-Sensitive Knobs");
}

} // namespace
} // namespace GrovelleHalvarModelTests
