// The Grovelle Zentro editor: the model's answers over the real map handler, its device properties as
// the unit receives them on a fake service, the four controllers and their panel, and the picture's
// elements, page sets, selection and labels.
#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovelleZentroController.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GrovelleZentroTests
{
namespace
{

using VX::IAssignmentSupport;
using VX::IPagesSupport;
using Names = std::vector<std::string>;

// Property codes: the unit's id, two LED levels, and the backlight, which serves here as a code
// the Zentro does not support.
constexpr std::uint32_t kInID = 0x496E4944;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kLED1 = 0x4C454431;
constexpr std::uint32_t kDisB = 0x44697342;

// Turns a plain number into a set type, so the tables can also use numbers such as 3 and 5, for
// which the unit has no page set.
IPagesSupport::eSetType set(unsigned n)
{
    return static_cast<IPagesSupport::eSetType>(n);
}

VX::tModelHandle<VX::GrovelleZentroInstanceModel> setUpModel(unsigned id = 0)
{
    // `id` tells the up to four units of this kind apart; the tests that need no particular unit
    // use 0.
    auto model = VX::makeModel<VX::GrovelleZentroInstanceModel>(id);
    EXPECT_TRUE(model->init());
    EXPECT_TRUE(model->initControllerAndMapping());
    return model;
}

TEST(GrovelleZentroModel, AnswersItsFactsPagesAndSpecialActions)
{
    auto model = setUpModel();
    EXPECT_EQ(model->getProductType(), 9u);
    EXPECT_EQ(model->getUSBProductID(), 0x1500u);
    EXPECT_EQ(model->getControllerName(), "Grovelle Zentro");
    EXPECT_EQ(model->getSupportedControllerDevices(), 4u);
    EXPECT_EQ(model->getNumberOfDeviceSections(), 1u);
    EXPECT_EQ(model->getNumberOfPageSets(), 3u);
    EXPECT_FALSE(model->supportsHSBFeedbackMode());
    EXPECT_TRUE(model->getRequiredVDDFileName().empty());

    struct tPageCase
    {
        // One page set with one position in it, and the answers expected for that pair.
        unsigned set;
        unsigned position;
        const char* name;
        unsigned maximum;
        bool supported;
    };
    // Positions count from 0: position 3 of set 1 is page 4, and position 7 of set 2 is page H.
    // Sets 3 and 5 are not the unit's, so they fall back to "Page N", have no page limit and count
    // as unsupported.
    const tPageCase pages[] = {
        {0, 0, "Matrix Page 1", 8, true},
        {1, 3, "I/O and Level Page 4", 4, true},
        {2, 0, "Touch Strip Page A", 8, true},
        {2, 7, "Touch Strip Page H", 8, true},
        {5, 0, "Page 1", IPagesSupport::kUnlimitedPageCount, false},
        {3, 1, "Page 2", IPagesSupport::kUnlimitedPageCount, false},
    };
    for (const tPageCase& c : pages)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model->getDefaultPageName(set(c.set), c.position), c.name);
        EXPECT_EQ(model->getMaximumPageCount(set(c.set)), c.maximum);
        EXPECT_EQ(model->arePagesOfTypeSupported(set(c.set)), c.supported);
        // Both answers are true even for the sets that the unit does not support.
        EXPECT_TRUE(model->isPageCountEditable(set(c.set)));
        EXPECT_TRUE(model->isPageEnabledStateEditable(set(c.set)));
    }

    std::vector<std::pair<unsigned, bool>> signalled;
    model->sigPagesEnabled.connect([&](unsigned s, bool on) { signalled.emplace_back(s, on); });
    // 7 stands for on: the state reads back as true and the signal carries true, not the number.
    model->setPagesOfTypeEnabled(set(2), 7);
    EXPECT_TRUE(model->getPagesOfTypeEnabled(set(2)));
    model->setPagesOfTypeEnabled(set(2), 0);
    EXPECT_FALSE(model->getPagesOfTypeEnabled(set(2)));
    EXPECT_EQ(signalled, (std::vector<std::pair<unsigned, bool>>{{2, true}, {2, false}}));

    // The default selection, then the controls selected with a main one.
    Names selected;
    for (const auto& row : model->getSectionSelection(0)->m_vecRows)
        selected.push_back(row.getName());
    EXPECT_EQ(selected, Names{"BtnArrange"});
    // A main control with the controls that must fill its special and extra slots when it is
    // selected.
    struct tSpecial
    {
        const char* main;
        const char* special;
        const char* extra; ///< "" for none
    };
    // "EncBrowse" is the one of the three with an extra control, so both answers to the question
    // about the extra action are covered.
    const tSpecial specials[] = {
        {"TstC", "CapTstC", ""}, {"EncBrowse", "PshBrowse", "CapBrowse"}, {"FswTip", "FswRing", ""}};
    for (const tSpecial& c : specials)
    {
        SCOPED_TRACE(c.main);
        model->setAssignmentSelectionTo(c.main);
        const auto* special = model->getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial);
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->getControlID(), c.special);
        // The first character of `extra` is zero for an empty text, which turns "none" into false.
        EXPECT_EQ(model->haveAllSelectedAssignmentsExtraAction(), *c.extra != 0);
        if (*c.extra != 0)
        {
            EXPECT_EQ(model->getCurrentSelectedAssignment(IAssignmentSupport::eActionExtra)->getControlID(),
                      c.extra);
        }
    }
}

// A fixture for models whose unit is on the recording fake service, where the tests can look at
// the messages sent and decide how reads are answered.
class ZentroProperties : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        // The shared controller manager goes before the rig's own teardown, so one test's manager
        // does not carry over into the next.
        VX::ControllerManager::releaseInstance();
        UnitRig::RecordingServiceRig::TearDown();
    }
};

/// A read of a property record: whether the model answers it and the record's value after the read.
struct tRead
{
    // The record is passed to the model and may be filled by it. `m_nValue` is what it must hold
    // afterwards, which for an unfilled record is the value it came with.
    VX::HWL2::MapProperty m_aRecord;
    bool m_bAnswered;
    std::uint32_t m_nValue;
};

// The list is taken by value because each read writes into its record.
void expectReads(VX::GrovelleZentroInstanceModel& model, std::vector<tRead> reads)
{
    for (tRead& read : reads)
    {
        // The type is copied before the read, so a failure names the type that was asked for.
        const std::uint32_t type = read.m_aRecord.m_nType;
        EXPECT_EQ(model.getModelProperty(read.m_aRecord), read.m_bAnswered)
            << read.m_aRecord.m_nId << " type " << type;
        EXPECT_EQ(read.m_aRecord.m_nValue, read.m_nValue) << read.m_aRecord.m_nId << " type " << type;
    }
}

TEST_F(ZentroProperties, TheUnitsIdAndLEDLevelsReachTheUnit)
{
    auto model = setUpModel(1);
    connect(*model, "ZEN");
    // The three codes that belong to the unit are supported; the display backlight checked after
    // them is not.
    for (std::uint32_t code : {kInID, kLED0, kLED1})
        EXPECT_TRUE(model->queryModelPropertySupport(code)) << code;
    EXPECT_FALSE(model->queryModelPropertySupport(kDisB));

    // Only the low 8 bits of the value go to the unit: 0x105 sends device id 5.
    model->setModelProperty(VX::HWL2::MapProperty::makeInteger(kInID, 0x105, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDeviceId).word16, 5u);
    model->setModelProperty(VX::HWL2::MapProperty::makeInteger(kLED1, 90, 0));
    // An LED level goes out as a general integer property: the code in the first word, the level
    // in the second.
    const tWords led = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(led.word16, kLED1);
    EXPECT_EQ(led.word20, 90u);
    // Still one message, so the LED write did not send the device id again.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetDeviceId), 1u);

    // Reads the unit does not answer are answered with 0; a code the model does not support is refused
    // and the record left as it was.
    VX::HWL2::MapProperty floating = VX::HWL2::MapProperty::makeInteger(kLED1, 1234, 0);
    // An integer record relabelled as a float, keeping its value of 1234. That makes it visible
    // whether a read writes into it.
    floating.m_nType = VX::HWL2::MapProperty::eTypeFloat;
    // The integer read replaces 77 with 0. The float record is accepted, yet its 1234 stays. The
    // unsupported code is refused and keeps its 99.
    expectReads(*model, {{VX::HWL2::MapProperty::makeInteger(kLED0, 77, 0), true, 0u},
                         {floating, true, 1234u},
                         {VX::HWL2::MapProperty::makeInteger(kDisB, 99, 0), false, 99u}});
}

TEST_F(ZentroProperties, AnAnsweredReadFillsOnlyAnIntegerRecord)
{
    const auto record = m_pService->m_fnClientRequest;
    // The rig's recorder still runs first, so requests are recorded as usual. After that, integer
    // property reads are answered with 42 and other requests are left alone.
    m_pService->m_fnClientRequest = [record](VX::HWL2::Message& message)
    {
        record(message);
        if (message.getCode() != VX::HWL2::eMsgGetUIntProperty)
            return false;
        message.writeU32(20, 42);
        // Declares the word at offset 20, four bytes long, to be the reply.
        message.setReply(20, 4);
        return true;
    };
    // The service is told the id of this unit before the model, made with the same id 3, connects
    // to it.
    m_pService->setDeviceId("ZEN", 3);
    auto model = setUpModel(3);
    connect(*model, "ZEN");
    VX::HWL2::MapProperty floating = VX::HWL2::MapProperty::makeInteger(kLED0, 1234, 0);
    floating.m_nType = VX::HWL2::MapProperty::eTypeFloat;
    // The LED read now brings the unit's 42. The float record keeps its 1234 even though an answer
    // is available, and the id reads as 3.
    expectReads(*model, {{VX::HWL2::MapProperty::makeInteger(kLED0, 0, 0), true, 42u},
                         {floating, true, 1234u},
                         {VX::HWL2::MapProperty::makeInteger(kInID, 0, 0), true, 3u}});
}

TEST(GrovelleZentroControllers, FourUnitsShareTheMasterAndHaveTheirPanel)
{
    const VX::tControllerModelBinding* row = nullptr;
    // A row whose name differs leaves `row` unchanged, so it stays null if no row has this name.
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        row = std::strcmp(model.m_szName, "Grovelle Zentro") == 0 ? &model : row;
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->m_nUnits, 4u);
    ASSERT_NE(row->m_fnCreate, nullptr);
    {
        // The inner block ends the lives of the controllers and the panel before the last check,
        // which needs them gone.
        std::vector<std::unique_ptr<VX::IController>> controllers;
        for (unsigned id = 0; id < 4; ++id)
            controllers.push_back(row->m_fnCreate(id));
        // A second loop, so the names and ids are checked while all four units exist. Ids count
        // from 0 and the displayed number from 1: id 2 is "Grovelle Zentro - 3".
        for (unsigned id = 0; id < 4; ++id)
        {
            EXPECT_EQ(controllers[id]->getName(), "Grovelle Zentro");
            EXPECT_EQ(controllers[id]->getDisplayName(), "Grovelle Zentro - " + std::to_string(id + 1));
            EXPECT_EQ(controllers[id]->getModel()->getModelInstanceID(), id);
        }
        // Unit 2 is used so that a panel tied to the first unit by mistake would fail the two
        // pointer checks below.
        auto panel = controllers[2]->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        Names names;
        for (const auto& child : panel->getChildren())
            names.push_back(child->getId().str());
        EXPECT_EQ(names, (Names{"Status", "DeviceName"}));
        EXPECT_EQ(panel->getIController(), controllers[2].get());
        EXPECT_EQ(panel->getIModel(), controllers[2]->getModel());
        EXPECT_EQ(panel->propertyWidgets().count(kInID), 1u);
        EXPECT_NE(panel, controllers[2]->getControllerPreferencePanel());
        EXPECT_NE(VX::GrovelleZentroMasterModel::s_pMasterInstanceModel, nullptr);
    }
    // The master has an instance while the units live, as checked inside the block, and none after
    // the last one is gone.
    EXPECT_EQ(VX::GrovelleZentroMasterModel::s_pMasterInstanceModel, nullptr);
}

// --- the picture ---

struct PictureRig
{
    // The picture works on the model's address. `model` is declared first, so it is made before
    // the picture and destroyed after it.
    PictureRig() : model(setUpModel()), picture(std::make_shared<VX::GrovelleZentroWidget>(model.get())) {}
    std::string attribute(const std::string& id, const char* name) const
    {
        const std::string* value = picture->getElementWidgets().at(id)->getAttribute(name);
        return value ? *value : "<none>";
    }
    /// The printed key standing in the switch's place: a bar of the switch's class beside it that is no
    /// control; null when there is none.
    const VX::TWL::Widget* printedKey(const std::string& id) const
    {
        // The element and its printed key share a parent and the style class, which is the id. The
        // cast tells them apart: the element is an assignable widget and the printed key is not.
        const auto& element = picture->getElementWidgets().at(id);
        for (const auto& child : element->getParent()->getChildren())
            if (child->getStyle().str() == id &&
                dynamic_cast<VX::AssignableWidgetBase*>(child.get()) == nullptr)
                return child.get();
        return nullptr;
    }
    VX::tModelHandle<VX::GrovelleZentroInstanceModel> model;
    std::shared_ptr<VX::GrovelleZentroWidget> picture;
};

TEST(GrovelleZentroPicture, EveryElementIsAGeneratedButtonFiledByItsPageSet)
{
    PictureRig rig;
    const auto& elements = rig.picture->getElementWidgets();
    // The picture keeps its own lists by page set, and the framework's registry checked further
    // down keeps others; their counts differ for sets 1 and 2.
    ASSERT_EQ(elements.size(), 126u);
    EXPECT_EQ(rig.picture->getPageElements(0).size(), 64u);
    EXPECT_TRUE(rig.picture->getPageElements(1).empty());
    EXPECT_TRUE(rig.picture->getPageElements(2).empty());
    for (const auto& [id, element] : elements)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(element->getId().str(), "AssignableButton");
        EXPECT_EQ(element->getStyle().str(), id);
        EXPECT_EQ(rig.attribute(id, "page"), "<Page>");
        EXPECT_EQ(rig.attribute(id, "selected"), "false");
    }
    // The framework's registry: key 1 the browse encoder, 2 the strips, 0 the matrix, 8 every element.
    const std::pair<unsigned, std::size_t> keys[] = {{0, 64}, {1, 1}, {2, 8}, {8, 126}};
    // For key 0 this agrees with the picture's own list. Keys 1 and 2 hold entries here although
    // the picture's lists for those sets are empty.
    for (const auto& [key, count] : keys)
        EXPECT_EQ(rig.picture->getAssignablePageElementsForPageSet(key, 0).size(), count) << key;
    EXPECT_EQ(rig.picture->getAssignablePageElementsForPageSet(1, 0).count("EncBrowse"), 1u);

    auto panel = rig.picture->getChildren().front();
    EXPECT_EQ(panel->getId().str(), "MainPanel");
    EXPECT_EQ(panel->getSize(), (VX::GP::Point{920, 770}));
    EXPECT_EQ(rig.picture->getChildren().back()->getId().str(), "BoxDragger");
    // The unit has three page sets, numbered 0 to 2, so there is no menu for 3.
    EXPECT_EQ(rig.picture->getPageMenu(3), nullptr);
    EXPECT_EQ(rig.picture->getPageMenu(1)->getText(), "IOLevel");
}

TEST(GrovelleZentroPicture, APageSetHidesItsSelectorsAndTheirSelectionGoes)
{
    PictureRig rig;
    // Selects one button that the page set will hide and one that it will not, to show that just
    // the hidden one loses its selection.
    rig.model->setAssignmentSelectionTo("BtnScene2");
    rig.model->setOrAddAssignmentSelection("BtnA1", IAssignmentSupport::eSelectAddToggle);
    auto menu = rig.picture->getPageMenu(0);
    const auto& scene2 = rig.picture->getElementWidgets().at("BtnScene2");

    // With matrix pages on, the eight scene buttons choose pages on the unit, so the picture
    // withdraws them and shows the set's menu.
    rig.picture->enablePageSet(0, true);
    for (unsigned k = 1; k <= 8; ++k)
    {
        const auto& scene = rig.picture->getElementWidgets().at("BtnScene" + std::to_string(k));
        EXPECT_FALSE(scene->isVisible()) << k;
        EXPECT_FALSE(scene->isEnabled()) << k;
    }
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(rig.model->isAssignmentSelected("BtnScene2")) << "a hidden button is not edited";
    // In its place the unit's key keeps its look and name, printed: it takes no press.
    const VX::TWL::Widget* printed = rig.printedKey("BtnScene2");
    ASSERT_NE(printed, nullptr);
    EXPECT_TRUE(printed->isVisible());
    EXPECT_FALSE(printed->isEnabled());
    ASSERT_EQ(printed->getChildren().size(), 1u);
    // The cast to a reference throws if the child is not a button, which fails the test. The text
    // must be the one on the hidden element's face.
    EXPECT_EQ(
        dynamic_cast<const VX::TWL::Button&>(*printed->getChildren()[0]).getText(),
        std::dynamic_pointer_cast<VX::AssignableWidget<VX::TWL::Button>>(scene2)->getControl()->getText());
    // Two empty texts would also be equal, so the name is checked to be there.
    EXPECT_FALSE(dynamic_cast<const VX::TWL::Button&>(*printed->getChildren()[0]).getText().empty());
    EXPECT_TRUE(rig.model->isAssignmentSelected("BtnA1"));

    // With labels off only a selected element is labelled, every enabled one drawn; a hidden selector stays
    // hidden although selected.
    rig.picture->selectAssignment("BtnScene2");
    rig.picture->selectAssignment("BtnA1");
    // The picture has no element for "CapTstA"; selecting it must change nothing, which the
    // element count below confirms.
    rig.picture->selectAssignment("CapTstA");
    rig.picture->setLabelVisibility(false);
    EXPECT_FALSE(scene2->isVisible());
    EXPECT_TRUE(rig.picture->getElementWidgets().at("BtnA1")->isLabelShown());
    // "BtnA2" is not selected: it is still drawn, but without its label.
    EXPECT_TRUE(rig.picture->getElementWidgets().at("BtnA2")->isVisible());
    EXPECT_FALSE(rig.picture->getElementWidgets().at("BtnA2")->isLabelShown());
    EXPECT_EQ(rig.picture->getElementWidgets().size(), 126u) << "an id without element adds none";

    // A known selection before the set is switched off, so the check after it shows that bringing
    // the scene buttons back does not disturb it.
    rig.model->setAssignmentSelectionTo("BtnA1");
    rig.picture->enablePageSet(0, false);
    EXPECT_TRUE(scene2->isVisible());
    EXPECT_TRUE(scene2->isEnabled());
    EXPECT_FALSE(printed->isVisible());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(rig.model->isAssignmentSelected("BtnA1")) << "the selection stays";

    rig.picture->setLabelVisibility(true);
    EXPECT_TRUE(rig.picture->getElementWidgets().at("BtnA2")->isLabelShown());
    rig.picture->deselectAssignment();
    EXPECT_EQ(rig.attribute("BtnA1", "selected"), "false");

    // The I/O and touch-strip sets hide their own rows; a set without a menu changes nothing.
    rig.picture->enablePageSet(1, true);
    for (const char* id : {"BtnIn1", "BtnMst", "BtnGrp", "BtnCue"})
        EXPECT_FALSE(rig.picture->getElementWidgets().at(id)->isVisible()) << id;
    // The scene button stays visible because set 0 was switched off above: sets hide their own
    // buttons and leave those of others.
    rig.picture->enablePageSet(2, true);
    EXPECT_FALSE(rig.picture->getElementWidgets().at("BtnGroupH")->isVisible());
    EXPECT_TRUE(rig.picture->getElementWidgets().at("BtnScene1")->isVisible());
    // No check follows; the call just has to return normally for a set that has no menu.
    rig.picture->enablePageSet(3, true);
}

TEST(GrovelleZentroPicture, OnlyTheMatrixPageSetRelabelsAndBtnRecordIsNoHostTransport)
{
    PictureRig rig;
    // Texts that the model would not give, so a refreshed label can be told from an untouched one.
    rig.picture->getElementWidgets().at("BtnA1")->setLabelText("stale A1");
    rig.picture->getElementWidgets().at("TstA")->setLabelText("stale TstA");
    // Sets 2 and 1 are updated first and must leave the old text of "TstA" standing; the update of
    // set 0 then has to replace that of "BtnA1".
    rig.picture->updatePageEntries(2);
    rig.picture->updatePageEntries(1);
    EXPECT_EQ(rig.picture->getElementWidgets().at("TstA")->getTextEdit()->getButton()->getText(),
              "stale TstA");
    rig.picture->updatePageEntries(0);
    EXPECT_EQ(rig.picture->getElementWidgets().at("BtnA1")->getTextEdit()->getButton()->getText(),
              rig.model->getAssignmentLabel("BtnA1"));

    // These five carry the attribute from the start, set to "false". "BtnRecord" does not have it,
    // so it can never be taken for a button that follows the host.
    for (const char* id : {"BtnPlay", "BtnArrowLeft", "BtnArrowRight", "BtnTempo", "BtnGrid"})
        EXPECT_EQ(rig.attribute(id, "asTransport"), "false") << id;
    EXPECT_EQ(rig.attribute("BtnRecord", "asTransport"), "<none>");
    EXPECT_FALSE(rig.picture->findTransportEntry("BtnRecord"));
    // The layer on which an element's selection is shown: the transport panel for "BtnPlay", but
    // the picture itself for "BtnRecord".
    EXPECT_EQ(rig.picture->getSelectionWidgetLayerForId("BtnRecord"), rig.picture);
    auto transport = rig.picture->getSelectionWidgetLayerForId("BtnPlay");
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->getId().str(), "TransportPanel");
    EXPECT_EQ(*transport->getAttribute("forController"), "GZN");
    EXPECT_EQ(*transport->getAttribute("isTransport"), "false");
}

TEST_F(ZentroProperties, AfterATemplateChangeTheFiveFollowTheHostTransportAndBtnRecordStaysOut)
{
    // The manager reads the service's version (the fake's is past 0x10500) once.
    VX::ControllerManager::getInstance();
    // Made after the manager, so the picture finds the service's version already known.
    PictureRig rig;
    // On and then off, so the marks must follow the template's setting in both directions.
    for (unsigned value : {1u, 0u})
    {
        SCOPED_TRACE(value);
        rig.model->setTemplateIntegerProperty(VX::HWL2::kMapPropHandleTransport, value, 0);
        // The picture is told of the change by hand, since this rig has nothing else that would
        // pass it on.
        rig.picture->onTemplateChanged();
        const char* expected = value != 0 ? "true" : "false";
        for (const char* id : {"BtnPlay", "BtnArrowLeft", "BtnArrowRight", "BtnTempo", "BtnGrid"})
            EXPECT_EQ(rig.attribute(id, "asTransport"), expected) << id;
        EXPECT_EQ(rig.attribute("BtnRecord", "asTransport"), "<none>");
    }
}

/// The picture in the project's skin, painted off screen.
class ZentroPaintedPicture : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The pane is given the picture's full size of 920 by 770, and one painting settles the layout
    // before a test asks where an element lies.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{920, 770}, "default.css");
        m_pRoot->insertChild(m_aRig.picture, "Picture");
        m_aRig.picture->setPos(VX::GP::Point{0, 0});
        m_aRig.picture->setSize(VX::GP::Point{920, 770});
        paintSettled();
    }
    // Errors from reading the style sheets would have been collected in the sink, so they are
    // checked here for every test of the fixture.
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // The pane drops its share of the picture before it is torn down; `m_aRig` still holds
        // both the picture and the model at that point.
        m_pRoot->clearChildren();
        ProjectSkinPane::TearDown();
    }

    PictureRig m_aRig;
};

TEST_F(ZentroPaintedPicture, ASelectedElementShowsTheSelectedFrame)
{
    const auto& element = *m_aRig.picture->getElementWidgets().at("BtnC4");
    // The position is taken once and used for all three paintings, as a selection changes the
    // frame's colour and not its place.
    const VX::GP::Rect drawn = paneRect(element);
    // The element's frame, beside its picture.
    const VX::GP::Point probe{drawn.x1, (drawn.y1 + drawn.y2) / 2};
    constexpr std::uint32_t kFrame = 0xFF17181B;
    constexpr std::uint32_t kSelectedFrame = 0xFF3D8FD6;
    // The plain colour is checked first, so the later match must come from the selection.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kFrame}}), "");
    m_aRig.picture->selectAssignment("BtnC4");
    // Nothing is marked for repainting by hand here: selecting the element has to be enough for
    // the next painting to show the new frame.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kSelectedFrame}}), "");
    m_aRig.picture->deselectAssignment();
    // The frame returns to its first colour, so deselecting repaints the element as well.
    EXPECT_EQ(VX::UIA::Testing::checkPixels(paintSettled(), {{probe.x, probe.y, kFrame}}), "");
}

} // namespace
} // namespace GrovelleZentroTests
