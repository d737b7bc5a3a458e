// The Grovelle Pipsa and Pipsa MK2 editors' models and preference panels: identity, pages, special
// actions and Shift-click ranges over the real map handlers; the device settings as the unit receives them
// on a fake service; the panels' sliders, their liveness and the MK2's store request.
#include "UnitRig.h"

#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/server/IPCConnection.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/GrovellePipsaController.h"
#include "vx/mapwright/GrovellePipsaMK2Controller.h"
#include "vx/mapwright/GrovellePipsaMK2PreferencePanel.h"
#include "vx/mapwright/GrovellePipsaPreferencePanel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GrovellePipsaModelTests
{
namespace
{

using VX::IAssignmentSupport;
using VX::IPagesSupport;
using Names = std::vector<std::string>;

// The property codes of the three device settings. The tests match reports by them, find the
// panels' sliders by them and build reports from them. The backlight travels as an integer, the
// contrast and the pad sensitivity as floats.
constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kDisC = 0x44697343;
constexpr std::uint32_t kPadS = 0x50616453;

// Reads the selection of section 0, the one device section these units have. A model without a
// selection gives an empty list, so a comparison fails with readable names instead of following a
// null pointer.
Names selected(const VX::Model& model)
{
    Names names;
    if (const auto* selection = model.getSectionSelection(0))
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
    return names;
}

/// A model set up as the controller manager sets it up: special actions, ranges, template, default selection.
template <class Instance>
VX::tModelHandle<Instance> setUpModel()
{
    // The two steps run in this order, as the picture tests do too. They are EXPECT checks because
    // a gtest ASSERT returns without a value, which a function returning a handle cannot do.
    auto model = VX::makeModel<Instance>(0);
    EXPECT_TRUE(model->init());
    EXPECT_TRUE(model->initControllerAndMapping());
    return model;
}

// Runs one set of checks on either unit. The first two names of `mainRange` are the ends of the
// third Shift-click range, and the whole list is also its expected result, so it needs at least
// two names.
template <class Instance>
void expectFacts(std::uint32_t type, std::uint32_t usb, const char* name, const Names& mainRange)
{
    SCOPED_TRACE(name);
    auto model = setUpModel<Instance>();
    EXPECT_EQ(model->getProductType(), type);
    EXPECT_EQ(model->getUSBProductID(), usb);
    EXPECT_EQ(model->getControllerName(), name);
    EXPECT_EQ(model->getNumberOfDeviceSections(), 1u);
    EXPECT_EQ(model->getNumberOfPageSets(), 2u);
    EXPECT_TRUE(model->isDeviceEnabled());
    EXPECT_EQ(selected(*model), Names{"Pad1"});

    // Positions count from 0 while names count from 1 or A: position 0 is "Knob Page 1", and
    // position 7 is "Pad Page H", the eighth letter and the last page the maximum of 8 allows.
    EXPECT_EQ(model->getDefaultPageName(IPagesSupport::eSetPages, 0), "Knob Page 1");
    EXPECT_EQ(model->getDefaultPageName(IPagesSupport::eSetGroups, 7), "Pad Page H");
    // Type 2 lies past the unit's two page sets. It still gets a name, the plain "Page N" with N
    // one above the position, although the model reports the type as unsupported below.
    EXPECT_EQ(model->getDefaultPageName(static_cast<IPagesSupport::eSetType>(2), 1), "Page 2");
    EXPECT_EQ(model->getMaximumPageCount(IPagesSupport::eSetGroups), 8u);
    EXPECT_EQ(model->getMaximumPageCount(IPagesSupport::eSetPages), IPagesSupport::kUnlimitedPageCount);
    EXPECT_TRUE(model->arePagesOfTypeSupported(IPagesSupport::eSetGroups));
    EXPECT_FALSE(model->arePagesOfTypeSupported(static_cast<IPagesSupport::eSetType>(2)));

    // One plain click followed by one Shift-click, and the controls that must be selected
    // afterwards.
    struct tClick
    {
        const char* first;
        const char* shifted;
        Names expected;
    };
    // The first pair takes in the six controls between its ends. "F2" and "Sampling" share no
    // range, so the Shift-click leaves just the control clicked last. The third pair is the one
    // that differs between the units; its pointers stay valid because `mainRange` outlives the
    // loop.
    const tClick clicks[] = {
        {"Scene",
         "Mute",
         {"Scene", "Pattern", "Pad Mode", "Navigate", "Duplicate", "Select", "Solo", "Mute"}},
        {"F2", "Sampling", {"Sampling"}},
        {mainRange[0].c_str(), mainRange[1].c_str(), mainRange},
    };
    for (const tClick& click : clicks)
    {
        SCOPED_TRACE(click.shifted);
        model->setAssignmentSelectionTo(click.first);
        model->setOrAddAssignmentSelection(click.shifted, IAssignmentSupport::eSelectRange);
        Names got = selected(*model);
        // Both lists are sorted since the test asks which controls a range holds, not in which
        // order the model keeps them.
        std::sort(got.begin(), got.end());
        Names expected = click.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
    // The special actions: the dial's push, each pad's pressure.
    for (const auto& [main, special] :
         {std::pair<const char*, const char*>{"Dial", "Push"}, {"Pad16", "Pressure16"}})
    {
        // The special slot belongs to whatever is selected, so the main control has to be selected
        // before the slot is asked for.
        model->setAssignmentSelectionTo(main);
        const VX::HWL2::Assignment* slot =
            model->getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial);
        // ASSERT leaves the function here, because the next line follows the pointer.
        ASSERT_NE(slot, nullptr) << main;
        EXPECT_EQ(slot->getControlID(), special);
    }
}

TEST(GrovellePipsaModels, EachUnitAnswersItsFactsRangesAndSpecialActions)
{
    // The last argument holds the ends of the range that differs: the Pipsa's runs from "Main" to
    // "Enter", the MK2's from "Control" to "Main".
    expectFacts<VX::GrovellePipsaInstanceModel>(6, 0x1110, "Grovelle Pipsa", {"Main", "Enter"});
    expectFacts<VX::GrovellePipsaMK2InstanceModel>(7, 0x1200, "Grovelle Pipsa MK2", {"Control", "Main"});
}

// Switching pad pages on resets a selection that holds an upper pad to the default "Pad1". The
// whole selection goes, not just the upper pad. Switching them off leaves the selection as it is.
TEST(GrovellePipsaModels, PadPagesLeaveNoUpperPadSelected)
{
    auto model = setUpModel<VX::GrovellePipsaInstanceModel>();
    std::vector<std::pair<unsigned, bool>> signalled;
    model->sigPagesEnabled.connect([&](unsigned set, bool on) { signalled.emplace_back(set, on); });

    // `selection` is made first, then the pad pages are switched to `enable`, and `after` is what
    // must be selected then.
    struct tCase
    {
        Names selection;
        bool enable;
        Names after;
    };
    // The cases share one model and run in order. With Pad3 and Pad8 nothing changes. Pad12 beside
    // Pad3 brings the selection back to Pad1 alone, so Pad3 is lost as well. The last case
    // switches the pages off and keeps Pad12.
    const tCase cases[] = {
        {{"Pad3", "Pad8"}, true, {"Pad3", "Pad8"}},
        {{"Pad3", "Pad12"}, true, {"Pad1"}},
        {{"Pad12"}, false, {"Pad12"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selection.back());
        // The first name replaces the selection left by the previous case; the others are added by
        // toggling, which would remove a name that was already selected.
        model->setAssignmentSelectionTo(c.selection[0]);
        for (std::size_t i = 1; i < c.selection.size(); ++i)
            model->setOrAddAssignmentSelection(c.selection[i], IAssignmentSupport::eSelectAddToggle);
        // Checks the starting selection, in order, so that a failure below can be put down to the
        // page switch.
        ASSERT_EQ(selected(*model), c.selection);
        model->setPagesOfTypeEnabled(IPagesSupport::eSetGroups, c.enable);
        EXPECT_EQ(selected(*model), c.after);
        EXPECT_EQ(model->getPagesOfTypeEnabled(IPagesSupport::eSetGroups), c.enable);
    }
    // The knob pages cannot be switched: nothing changes, nothing is signalled.
    model->setPagesOfTypeEnabled(IPagesSupport::eSetPages, false);
    EXPECT_TRUE(model->getPagesOfTypeEnabled(IPagesSupport::eSetPages));
    // One signal per case, carrying set 1, the pad pages. The second {1, true} shows that
    // switching on pages that are already on signals again. The refused switch of the knob pages
    // adds no fourth entry.
    EXPECT_EQ(signalled, (std::vector<std::pair<unsigned, bool>>{{1, true}, {1, true}, {1, false}}));
}

// Joins the recording fake service with the ways a model reaches a unit: `connectedModel` connects
// a bare model and records its events, while `holdUnit` also obtains the focus, which the panels'
// tests need.
class PipsaSettings : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        // The controller manager is a single shared instance, so it is released after each test,
        // ahead of the rig's own teardown, and the next test starts without it.
        VX::ControllerManager::releaseInstance();
        UnitRig::RecordingServiceRig::TearDown();
    }

    /// The model with its unit connected on the fake service, present to its map handler, its events
    /// recorded.
    template <class Instance>
    VX::tModelHandle<Instance> connectedModel(const std::string& serial)
    {
        // The listener is attached before the unit is connected, so that events raised from the
        // connection onwards can be recorded too.
        auto model = setUpModel<Instance>();
        model->attachAsynchronousEventListener(&m_aListener);
        connect(*model, serial);
        // The map handler is given its controller first and told of the unit's presence second.
        // The tests need both, since the reports they wait for come by way of the map handler.
        model->getMapHandler().setController(model->getController2());
        model->getMapHandler().onDeviceEvent(true);
        return model;
    }
    /// Waits (at most 5 s) for the model's report of the property.
    bool reported(std::uint32_t code, std::uint32_t value)
    {
        // Polls because the report arrives asynchronously. Events are moved from the listener into
        // `m_vecEvents`, which lasts for the whole test, so a report that came during an earlier
        // wait is still found. For the same reason a second wait for the same code and value is
        // met by the first report.
        return VX::GP::Testing::waitUntil(
            [&]
            {
                for (auto& event : m_aListener.take())
                    m_vecEvents.push_back(std::move(event));
                for (const auto& event : m_vecEvents)
                {
                    // Events of other kinds cast to null and are passed over. Values are compared
                    // as raw 32-bit words, so a float has to be handed in through `floatBits`.
                    const auto* property = dynamic_cast<const VX::AsyncModelPropertyEvent*>(event.get());
                    if (property != nullptr && property->m_aProperty.m_nId == code &&
                        property->m_aProperty.m_nValue == value)
                        return true;
                }
                return false;
            });
    }

    /// Connects the model's controller as the unit `serial` and has the service grant it the focus; the
    /// model reports its device available.
    template <class Instance>
    void holdUnit(Instance& model, const std::string& serial)
    {
        auto controller = VX::HWL2::Controller::make<typename Instance::tController>();
        ASSERT_TRUE(controller->connect(serial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi,
                                        &m_aCallback));
        // The controller moves into the model on the next line; the plain pointer stays usable
        // because the model now owns the object.
        auto* raw = controller.get();
        model.setController(std::move(controller));
        // The service's grant of the focus: a message with the true result in the word at offset
        // 16. It goes to the client that connected last, which is the controller connected just
        // above.
        VX::HWL2::SimpleMessage<32> focus(VX::HWL2::eMsgFocusState, 8);
        focus.writeU32(16, VX::HWL2::s_nResultTrue);
        ASSERT_TRUE(m_pService->getLastClient()->sendMessage(focus));
        // The grant is handled asynchronously, so the focus is awaited before the model is told
        // that its device is available.
        ASSERT_TRUE(VX::GP::Testing::waitUntil([raw] { return raw->hasFocus(); }));
        model.setDeviceAvailable(true);
        ASSERT_TRUE(model.isDeviceAvailable());
    }

    /// Takes the service's notifications of a held unit and does nothing with them.
    struct tQuietCallback : VX::HWL2::ControllerCallback
    {
        void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
        void onFloatPropertyChanged(std::uint32_t, float) override {}
        void onDeviceEvent(bool) override {}
        void onFocusEvent(bool) override {}
    };

    // A fixture member because the controllers keep working with its address after `holdUnit`
    // returns; it outlives the models that the test bodies create.
    tQuietCallback m_aCallback;
    VX::TESTING::RecordingEventListener m_aListener;
    // Reports collected so far in this test, kept between calls of `reported`.
    std::vector<std::unique_ptr<VX::IAsyncModelEvent>> m_vecEvents;
};

std::uint32_t floatBits(float value)
{
    // Takes the word from the library's own float property, so the expected value is packed just
    // as the messages and reports pack it.
    return VX::HWL2::MapProperty::makeFloat(0, value, 0).m_nValue;
}

// Each setting is followed on two paths: the message that reaches the service, and the property
// event the model sends to its listener.
TEST_F(PipsaSettings, SettersWriteTheUnitAndReportToTheMapHandler)
{
    auto pipsa = connectedModel<VX::GrovellePipsaInstanceModel>("PIPSA");
    // 40 must arrive twice: as the second word of the message, behind display number 0, and as the
    // value of the backlight report.
    pipsa->setDisplayBacklight(40);
    const tWords backlight = waitFor(VX::HWL2::eMsgSetDisplayBacklight);
    EXPECT_EQ(backlight.word16, 0u) << "display 0";
    EXPECT_EQ(backlight.word20, 40u);
    EXPECT_TRUE(reported(kDisB, 40));
    pipsa->setDisplayContrast(0.37f, 0);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDisplayContrast).word16, 0u);
    EXPECT_TRUE(reported(kDisC, floatBits(0.37f)));
    // For this unit the sensitivity is checked by its report alone; the MK2's test below also
    // checks the message that carries it.
    pipsa->setPadSensitivity(0.5f);
    EXPECT_TRUE(reported(kPadS, floatBits(0.5f)));
    // The Pipsa keeps no pad-page colour.
    pipsa->setCurrentGroupPageColor(4);
    EXPECT_EQ(pipsa->getCurrentGroupPageColor(), 0u);
}

// Where the MK2 differs from the Pipsa: sensitivity travels as a general float property, and the
// current pad page remembers its colour.
TEST_F(PipsaSettings, TheMK2WritesSensitivityAsAPropertyAndKeepsThePadPageColour)
{
    auto mk2 = connectedModel<VX::GrovellePipsaMK2InstanceModel>("PIPSAMK2");
    mk2->setPadSensitivity(0.25f);
    const tWords sensitivity = waitFor(VX::HWL2::eMsgSetFloatProperty);
    // A general property message names its property, so the first word is the code and the second
    // the value, here the bits of 0.25.
    EXPECT_EQ(sensitivity.word16, kPadS);
    EXPECT_EQ(sensitivity.word20, floatBits(0.25f));
    EXPECT_TRUE(reported(kPadS, floatBits(0.25f)));
    mk2->setDisplayBacklight(70);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetDisplayBacklight).word20, 70u);

    // The factory template has pad pages: the current one takes the colour.
    mk2->setCurrentGroupPageColor(4);
    EXPECT_EQ(mk2->getCurrentGroupPageColor(), 4u);
    // A second colour shows that the stored one is replaced, not just set once.
    mk2->setCurrentGroupPageColor(11);
    EXPECT_EQ(mk2->getCurrentGroupPageColor(), 11u);
}

// --- the preference panels ---

std::shared_ptr<VX::TWL::BrightSlider> sliderOf(VX::PreferencePanel& panel, std::uint32_t code)
{
    // Looks a slider up by its property code, so the tests do not depend on where the panel places
    // it.
    return panel.propertyWidget<VX::TWL::BrightSlider>(code);
}

TEST(GrovellePipsaPanels, WithoutADeviceEverySectionWidgetIsOff)
{
    // Both controllers are made without a service or a held unit, which is the state this test is
    // about.
    VX::GrovellePipsaController pipsa(0);
    VX::GrovellePipsaMK2Controller mk2(0);
    for (auto panel : {pipsa.getControllerPreferencePanel(), mk2.getControllerPreferencePanel()})
    {
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->sectionWidgets().size(), 8u) << "two headers, three labels and three sliders";
        for (const auto& widget : panel->sectionWidgets())
            EXPECT_FALSE(widget->isEnabled()) << widget->getId().str();
        // A report while the editor does not hold the unit moves nothing.
        auto slider = sliderOf(*panel, kPadS);
        ASSERT_NE(slider, nullptr);
        // The value is remembered rather than assumed. A report of 0.9 that got through would put
        // the slider at 90, as the held-unit test shows for 0.5 and 50.
        const int before = slider->getValue();
        panel->onDevicePropertyChange(VX::HWL2::MapProperty::makeFloat(kPadS, 0.9f, 0));
        EXPECT_EQ(slider->getValue(), before);
    }
    // Both panels live until the comparison ends, so the second cannot be given the address of the
    // first and pass for the same object.
    EXPECT_NE(pipsa.getControllerPreferencePanel(), pipsa.getControllerPreferencePanel())
        << "a new one each time";
}

TEST_F(PipsaSettings, AHeldUnitsValuesShowAndAnEditComesBackWithoutMovingTheSlider)
{
    VX::GrovellePipsaMK2Controller controller(0);
    // The cast holds because this controller was made for the MK2, so its model is the MK2's
    // instance model.
    auto* model = static_cast<VX::GrovellePipsaMK2InstanceModel*>(controller.getModel());
    // The unit answers the panel's reads: backlight 70, contrast 0.25, sensitivity 0.5.
    const auto record = m_pService->m_fnClientRequest;
    // Wraps the rig's recorder instead of replacing it: each request is still recorded first,
    // which `waitFor` and `countOf` rely on, and then the three reads get an answer.
    m_pService->m_fnClientRequest = [record](VX::HWL2::Message& message)
    {
        record(message);
        switch (message.getCode())
        {
        case VX::HWL2::eMsgGetDisplayBacklight:
            message.writeU32(20, 70);
            break;
        case VX::HWL2::eMsgGetDisplayContrast:
            message.writeU32(20, floatBits(0.25f));
            break;
        // The same 0.5 answers a read of whichever float property is asked for, as the code in the
        // request is not looked at.
        case VX::HWL2::eMsgGetFloatProperty:
            message.writeU32(20, floatBits(0.5f));
            break;
        default:
            // Returning false says that this handler gave no answer, which is right for the
            // writes.
            return false;
        }
        // Marks the four bytes at offset 20, the word written above, as the reply.
        message.setReply(20, 4);
        return true;
    };
    // The answers are in place before the unit is held, and the unit is held before the panel is
    // made, so the panel meets a live unit from the start.
    holdUnit(*model, "PANELMK2");
    auto panel = controller.getControllerPreferencePanel();
    for (const auto& widget : panel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled()) << widget->getId().str();
    // The backlight is shown as it is, the two floats in hundredths: 0.25 gives 25 and 0.5 gives
    // 50.
    EXPECT_EQ(sliderOf(*panel, kDisB)->getValue(), 70);
    EXPECT_EQ(sliderOf(*panel, kDisC)->getValue(), 25);
    EXPECT_EQ(sliderOf(*panel, kPadS)->getValue(), 50);

    // A report from the unit and the slider position it must lead to.
    struct tReport
    {
        VX::HWL2::MapProperty property;
        int position;
    };
    // 250 stops at 100, the slider's top. The last two show rounding to the nearest step: 0.005 is
    // half a step and goes up to 1, 0.004 is less than half and goes to 0.
    const tReport reports[] = {
        {VX::HWL2::MapProperty::makeInteger(kDisB, 70, 0), 70},
        {VX::HWL2::MapProperty::makeInteger(kDisB, 250, 0), 100},
        {VX::HWL2::MapProperty::makeFloat(kDisC, 0.25f, 0), 25},
        {VX::HWL2::MapProperty::makeFloat(kPadS, 0.005f, 0), 1},
        {VX::HWL2::MapProperty::makeFloat(kPadS, 0.004f, 0), 0},
    };
    for (const tReport& report : reports)
    {
        panel->onDevicePropertyChange(report.property);
        EXPECT_EQ(sliderOf(*panel, report.property.m_nId)->getValue(), report.position) << report.position;
    }

    // The user drags the contrast to 37: 0.37 to display 0; the report coming back sets 37 again.
    auto contrast = sliderOf(*panel, kDisC);
    // The true flag makes this count as the user's edit, which is what sends the contrast to the
    // unit.
    contrast->setValue(37, true);
    const tWords sent = waitFor(VX::HWL2::eMsgSetDisplayContrast);
    EXPECT_EQ(sent.word16, 0u);
    panel->onDevicePropertyChange(VX::HWL2::MapProperty::makeFloat(kDisC, 0.37f, 0));
    EXPECT_EQ(contrast->getValue(), 37);
    // A report that wrote back to the unit would cause a further report, so the count has to stay
    // at the one message of the drag.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetDisplayContrast), 1u) << "the report writes nothing";

    // Closing the preferences: the MK2 stores its settings once.
    panel->onPreferenceDialogClosed();
    // Waits for the request to arrive before counting, since the count alone could be taken too
    // early.
    waitFor(VX::HWL2::eMsgWriteUserData);
    EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 1u);
}

TEST_F(PipsaSettings, ThePipsaPanelStoresNothingOnClosing)
{
    VX::GrovellePipsaController controller(0);
    auto* model = static_cast<VX::GrovellePipsaInstanceModel*>(controller.getModel());
    holdUnit(*model, "PANEL");
    auto panel = controller.getControllerPreferencePanel();
    panel->onPreferenceDialogClosed();
    // A marker after it: requests of one client arrive in order.
    model->setDisplayBacklight(5);
    waitFor(VX::HWL2::eMsgSetDisplayBacklight);
    // The backlight request was sent after the panel closed and has already arrived. A store
    // request from the closing would have come before it and would be counted by now.
    EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 0u);
}

TEST(GrovellePipsaControllers, TheRowsMakeTheNamedControllers)
{
    for (const char* name : {"Grovelle Pipsa", "Grovelle Pipsa MK2"})
    {
        SCOPED_TRACE(name);
        const VX::tControllerModelBinding* row = nullptr;
        // Names are compared by content, and a row that does not match leaves the one found so
        // far.
        for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
            row = std::strcmp(model.m_szName, name) == 0 ? &model : row;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nUnits, 1u);
        ASSERT_NE(row->m_fnCreate, nullptr);
        // The controller lives for one round of the loop, so the Pipsa's is gone before the MK2's
        // is made.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), name);
        EXPECT_EQ(controller->getDisplayName(), name);
        EXPECT_EQ(controller->getModel()->getControllerName(), name);
    }
    // With both controllers destroyed, neither master model may still point to an instance.
    EXPECT_EQ(VX::GrovellePipsaMasterModel::s_pMasterInstanceModel, nullptr);
    EXPECT_EQ(VX::GrovellePipsaMK2MasterModel::s_pMasterInstanceModel, nullptr);
}

} // namespace
} // namespace GrovellePipsaModelTests
