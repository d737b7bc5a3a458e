/*
 * Drives the Deckora add-on preference panels against a recorded service, in both directions: unit
 * answers and reports must show on the widgets, and user changes must go out as requests. A test
 * sets the answers, connects a model's controller through holdUnit, asks for the panel, then
 * compares widgets and recorded requests. Answers have to be set before the panel is made or
 * refreshed, since that is when it reads. Requests are recorded as they reach the service, so
 * tests wait for them, and that nothing was sent is shown by a marker write sent afterwards.
 * Further fixtures add calibration wizards and device-name menus.
 */
#include "StyledPaneSupport.h"
#include "UnitRig.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinK2PreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinM3ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinM4ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinV3ControllerPreferencePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace DeckoraPreferencePanelTests
{
namespace
{

using VX::GP::makeFourCC;
using VX::HWL2::MapProperty;

// The off state's brightness; kLED1 below is the on state's. Several tests give the two different
// values so that a panel which swapped them would fail.
constexpr std::uint32_t kLED0 = makeFourCC("LED0");
constexpr std::uint32_t kLED1 = makeFourCC("LED1");
// The display's brightness and the startup mode (kStMM) have request messages of their own. Here
// their codes serve as keys of the stored answers, and as the codes under which reports and
// widgets are looked up.
constexpr std::uint32_t kDisB = makeFourCC("DisB");
constexpr std::uint32_t kStMM = makeFourCC("StMM");
constexpr std::uint32_t kFSMd = makeFourCC("FSMd");

/// The service of a unit: it records every request and answers the panels' reads from `answer`.
class DeckoraPanelTest : public UnitRig::RecordingServiceRig
{
protected:
    // Wraps the rig's request handler in one that also answers. A read is recorded first and
    // answered second, so tests can count reads as well as choose what they return.
    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        // The handler is copied before it is replaced, because the new one calls it. Without the
        // copy the rig's record of requests, on which waitFor, countOf and requestsOf rest, would
        // stay empty.
        const auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            record(message);
            // Guards the answers and the unanswered codes, which a test may change through
            // answer() or leaveUnanswered() while a request is being handled.
            std::lock_guard<std::mutex> lock(m_mtxAnswers);
            switch (message.getCode())
            {
            // A property read carries its code at offset 16 and takes its value at offset 20. The
            // backlight and startup-mode reads carry no code that is looked at here; their message
            // alone selects the stored answer.
            case VX::HWL2::eMsgGetUIntProperty:
                // The request was recorded above, so a read left unanswered still counts as a
                // read. The mixer test relies on this when it expects two reads although one has
                // no answer.
                if (m_setUnanswered.count(message.readU32(16)) != 0)
                    return false;
                // A code that no test has set reads as 0, because the map's operator[] creates the
                // entry with that value.
                message.writeU32(20, m_mapAnswers[message.readU32(16)]);
                break;
            case VX::HWL2::eMsgGetDisplayBacklight:
                message.writeU32(20, m_mapAnswers[kDisB]);
                break;
            case VX::HWL2::eMsgGetStartupMode:
                // The startup mode travels as a four-character code and not as a flag: a stored 1,
                // or another non-zero value, is answered as "MIDI", and 0 as "App ", whose
                // trailing blank belongs to the code.
                message.writeU32(20, m_mapAnswers[kStMM] != 0 ? makeFourCC("MIDI") : makeFourCC("App "));
                break;
            default:
                // Writes and other requests end here: recorded, but given no reply by this
                // handler.
                return false;
            }
            // The reply is the four bytes at offset 20, where each of the cases above has put its
            // value.
            message.setReply(20, 4);
            return true;
        };
    }
    // Releases the controller manager before the rig is torn down, so that what the manager still
    // holds goes while the rig is there.
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    void answer(std::uint32_t code, std::uint32_t value)
    {
        // Changes what later reads return and tells the panel nothing. A panel shows the new value
        // after its next refresh, which tests use to see whether a refresh has read the unit.
        std::lock_guard<std::mutex> lock(m_mtxAnswers);
        m_mapAnswers[code] = value;
    }
    /// The unit's reads of the code go unanswered.
    void leaveUnanswered(std::uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mtxAnswers);
        m_setUnanswered.insert(code);
    }

    /// Connects the model's controller as the unit `serial`, with the service granting it the focus or
    /// not; the model reports its device available.
    template <class Instance>
    void holdUnit(Instance& model, const std::string& serial, bool focus = true)
    {
        // The controller's type comes from the model, so one helper serves every add-on model in
        // these tests. The ASSERTs return from this helper alone; the calling test carries on
        // after a failure.
        auto controller = VX::HWL2::Controller::make<typename Instance::tController>();
        ASSERT_TRUE(controller->connect(serial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi,
                                        &m_aCallback));
        // The model takes the controller over in the next step, so this plain pointer is kept to
        // watch the focus after the move.
        auto* raw = controller.get();
        model.setController(std::move(controller));
        // Without the focus the controller stays connected and the device is still reported as
        // available: the state of a unit whose focus another application holds.
        if (focus)
        {
            // The service sends the focus to its latest client, which is the controller connected
            // above. The message takes effect on the client's side some time later, hence the wait
            // for the flag before going on.
            VX::HWL2::SimpleMessage<32> message(VX::HWL2::eMsgFocusState, 8);
            message.writeU32(16, VX::HWL2::s_nResultTrue);
            ASSERT_TRUE(m_pService->getLastClient()->sendMessage(message));
            ASSERT_TRUE(VX::GP::Testing::waitUntil([raw] { return raw->hasFocus(); }));
        }
        // Comes last, so that the model reports a device only when its controller, and the focus
        // if wanted, are in place.
        model.setDeviceAvailable(true);
    }

    /// The `nth` write of the code through 'Vsu'; 0 when there is none.
    std::uint32_t nthWriteOf(std::uint32_t code, std::size_t nth)
    {
        // Walks through the recorded property writes of every code and counts those of the wanted
        // one. After LED1=75, LED0=37, LED1=100, the second write of LED1 is found at index 3 and
        // gives 100.
        std::size_t seen = 0;
        // The index starts at 1, as waitFor counts, and has no upper bound: the loop ends at the
        // wanted write, or when waitFor comes back with code 0 because no further write came.
        for (std::size_t index = 1;; ++index)
        {
            const tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty, index);
            if (words.code == 0)
                return 0;
            if (words.word16 == code && ++seen == nth)
                return words.word20;
        }
    }

    // Takes the client's events and drops them. The tests decide themselves when a panel hears of
    // something, by calling onDevicePropertyChange or onDeviceChange directly.
    struct tQuietCallback : VX::HWL2::ControllerCallback
    {
        void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
        void onFloatPropertyChanged(std::uint32_t, float) override {}
        void onDeviceEvent(bool) override {}
        void onFocusEvent(bool) override {}
    };

    // Controllers are connected with its address. As a member of the fixture it outlives the
    // controllers that a test body keeps as locals.
    tQuietCallback m_aCallback;
    std::mutex m_mtxAnswers;
    // The unit's values by code, read by the service handler; guarded by m_mtxAnswers, as is the
    // set of unanswered codes.
    std::map<std::uint32_t, std::uint32_t> m_mapAnswers;
    std::set<std::uint32_t> m_setUnanswered;
};

int sliderAt(const VX::PreferencePanel& panel, std::uint32_t code)
{
    // A panel without a slider for the code gives -1, which no expected position equals, so a
    // missing slider is not taken for one at 0.
    auto slider = panel.propertyWidget<VX::TWL::BrightSlider>(code);
    return slider ? slider->getValue() : -1;
}

void expectAllEnabled(const VX::PreferencePanel& panel, bool enabled)
{
    // An empty list would let the loop pass without having checked a widget, so it fails first.
    ASSERT_FALSE(panel.sectionWidgets().empty());
    for (const auto& widget : panel.sectionWidgets())
        EXPECT_EQ(widget->isEnabled(), enabled) << widget->getId().str();
}

/// The names of the panel's rows, top to bottom.
std::vector<std::string> rowsOf(const VX::PreferencePanel& panel)
{
    std::vector<std::string> rows;
    for (const auto& child : panel.getChildren())
        rows.push_back(child->getId().str());
    return rows;
}

// On the V3 the slider's 0 to 100 covers 50 to 100 for the on state and 25 to 50 for the off
// state, and the fraction is dropped. Position 50 writes 50 + 25 = 75 and 25 + 12.5 = 37.5, sent
// as 37.
TEST_F(DeckoraPanelTest, V3SlidersWriteTheUnitsOwnRangesInSinglePrecisionSteps)
{
    VX::DeckoraTrelkinV3Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinV3InstanceModel*>(controller.getModel());
    answer(kLED1, 60); // position 20
    answer(kLED0, 30); // position 20
    holdUnit(*model, "V3");
    auto panel = controller.getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    expectAllEnabled(*panel, true);
    auto on = panel->propertyWidget<VX::TWL::BrightSlider>(kLED1);
    auto off = panel->propertyWidget<VX::TWL::BrightSlider>(kLED0);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    // Both sliders start at 20, because 60 lies 10 of 50 above 50 and 30 lies 5 of 25 above 25.
    // The first case moves them to 50, and each later case differs from the one before, so every
    // step is a change.
    ASSERT_EQ(on->getValue(), 20);
    ASSERT_EQ(off->getValue(), 20);

    struct tCase
    {
        int position;
        std::uint32_t on;
        std::uint32_t off;
    };
    // 10 and 60 land just below 55 / 80 and 27.5 / 40: 0.01 is not exact in single precision.
    const tCase cases[] = {{50, 75, 37}, {100, 100, 50}, {0, 50, 25},
                           {10, 54, 27}, {60, 79, 39},   {1, 50, 25}};
    std::size_t nth = 0;
    for (const tCase& step : cases)
    {
        SCOPED_TRACE(step.position);
        // Each step is expected to write each code once, so the step's number is also the number
        // of its write. A write made while the panel loaded would shift the count and fail the
        // first step.
        ++nth;
        on->setValue(step.position, true);
        EXPECT_EQ(nthWriteOf(kLED1, nth), step.on);
        off->setValue(step.position, true);
        EXPECT_EQ(nthWriteOf(kLED0, nth), step.off);
    }
}

// The reverse of the slider test: unit values become positions, with the fraction dropped and the
// ends clamped. For the off state 37 gives (37 - 25) / 25 = 48 of 100; for the on state 120 lies
// above the range and gives 100.
TEST_F(DeckoraPanelTest, V3ShowsTheUnitsValuesOnItsSlidersWithoutWritingBack)
{
    VX::DeckoraTrelkinV3Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinV3InstanceModel*>(controller.getModel());
    answer(kDisB, 50);
    answer(kLED1, 120);
    answer(kLED0, 37);
    answer(kStMM, 1);
    holdUnit(*model, "V3");
    auto panel = std::dynamic_pointer_cast<VX::DeckoraTrelkinV3ControllerPreferencePanel>(
        controller.getControllerPreferencePanel());
    ASSERT_NE(panel, nullptr);
    // The display's range starts at 1, not 0: 50 gives 49 / 99, which is 49.49 of 100 and shows as
    // 49.
    EXPECT_EQ(sliderAt(*panel, kDisB), 49);
    EXPECT_EQ(sliderAt(*panel, kLED1), 100);
    EXPECT_EQ(sliderAt(*panel, kLED0), 48);
    EXPECT_EQ(panel->propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 1);

    struct tReport
    {
        std::uint32_t code;
        std::uint32_t value;
        int position;
    };
    // Covers values below, inside and above each LED range and both ends of the display's. 40 lies
    // under the on state's 50 and shows 0; 51 gives 1 / 50 and shows 2; a display value of 2 gives
    // 1 / 99 and shows 1.
    const tReport reports[] = {{kLED1, 40, 0},  {kLED1, 120, 100}, {kLED1, 51, 2}, {kLED0, 24, 0},
                               {kLED0, 37, 48}, {kLED0, 60, 100},  {kDisB, 1, 0},  {kDisB, 0, 0},
                               {kDisB, 50, 49}, {kDisB, 100, 100}, {kDisB, 2, 1}};
    for (const tReport& report : reports)
    {
        panel->onDevicePropertyChange(MapProperty::makeInteger(report.code, report.value, 0));
        EXPECT_EQ(sliderAt(*panel, report.code), report.position)
            << VX::GP::fourCCToString(report.code) << " " << report.value;
    }
    // Checked apart from the table, since this code belongs to a switcher, for which sliderAt
    // would give -1.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kStMM, 0, 0));
    EXPECT_EQ(panel->propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 0);

    // A marker write: requests of one client arrive in order, so no reload wrote before it.
    panel->changeScaledBrightness(0, false);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty).word16, kLED1);
    // The marker is itself a write of kLED1, so the code checked above does not tell it from a
    // reload's write; the count of one does. The display's brightness has its own message and is
    // counted separately.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 1u);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetDisplayBacklight), 0u);
}

TEST_F(DeckoraPanelTest, V3StoresItsUserDataOnClosingOnlyWhileReady)
{
    // Unit 2 is there but another application holds its focus: nothing stored.
    VX::DeckoraTrelkinV3Controller unfocused(1);
    auto* unfocusedModel = static_cast<VX::DeckoraTrelkinV3InstanceModel*>(unfocused.getModel());
    // The two units get different serials, by which requestsOf tells their requests apart at the
    // end.
    holdUnit(*unfocusedModel, "V3B", false);
    auto unfocusedPanel = unfocused.getControllerPreferencePanel();
    expectAllEnabled(*unfocusedPanel, false);
    unfocusedPanel->onPreferenceDialogClosed();

    // Unit 1 in focus: nothing while it is gone, one store while it is there.
    VX::DeckoraTrelkinV3Controller present(0);
    auto* presentModel = static_cast<VX::DeckoraTrelkinV3InstanceModel*>(present.getModel());
    holdUnit(*presentModel, "V3A");
    auto panel = present.getControllerPreferencePanel();
    // No onDeviceChange follows, so the panel is not told that the unit has gone. It has to ask
    // the model's state at the moment of closing.
    presentModel->setDeviceAvailable(false);
    panel->onPreferenceDialogClosed();
    presentModel->setDeviceAvailable(true);
    panel->onPreferenceDialogClosed();
    // Markers after it: each unit's next request comes after any store it sent.
    unfocusedModel->setModelIntegerProperty(kLED1, 60);
    presentModel->setModelIntegerProperty(kLED1, 60);
    // One marker from each unit makes two writes. Once both are there, a store that either unit
    // had sent before its marker is recorded too, and the counts below are final.
    waitFor(VX::HWL2::eMsgSetUIntProperty, 2);
    // The panel was closed twice and one store is expected: the closing while the unit was gone
    // must not have sent one.
    EXPECT_EQ(requestsOf("V3A", VX::HWL2::eMsgWriteUserData).size(), 1u);
    EXPECT_EQ(requestsOf("V3B", VX::HWL2::eMsgWriteUserData).size(), 0u);
}

// These three models show and write the unit's number as it is, clamped at 100. An on state of 73
// shows as 73, where the V3 would show (73 - 50) / 50 = 46.
TEST_F(DeckoraPanelTest, P4K2AndK2MK2ShowAndWriteRawValues)
{
    answer(kLED1, 73);
    answer(kLED0, 0);
    answer(kStMM, 1);
    // nthWriteOf looks at the writes of all units together and the record is not cleared between
    // them, so the count runs on: the second unit's first write of a code is the fourth.
    std::size_t writes = 0; // of each LED code, over the three units
    // The lambda is generic over controller and model, which makes the panel's type a dependent
    // one; hence the "template" in the propertyWidget calls.
    const auto check = [&](auto& controller, auto* model, const std::string& serial)
    {
        SCOPED_TRACE(serial);
        model->setFocus(true); // the K2 goes by its model's flag
        holdUnit(*model, serial);
        auto panel = controller.getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        expectAllEnabled(*panel, true);
        EXPECT_EQ(sliderAt(*panel, kLED1), 73);
        EXPECT_EQ(sliderAt(*panel, kLED0), 0);
        EXPECT_EQ(panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 1);
        // The last pair leaves the switcher at 0 and the sliders at 0 (on) and 100 (off), so that
        // the user's changes further down start from a different value.
        const std::tuple<std::uint32_t, std::uint32_t, int> reports[] = {
            {kLED1, 100, 100}, {kLED1, 0, 0}, {kLED0, 37, 37}, {kLED0, 250, 100}, {kStMM, 0, 0}};
        for (const auto& [code, value, position] : reports)
        {
            panel->onDevicePropertyChange(MapProperty::makeInteger(code, value, 0));
            if (code == kStMM)
                EXPECT_EQ(panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), position);
            else
                EXPECT_EQ(sliderAt(*panel, code), position) << value;
        }
        // The off state gets one less than the on state: 99, 36 and 0 beside 100, 37 and 1. The
        // two codes therefore carry different values in each round, and a mix-up shows.
        for (int position : {100, 37, 1})
        {
            ++writes;
            panel->template propertyWidget<VX::TWL::BrightSlider>(kLED1)->setValue(position, true);
            EXPECT_EQ(nthWriteOf(kLED1, writes), static_cast<std::uint32_t>(position));
            panel->template propertyWidget<VX::TWL::BrightSlider>(kLED0)->setValue(position - 1, true);
            EXPECT_EQ(nthWriteOf(kLED0, writes), static_cast<std::uint32_t>(position - 1));
        }
        // The startup mode goes out as its own message, so it does not disturb the running count
        // of property writes.
        panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->setValue(1, true);
        EXPECT_TRUE(waitForRequests(serial, VX::HWL2::eMsgSetStartupMode, 1));
    };
    {
        // Each controller lives in a block of its own and is destroyed before the next model's
        // unit is connected.
        VX::DeckoraTrelkinP4Controller p4(0);
        check(p4, static_cast<VX::DeckoraTrelkinP4InstanceModel*>(p4.getModel()), "P4");
    }
    {
        VX::DeckoraTrelkinK2Controller k2(0);
        check(k2, static_cast<VX::DeckoraTrelkinK2InstanceModel*>(k2.getModel()), "K2");
    }
    {
        VX::DeckoraTrelkinK2MK2Controller mk2(0);
        check(mk2, static_cast<VX::DeckoraTrelkinK2MK2InstanceModel*>(mk2.getModel()), "K2MK2");
    }
}

// Two flags can say that a unit has the focus: the model's own and that of its client controller.
// The test sets them against each other for each model, so that the panel's state shows which one
// it follows.
TEST_F(DeckoraPanelTest, TheK2GoesByItsModelsFocusAndTheP4ByItsUnits)
{
    answer(kLED1, 30);
    VX::DeckoraTrelkinK2Controller k2(0);
    auto* k2Model = static_cast<VX::DeckoraTrelkinK2InstanceModel*>(k2.getModel());
    k2Model->setFocus(true);
    holdUnit(*k2Model, "K2");
    auto k2Panel = k2.getControllerPreferencePanel();
    expectAllEnabled(*k2Panel, true);
    ASSERT_EQ(sliderAt(*k2Panel, kLED1), 30);
    // Another application takes the focus: the unit is still there, the controls keep their values.
    k2Model->setFocus(false);
    answer(kLED1, 90);
    // The unit would now answer 90. The slider staying at 30 shows that a refresh without the
    // focus does not read.
    k2Panel->onDeviceChange();
    expectAllEnabled(*k2Panel, false);
    EXPECT_EQ(sliderAt(*k2Panel, kLED1), 30);
    k2Panel->onDevicePropertyChange(MapProperty::makeInteger(kLED1, 90, 0));
    EXPECT_EQ(sliderAt(*k2Panel, kLED1), 30);

    // The P4 follows its client controller's flag, whatever its model's says.
    VX::DeckoraTrelkinP4Controller p4(0);
    auto* p4Model = static_cast<VX::DeckoraTrelkinP4InstanceModel*>(p4.getModel());
    p4Model->setFocus(false);
    holdUnit(*p4Model, "P4");
    auto p4Panel = p4.getControllerPreferencePanel();
    expectAllEnabled(*p4Panel, true);
    // The answer is still the 90 set above, so the P4 has read its unit although its model's flag
    // is false.
    EXPECT_EQ(sliderAt(*p4Panel, kLED1), 90);
    // The focus alone is not enough: with the device gone the panel goes off as well, and keeps
    // the value it last showed.
    p4Model->setDeviceAvailable(false);
    p4Panel->onDeviceChange();
    expectAllEnabled(*p4Panel, false);
    EXPECT_EQ(sliderAt(*p4Panel, kLED1), 90);
}

TEST_F(DeckoraPanelTest, TheAddOnPanelsHaveTheirRows)
{
    // Pairs a way to make a panel with the row names it must have. The panel is made through a
    // function, so it comes into being inside the loop.
    struct tCase
    {
        std::function<std::shared_ptr<VX::PreferencePanel>()> make;
        std::vector<std::string> rows;
    };
    // The rows that close each of the four pages. The LEDs header is followed by two rows of the
    // same name, one for each LED slider, so names repeat and their order matters.
    const std::vector<std::string> tail = {"LEDs",   "Brightness", "Brightness",
                                           "Status", "DeviceName", "MIDISwitch"};
    VX::DeckoraTrelkinV3Controller v3(0);
    VX::DeckoraTrelkinP4Controller p4(0);
    VX::DeckoraTrelkinK2Controller k2(0);
    VX::DeckoraTrelkinK2MK2Controller mk2(0);
    // Takes the head by value, because the shared tail is appended to that copy.
    const auto rows = [&tail](std::vector<std::string> head)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const tCase cases[] = {
        {[&] { return v3.getControllerPreferencePanel(); },
         rows({"Calibration", "CalibrationRow", "Calibration", "CalibrationRow", "Display", "Brightness"})},
        {[&] { return p4.getControllerPreferencePanel(); },
         rows({"Calibration", "CalibrationRow", "Calibration", "CalibrationRow"})},
        {[&] { return k2.getControllerPreferencePanel(); }, rows({"Calibration", "CalibrationRow"})},
        {[&] { return mk2.getControllerPreferencePanel(); }, rows({"Calibration", "CalibrationRow"})},
    };
    for (const tCase& test : cases)
    {
        auto panel = test.make();
        ASSERT_NE(panel, nullptr);
        // The whole list is compared in order, so a row that is missing, added or moved fails.
        EXPECT_EQ(rowsOf(*panel), test.rows);
        // No unit: everything off, reports ignored.
        expectAllEnabled(*panel, false);
    }
    auto k2Panel = k2.getControllerPreferencePanel();
    std::vector<std::string> texts;
    for (const auto& widget : k2Panel->sectionWidgets())
        if (auto label = std::dynamic_pointer_cast<VX::TWL::Label>(widget))
            texts.push_back(label->getText());
    ASSERT_FALSE(texts.empty());
    // The K2's first label heads its single calibration section, so its text tells what that
    // section is about where the row names cannot.
    EXPECT_EQ(texts.front(), "Effect Knobs");
}

// The R3 uses raw values like the P4: 20 answered shows as 20, and 37 on the slider goes out as
// 37. Unlike the V3 it sends no user data when its dialog closes.
TEST_F(DeckoraPanelTest, R3WritesThroughItsModelAndShowsReportsWithoutWritingBack)
{
    VX::DeckoraTrelkinR3Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinR3InstanceModel*>(controller.getModel());
    answer(kLED1, 20);
    answer(kLED0, 10);
    holdUnit(*model, "R3");
    auto panel = controller.getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<std::string> rows = rowsOf(*panel);
    const std::vector<std::string> expected = {"CalibrationHeaderKnobs",
                                               "CalibrationRow",
                                               "CalibrationRow",
                                               "CalibrationHeaderFaders",
                                               "CalibrationRow",
                                               "CalibrationRow",
                                               "CalibrationHeaderJogwheels",
                                               "CalibrationRow",
                                               "CalibrationRow",
                                               "LEDs",
                                               "Brightness",
                                               "Brightness",
                                               "Status",
                                               "MIDISwitch"};
    EXPECT_EQ(rows, expected);
    expectAllEnabled(*panel, true);
    EXPECT_EQ(sliderAt(*panel, kLED1), 20);
    EXPECT_EQ(sliderAt(*panel, kLED0), 10);
    // No answer was set for the startup mode, so the service gives "App " and the switcher stands
    // at 0.
    EXPECT_EQ(panel->propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 0);

    panel->propertyWidget<VX::TWL::BrightSlider>(kLED1)->setValue(37, true);
    const tWords written = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(written.word16, kLED1);
    EXPECT_EQ(written.word20, 37u);
    // A report has to move the slider without going back to the unit. Were the 80 written, it
    // would be the second write, in the place where the marker is expected.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kLED1, 80, 0));
    EXPECT_EQ(sliderAt(*panel, kLED1), 80);
    panel->onPreferenceDialogClosed();
    // A marker: nothing was written between the slider's write and it.
    panel->propertyWidget<VX::TWL::BrightSlider>(kLED0)->setValue(11, true);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty, 2).word16, kLED0);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 2u);
    EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 0u);
}

// Goes through what the R5 has beyond the R3's page, the footswitch menu, then through reports and
// the unit's departure. Contact 0 shows as "Tip" and the answered 2 as "Ring".
TEST_F(DeckoraPanelTest, R5FootswitchStartupAndLeaving)
{
    VX::DeckoraTrelkinR5Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinR5InstanceModel*>(controller.getModel());
    answer(kFSMd, 2);
    answer(kStMM, 0);
    holdUnit(*model, "R5");
    auto panel = std::dynamic_pointer_cast<VX::DeckoraTrelkinR5ControllerPreferencePanel>(
        controller.getControllerPreferencePanel());
    ASSERT_NE(panel, nullptr);
    expectAllEnabled(*panel, true);
    auto footswitch = panel->propertyWidget<VX::TWL::ButtonMenu>(kFSMd);
    ASSERT_NE(footswitch, nullptr);
    EXPECT_EQ(footswitch->getText(), "Ring");
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 0, 0));
    EXPECT_EQ(footswitch->getText(), "Tip");

    std::vector<std::string> labels;
    for (const auto& widget : panel->sectionWidgets())
        if (auto label = std::dynamic_pointer_cast<VX::TWL::Label>(widget))
            labels.push_back(label->getText());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "EQs & Filters"), labels.end());

    // Three calls, two expected writes: 1 first, then 0. Had the 7 been sent, it would be the
    // second write in place of the 0.
    panel->onFootswitchChange(1);
    panel->onFootswitchChange(7); // not a contact: ignored
    panel->onFootswitchChange(0);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty, 1).word20, 1u);
    const tWords tip = waitFor(VX::HWL2::eMsgSetUIntProperty, 2);
    EXPECT_EQ(tip.word16, kFSMd);
    EXPECT_EQ(tip.word20, 0u);

    panel->onDevicePropertyChange(MapProperty::makeInteger(kStMM, 1, 0));
    EXPECT_EQ(panel->propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 1);
    // A report above the slider's end is clamped: 120 shows as 100. That 100 is also the value
    // which must survive the unit's departure below.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 120, 0));
    EXPECT_EQ(sliderAt(*panel, kLED0), 100);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 2u) << "reports write nothing";
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetStartupMode), 0u);

    // The unit leaves: every section widget, the six calibration buttons too, goes off.
    model->setDeviceAvailable(false);
    panel->onDeviceChange();
    expectAllEnabled(*panel, false);
    // The buttons stay among the section widgets after the unit has gone. Counting them shows that
    // the check above covered all six and not just the labels.
    std::size_t buttons = 0;
    for (const auto& widget : panel->sectionWidgets())
        if (widget->getId().str() == "RecalibrateButton")
            ++buttons;
    EXPECT_EQ(buttons, 6u);
    // The 5 would show at once if it were accepted; 100 means the report was dropped.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 5, 0));
    EXPECT_EQ(sliderAt(*panel, kLED0), 100);
}

// The unit is connected and available, but the focus is withheld. The panel does not read the 44
// that the unit would answer, and it drops reports, so the slider stays at 0 and the menu at
// "Tip".
TEST_F(DeckoraPanelTest, R5WithoutTheFocusIgnoresReports)
{
    VX::DeckoraTrelkinR5Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinR5InstanceModel*>(controller.getModel());
    answer(kLED1, 44);
    holdUnit(*model, "R5", false);
    auto panel = controller.getControllerPreferencePanel();
    expectAllEnabled(*panel, false);
    EXPECT_EQ(sliderAt(*panel, kLED1), 0) << "nothing read";
    panel->onDevicePropertyChange(MapProperty::makeInteger(kLED1, 60, 0));
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 1, 0));
    EXPECT_EQ(sliderAt(*panel, kLED1), 0);
    EXPECT_EQ(panel->propertyWidget<VX::TWL::ButtonMenu>(kFSMd)->getText(), "Tip");
}

/// The second-generation decks' pages: the R3 MK2's and the R5 MK2's, which differ in one row label and
/// the footswitch rows.
class DeckoraMK2PanelTest : public DeckoraPanelTest
{
protected:
    void TearDown() override
    {
        // The hooks set by the tests refer to local variables, so none may stay behind, even when
        // a test ends early.
        m_aBackend->setModalHook(nullptr);
        DeckoraPanelTest::TearDown();
    }

    /// The rows top to bottom, a calibration row with its label's text.
    static std::vector<std::string> labelledRows(const VX::PreferencePanel& panel)
    {
        std::vector<std::string> rows;
        for (const auto& child : panel.getChildren())
        {
            std::string row = child->getId().str();
            // The calibration rows share one id, so the label's text is added to tell them apart,
            // as in "CalibrationRow FX". A row without such a label keeps its bare id. The cast
            // goes by the id: a part named "RecalibrateLabel" has to be a label.
            for (const auto& part : child->getChildren())
                if (part->getId().str() == "RecalibrateLabel")
                    row += " " + static_cast<const VX::TWL::Label&>(*part).getText();
            rows.push_back(row);
        }
        return rows;
    }

    /// Clicks each "Recalibrate" button in turn and answers the titles of the wizards it opened (each
    /// cancelled at once).
    std::vector<std::string> wizardTitlesOfClicks(const VX::PreferencePanel& panel)
    {
        std::vector<std::string> titles;
        // The wizard is modal, so the key press further down does not return until it has been
        // closed. The hook runs while it is open, notes the title and then cancels.
        m_aBackend->setModalHook(
            [&titles](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                titles.push_back(window.getTitle());
                CalibrationWizard::WizardView(window).press("CANCEL");
            });
        // Follows the order of the section widgets, so the titles come out in the order of the
        // buttons. Both the type and the id have to match; other buttons are passed over.
        for (const auto& widget : panel.sectionWidgets())
            if (auto button = std::dynamic_pointer_cast<VX::TWL::Button>(widget))
                if (widget->getId().str() == "RecalibrateButton")
                {
                    // Return on the focused button clicks it, as the mouse does.
                    button->keyAction = 1;
                    VX::UIA::KeyDownEventData key;
                    key.key = CalibrationWizard::WizardView::s_nReturnKey;
                    EXPECT_TRUE(button->onKey(VX::UIA::eEventKeyDown, &key));
                }
        m_aBackend->setModalHook(nullptr);
        return titles;
    }

    /// The requests of a panel's unit that change it, in order, up to the marker write of 'Mark' that this
    /// sends first: one client's requests arrive in order.
    std::vector<tWords> writesBefore(VX::Model& model)
    {
        // The marker goes through the same client as the panel's writes, so once it is recorded
        // the earlier ones are too. Its code is one that the panels do not write in these tests.
        model.getController()->setUIntProperty(makeFourCC("Mark"), 0);
        std::vector<tWords> writes;
        // Each pass takes the lock anew and gives it up before the next, so that the service can
        // record further requests in between.
        VX::GP::Testing::waitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(m_mtxWords);
                // Each pass reads the record from its start, so what the previous pass collected
                // has to go; otherwise a write seen in two passes would be listed twice.
                writes.clear();
                for (const tWords& words : m_vecWords)
                {
                    if (words.code == VX::HWL2::eMsgSetUIntProperty && words.word16 == makeFourCC("Mark"))
                        return true;
                    // Property writes and startup-mode writes are collected; reads are left out,
                    // so a refresh that only reads gives an empty list.
                    if (words.code == VX::HWL2::eMsgSetUIntProperty ||
                        words.code == VX::HWL2::eMsgSetStartupMode)
                        writes.push_back(words);
                }
                return false;
            });
        std::lock_guard<std::mutex> lock(m_mtxWords);
        // Emptying the record lets the next call begin with its own requests. An old marker left
        // in it would end the next scan too early.
        m_vecWords.clear();
        return writes;
    }

    /// One model's page through its life: rows, wizards, arrival, writes, reports, focus lost, unit gone.
    template <class Controller, class Instance>
    void checkPage(const std::string& serial, const std::vector<std::string>& rows,
                   const std::vector<std::string>& titles)
    {
        SCOPED_TRACE(serial);
        Controller controller(0);
        auto* model = static_cast<Instance*>(controller.getModel());
        // Above the slider's end on purpose: it has to show as 100, both on arrival and after the
        // later reload.
        answer(kLED1, 150);
        answer(kLED0, 20);
        answer(kStMM, 0);
        answer(kFSMd, 1);
        // Before the unit: everything off, nothing read.
        auto absent = controller.getControllerPreferencePanel();
        // This page is made while there is no unit and is kept for these checks alone. Although
        // the answers are already set, its slider must stand at 0.
        ASSERT_NE(absent, nullptr);
        EXPECT_EQ(labelledRows(*absent), rows);
        expectAllEnabled(*absent, false);
        EXPECT_EQ(sliderAt(*absent, kLED1), 0);

        holdUnit(*model, serial);
        auto panel = controller.getControllerPreferencePanel();
        expectAllEnabled(*panel, true);
        EXPECT_EQ(sliderAt(*panel, kLED1), 100) << "150 reported";
        EXPECT_EQ(sliderAt(*panel, kLED0), 20);
        EXPECT_EQ(panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), 0);
        // Besides checking, the call empties the record, so that the list taken after the user's
        // changes holds those changes alone.
        EXPECT_TRUE(writesBefore(*model).empty()) << "arrival writes nothing";
        EXPECT_EQ(wizardTitlesOfClicks(*panel), titles);

        // The user's changes go out at once.
        panel->template propertyWidget<VX::TWL::BrightSlider>(kLED1)->setValue(37, true);
        panel->template propertyWidget<VX::TWL::BrightSlider>(kLED0)->setValue(5, true);
        panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->setValue(1, true);
        // The three changes must arrive in the order in which they were made, the startup mode as
        // its own message with the code "MIDI" instead of a 1.
        const std::vector<tWords> writes = writesBefore(*model);
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].word16, kLED1);
        EXPECT_EQ(writes[0].word20, 37u);
        EXPECT_EQ(writes[1].word16, kLED0);
        EXPECT_EQ(writes[1].word20, 5u);
        EXPECT_EQ(writes[2].code, VX::HWL2::eMsgSetStartupMode);
        EXPECT_EQ(writes[2].word20, makeFourCC("MIDI"));

        // Reports show, clamped, and write nothing.
        const std::tuple<std::uint32_t, std::uint32_t, int> reports[] = {
            {kLED1, 150, 100}, {kLED1, 60, 60}, {kLED0, 0xFFFFFFFF, 100},
            {kLED0, 3, 3},     {kStMM, 0, 0},   {kStMM, 5, 1}};
        for (const auto& [code, value, shown] : reports)
        {
            panel->onDevicePropertyChange(MapProperty::makeInteger(code, value, 0));
            if (code == kStMM)
                EXPECT_EQ(panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->getValue(), shown);
            else
                EXPECT_EQ(sliderAt(*panel, code), shown) << value;
        }
        EXPECT_TRUE(writesBefore(*model).empty()) << "reports write nothing";

        // Another client takes the focus: reports change nothing.
        giveFocus(*model, false);
        panel->onDevicePropertyChange(MapProperty::makeInteger(kLED1, 90, 0));
        EXPECT_EQ(sliderAt(*panel, kLED1), 60);
        panel->onDeviceChange();
        expectAllEnabled(*panel, false);
        EXPECT_EQ(sliderAt(*panel, kLED1), 60);
        giveFocus(*model, true);
        panel->onDeviceChange();
        expectAllEnabled(*panel, true);
        // The unit still answers 150, so getting the focus back loads that value, clamped to 100,
        // in place of the 60 shown before.
        EXPECT_EQ(sliderAt(*panel, kLED1), 100) << "reloaded";

        // The unit leaves: every section widget goes off, the sliders keep their values.
        panel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 44, 0));
        // The off slider has just been moved to 44 while the unit would answer 20. Keeping 44
        // shows that the refresh did not read the departed unit.
        model->setDeviceAvailable(false);
        panel->onDeviceChange();
        expectAllEnabled(*panel, false);
        EXPECT_EQ(sliderAt(*panel, kLED1), 100);
        EXPECT_EQ(sliderAt(*panel, kLED0), 44);
        // A set holds an id once however many widgets carry it, so a count of 1 below means "there
        // is at least one", not "exactly one".
        std::set<std::string> kinds;
        for (const auto& widget : panel->sectionWidgets())
            kinds.insert(widget->getId().str());
        for (const char* kind : {"Calibration", "RecalibrateLabel", "RecalibrateButton", "LEDs",
                                 "OnStateBrightness", "OffStateBrightness", "Status", "MIDISwitch"})
            EXPECT_EQ(kinds.count(kind), 1u) << kind;
        EXPECT_TRUE(writesBefore(*model).empty());
    }

    // As a member it is there before SetUp and until after TearDown, so the hook can still be
    // cleared in TearDown.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
};

// A row's label and its wizard's title are separate texts: the row "EQs & Sample Vol" opens "EQ
// Knobs and Sample Vol Calibration". Both lists are therefore spelled out in full.
TEST_F(DeckoraMK2PanelTest, R3MK2Page)
{
    checkPage<VX::DeckoraTrelkinR3MK2Controller, VX::DeckoraTrelkinR3MK2InstanceModel>(
        "R3MK2",
        {"Calibration", "CalibrationRow FX", "CalibrationRow EQs & Sample Vol", "Calibration",
         "CalibrationRow Vertical Faders", "CalibrationRow Crossfader", "LEDs", "Brightness", "Brightness",
         "Status", "MIDISwitch"},
        {"Effect Knobs Calibration", "EQ Knobs and Sample Vol Calibration", "Vertical Faders Calibration",
         "Crossfader Calibration"});
}

// The R5 MK2 has two rows more than the R3 MK2, the "Footswitch" header and the row under it. That
// row carries the id "Brightness" like the LED rows, so the id alone does not mark a brightness
// slider.
TEST_F(DeckoraMK2PanelTest, R5MK2Page)
{
    checkPage<VX::DeckoraTrelkinR5MK2Controller, VX::DeckoraTrelkinR5MK2InstanceModel>(
        "R5MK2",
        {"Calibration", "CalibrationRow FX", "CalibrationRow EQs & Filters", "Calibration",
         "CalibrationRow Vertical Faders", "CalibrationRow Crossfader", "LEDs", "Brightness", "Brightness",
         "Footswitch", "Brightness", "Status", "MIDISwitch"},
        {"Effect Knobs Calibration", "EQs & Filters Calibration", "Vertical Faders Calibration",
         "Crossfader Calibration"});
}

// Moves the menu by each route in turn (first read, report, refresh, user's choice) and then
// checks that a report without the focus does not move it.
TEST_F(DeckoraMK2PanelTest, R5MK2FootswitchFollowsTheUnit)
{
    VX::DeckoraTrelkinR5MK2Controller controller(0);
    auto* model = static_cast<VX::DeckoraTrelkinR5MK2InstanceModel*>(controller.getModel());
    // Any contact but 0 is the ring.
    answer(kFSMd, 2);
    holdUnit(*model, "R5MK2");
    auto panel = controller.getControllerPreferencePanel();
    auto menu = panel->propertyWidget<VX::TWL::ButtonMenu>(kFSMd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getText(), "Ring");
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 0, 0));
    EXPECT_EQ(menu->getText(), "Tip");
    // The model's own code is not what the unit reports.
    panel->onDevicePropertyChange(MapProperty::makeInteger(makeFourCC("FSM1"), 1, 0));
    EXPECT_EQ(menu->getText(), "Tip");
    // Puts the menu back on "Ring", so that the refresh below, which reads 0, has something to
    // change.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 1, 0));
    EXPECT_EQ(menu->getText(), "Ring");
    // Nothing changes on the page until onDeviceChange makes the panel read again.
    answer(kFSMd, 0);
    panel->onDeviceChange();
    EXPECT_EQ(menu->getText(), "Tip");
    EXPECT_TRUE(writesBefore(*model).empty()) << "refreshing writes nothing";

    // The user's choice goes to the unit under its own code.
    for (const auto& item : menu->getMenuBar()->getItems())
        if (item.text == "Ring")
            item.action();
    // The record was emptied by the previous call, so the one write found here is the menu item's:
    // contact 1 for "Ring", under kFSMd.
    const std::vector<tWords> writes = writesBefore(*model);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].word16, kFSMd);
    EXPECT_EQ(writes[0].word20, 1u);

    // Without the focus the menu stays.
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 1, 0));
    // The menu shows "Ring" at this point, so a "Tip" report that got through would be visible.
    giveFocus(*model, false);
    panel->onDevicePropertyChange(MapProperty::makeInteger(kFSMd, 0, 0));
    EXPECT_EQ(menu->getText(), "Ring");
    panel->onDeviceChange();
    EXPECT_FALSE(menu->isEnabled());
}

/// The texts of the panel's section labels, top to bottom, up to and with the "LEDs" header.
std::vector<std::string> textsUpToLeds(const VX::PreferencePanel& panel)
{
    // Stops at the "LEDs" header, so that the comparison covers the calibration part of the page
    // and does not depend on the labels below it.
    std::vector<std::string> texts;
    for (const auto& widget : panel.sectionWidgets())
        if (auto label = std::dynamic_pointer_cast<VX::TWL::Label>(widget))
        {
            texts.push_back(label->getText());
            if (texts.back() == "LEDs")
                break;
        }
    return texts;
}

/// Clicks the panel's `nth` calibration button (Return on it, as the mouse does) and cancels the wizard it
/// opens; the wizard's title, empty when none opened.
std::string calibrationTitle(VX::UIA::Testing::ScopedHeadlessBackend& backend, VX::PreferencePanel& panel,
                             std::size_t nth)
{
    // The buttons are picked by id, so nth counts calibration buttons alone, from 0. An entry is
    // null if a widget with that id is not a button, which the check below catches.
    std::vector<VX::TWL::Button*> buttons;
    for (const auto& widget : panel.sectionWidgets())
        if (widget->getId().str() == "RecalibrateButton")
            buttons.push_back(dynamic_cast<VX::TWL::Button*>(widget.get()));
    if (nth >= buttons.size() || buttons[nth] == nullptr)
    {
        // Reports the missing button instead of indexing past the end; the empty title then fails
        // the caller's comparison as well.
        ADD_FAILURE() << "no calibration button " << nth;
        return {};
    }
    std::string title;
    backend->setModalHook(
        [&](VX::UIA::Testing::HeadlessWindowImpl& window)
        {
            // The title is read before the wizard is cancelled, while its window is still there.
            title = window.getTitle();
            CalibrationWizard::WizardView(window).press("CANCEL");
            // A wizard left open by a failed press would keep the test waiting.
            if (::testing::Test::HasFailure())
                dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
        });
    buttons[nth]->keyAction = 1;
    VX::UIA::KeyDownEventData key;
    key.key = CalibrationWizard::WizardView::s_nReturnKey;
    EXPECT_TRUE(buttons[nth]->onKey(VX::UIA::eEventKeyDown, &key));
    // The hook writes into the local title, so it has to be removed before this function returns.
    backend->setModalHook(nullptr);
    return title;
}

TEST_F(DeckoraPanelTest, MixerPanelsHaveTheirRowsAndCalibrateTheirGroups)
{
    // This test uses the plain panel fixture, which has no window backend, so it brings its own
    // for the calibration wizards.
    VX::UIA::Testing::ScopedHeadlessBackend backend;
    VX::DeckoraTrelkinM3Controller m3(0);
    VX::DeckoraTrelkinM4Controller m4(0);
    auto* m3Model = static_cast<VX::DeckoraTrelkinM3InstanceModel*>(m3.getModel());
    auto* m4Model = static_cast<VX::DeckoraTrelkinM4InstanceModel*>(m4.getModel());
    // Making the page and connecting the unit are separate functions, because the loop checks the
    // page without a unit first and connects the unit afterwards.
    struct tCase
    {
        const char* name;
        std::function<std::shared_ptr<VX::PreferencePanel>()> make;
        std::function<void()> hold;
        std::vector<std::string> rows;
        std::vector<std::string> texts;
    };
    const tCase cases[] = {
        {"M3",
         [&] { return m3.getControllerPreferencePanel(); },
         [&] { holdUnit(*m3Model, "M3"); },
         {"Calibration", "CalibrationRow", "Calibration", "CalibrationRow", "Calibration", "CalibrationRow",
          "LEDs", "Brightness", "Brightness"},
         {"Knobs", "", "Faders", "", "Crossfader", "", "LEDs"}},
        {"M4",
         [&] { return m4.getControllerPreferencePanel(); },
         [&] { holdUnit(*m4Model, "M4"); },
         {"CalibrationHeaderKnobs", "CalibrationRow", "CalibrationHeaderFaders", "CalibrationRow",
          "CalibrationRow", "LEDs", "Brightness", "Brightness"},
         {"Knobs", "All", "Faders", "Vertical Faders", "Crossfader", "LEDs"}},
    };
    // Both mixers number their groups alike: knobs, vertical faders, crossfader.
    const std::string titles[] = {"Knobs Calibration", "Vertical Faders Calibration",
                                  "Crossfader Calibration"};
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto panel = test.make();
        ASSERT_NE(panel, nullptr);
        // The first page is still held while the second is made, so the two cannot share an
        // address by chance.
        EXPECT_NE(panel, test.make()) << "a new page at each call";
        EXPECT_EQ(rowsOf(*panel), test.rows);
        EXPECT_EQ(textsUpToLeds(*panel), test.texts);
        // No unit: everything off, both sliders at their first position.
        expectAllEnabled(*panel, false);
        EXPECT_EQ(sliderAt(*panel, kLED1), 0);
        EXPECT_EQ(sliderAt(*panel, kLED0), 0);

        test.hold();
        // The unit arrives while the page is already open. The existing page has to come on
        // through the refresh, without being made anew.
        panel->onDeviceChange();
        expectAllEnabled(*panel, true);
        // Button 0 is the knobs', 1 the vertical faders' and 2 the crossfader's on both mixers,
        // although their row names differ.
        for (std::size_t nth = 0; nth < 3; ++nth)
            EXPECT_EQ(calibrationTitle(backend, *panel, nth), titles[nth]) << "button " << nth;
    }
}

TEST_F(DeckoraPanelTest, MixerPanelsShowTheUnitsLedValuesAndWriteTheSlidersUnchanged)
{
    // The 90 is set and then withheld. A slider at 0 therefore comes from the missing answer, not
    // from a stored 0.
    answer(kLED0, 90);
    leaveUnanswered(kLED0);
    const auto check = [&](auto& controller, auto* model, const std::string& serial)
    {
        SCOPED_TRACE(serial);
        answer(kLED1, 150);
        {
            // waitFor and countOf look at the requests of all units, so the record is emptied to
            // let the second mixer count its writes from 1 again.
            std::lock_guard<std::mutex> lock(m_mtxWords);
            m_vecWords.clear();
        }
        holdUnit(*model, serial);
        auto panel = controller.getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        // Asks the record anew at each call, so the same lambda gives the number of reads before
        // and after a refresh.
        const auto reads = [&] { return requestsOf(serial, VX::HWL2::eMsgGetUIntProperty); };
        // Two reads are expected, the on state first. The unanswered one is included, since
        // requests are recorded before they are answered.
        ASSERT_EQ(reads().size(), 2u);
        EXPECT_EQ(reads()[0].m_nWord, kLED1);
        EXPECT_EQ(reads()[1].m_nWord, kLED0);
        expectAllEnabled(*panel, true);
        EXPECT_EQ(sliderAt(*panel, kLED1), 100);
        EXPECT_EQ(sliderAt(*panel, kLED0), 0) << "an unanswered read shows 0";

        // Holds the expected positions of both sliders after each report, so that a report which
        // moves the wrong slider fails too.
        struct tReport
        {
            std::uint32_t code;
            std::uint32_t value;
            int on;
            int off;
        };
        // The positions carry over from line to line: after LED1 = 37 the off slider still shows
        // 20. The startup mode and "LED2" must move neither slider, and 101 shows as 100.
        const tReport reports[] = {
            {kLED0, 20, 100, 20},           {kLED1, 37, 37, 20}, {kLED1, 0, 0, 20}, {kStMM, 1, 0, 20},
            {makeFourCC("LED2"), 5, 0, 20}, {kLED0, 101, 0, 100}};
        for (const tReport& report : reports)
        {
            panel->onDevicePropertyChange(MapProperty::makeInteger(report.code, report.value, 0));
            EXPECT_EQ(sliderAt(*panel, kLED1), report.on) << VX::GP::fourCCToString(report.code);
            EXPECT_EQ(sliderAt(*panel, kLED0), report.off) << VX::GP::fourCCToString(report.code);
        }

        // Neither the refresh, the reports nor closing wrote anything: the first writes are the sliders'.
        panel->onPreferenceDialogClosed();
        // The reports left the sliders at 0 (on) and 100 (off), so 37 and 0 are both changes and
        // both are sent.
        panel->template propertyWidget<VX::TWL::BrightSlider>(kLED1)->setValue(37, true);
        panel->template propertyWidget<VX::TWL::BrightSlider>(kLED0)->setValue(0, true);
        const tWords on = waitFor(VX::HWL2::eMsgSetUIntProperty, 1);
        const tWords off = waitFor(VX::HWL2::eMsgSetUIntProperty, 2);
        EXPECT_EQ(on.word16, kLED1);
        EXPECT_EQ(on.word20, 37u);
        EXPECT_EQ(off.word16, kLED0);
        EXPECT_EQ(off.word20, 0u);
        EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 2u);
        EXPECT_EQ(countOf(VX::HWL2::eMsgWriteUserData), 0u);

        // Another client takes the focus, then the unit leaves: no reads, sections off, values kept, reports
        // ignored.
        answer(kLED1, 60);
        // The second step builds on the first: it gives the focus back before the device goes, so
        // that in each step exactly one condition is missing.
        const std::function<void()> unreachable[] = {[&] { giveFocus(*model, false); },
                                                     [&]
                                                     {
                                                         giveFocus(*model, true);
                                                         model->setDeviceAvailable(false);
                                                     }};
        for (const auto& leave : unreachable)
        {
            leave();
            // Counted after the step itself, so the comparison concerns the refresh alone.
            const std::size_t before = reads().size();
            panel->onDeviceChange();
            EXPECT_EQ(reads().size(), before);
            expectAllEnabled(*panel, false);
            panel->onDevicePropertyChange(MapProperty::makeInteger(kLED0, 5, 0));
            // The unit would now answer 60. The 37 set by the slider shows that neither the
            // refresh nor the report touched the value.
            EXPECT_EQ(sliderAt(*panel, kLED1), 37);
            EXPECT_EQ(sliderAt(*panel, kLED0), 0);
        }
        // Back: the refresh reads the unit again.
        model->setDeviceAvailable(true);
        // The focus was given back in the second step, so with the device available again both
        // conditions hold and the 60 is read.
        panel->onDeviceChange();
        expectAllEnabled(*panel, true);
        EXPECT_EQ(sliderAt(*panel, kLED1), 60);
    };
    {
        // The controller is destroyed at the end of its block, before the second mixer is
        // connected.
        VX::DeckoraTrelkinM3Controller m3(0);
        check(m3, static_cast<VX::DeckoraTrelkinM3InstanceModel*>(m3.getModel()), "M3");
    }
    {
        VX::DeckoraTrelkinM4Controller m4(0);
        check(m4, static_cast<VX::DeckoraTrelkinM4InstanceModel*>(m4.getModel()), "M4");
    }
}

/// The add-on panels in a pane, so that their device-name menus can open.
class DeckoraPanelMenuTest : public StyleTestSupport::StyledPane
{
protected:
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        StyledPane::TearDown();
    }

    /// The entries the panel's device-name menu offers when it opens, "(off)" after those it disables.
    std::vector<std::string> deviceNames(const std::shared_ptr<VX::PreferencePanel>& panel)
    {
        // The menu is opened from within the pane, so the panel is placed under its root for the
        // time of the call.
        m_pRoot->insertChild(panel, "Panel");
        paint();
        paint();
        std::vector<std::string> entries;
        // A panel without this menu gives an empty list instead of failing on a null pointer.
        auto menu = panel->propertyWidget<VX::TWL::ButtonMenu>(VX::GP::makeFourCC("InID"));
        if (menu == nullptr)
            return entries;
        menu->openPopup(nullptr);
        // The suffix makes the enabled state part of the comparison: an expected name without
        // "(off)" also demands that the entry can be chosen.
        for (const auto& item : menu->getMenuBar()->getItems())
            entries.push_back(item.text + (item.enabled ? "" : " (off)"));
        menu->openPopup(nullptr);
        // Takes the panel out again, so that the next call finds an empty root for its own panel.
        m_pRoot->clearChildren();
        return entries;
    }
};

// No unit is connected here, and the menu must still offer each number the model can have: two for
// the V3, four for the K2 MK2.
TEST_F(DeckoraPanelMenuTest, TheDeviceNameMenuOffersEachUnitOfTheModel)
{
    // The V3 is made as the second unit (index 1), yet its menu has to list both, starting with
    // the first.
    VX::DeckoraTrelkinV3Controller v3(1);
    EXPECT_EQ(deviceNames(v3.getControllerPreferencePanel()),
              (std::vector<std::string>{"Deckora Trelkin V3 - 1", "Deckora Trelkin V3 - 2"}));
    VX::DeckoraTrelkinK2MK2Controller mk2(0);
    EXPECT_EQ(deviceNames(mk2.getControllerPreferencePanel()),
              (std::vector<std::string>{"Deckora Trelkin K2 MK2 - 1", "Deckora Trelkin K2 MK2 - 2",
                                        "Deckora Trelkin K2 MK2 - 3", "Deckora Trelkin K2 MK2 - 4"}));
    // The R3 is alone: no such menu.
    VX::DeckoraTrelkinR3Controller r3(0);
    // This agrees with the R3's list of rows, which has no "DeviceName" row.
    EXPECT_EQ(
        r3.getControllerPreferencePanel()->propertyWidget<VX::TWL::ButtonMenu>(VX::GP::makeFourCC("InID")),
        nullptr);
}

} // namespace
} // namespace DeckoraPreferencePanelTests
