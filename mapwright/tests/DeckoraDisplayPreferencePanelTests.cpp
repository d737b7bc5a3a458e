// The device pages of the DJ models with displays, on the fake service: their rows, what the controls write
// to the unit, how the unit's values show, and when the page acts on the unit at all.
#include "UnitRig.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR6ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DeckoraDisplayPreferencePanelTests
{
namespace
{

using VX::GP::makeFourCC;
using VX::HWL2::MapProperty;

constexpr std::uint32_t kLED0 = makeFourCC("LED0");
constexpr std::uint32_t kLED1 = makeFourCC("LED1");
constexpr std::uint32_t kDisB = makeFourCC("DisB");
constexpr std::uint32_t kStMM = makeFourCC("StMM");
/// The requests a device page may send.
constexpr std::uint32_t kPageCodes[] = {VX::HWL2::eMsgGetDisplayBacklight, VX::HWL2::eMsgGetUIntProperty,
                                        VX::HWL2::eMsgGetStartupMode,      VX::HWL2::eMsgSetDisplayBacklight,
                                        VX::HWL2::eMsgSetUIntProperty,     VX::HWL2::eMsgSetStartupMode,
                                        VX::HWL2::eMsgWriteUserData};

/// What tells the models' pages apart: their fader rows and the wizard each calibration button opens.
struct tR6Page
{
    using tController = VX::DeckoraTrelkinR6Controller;
    using tInstance = VX::DeckoraTrelkinR6InstanceModel;
    using tPanel = VX::DeckoraTrelkinR6ControllerPreferencePanel;
    static constexpr const char* s_szName = "R6";
    static std::vector<std::string> faderRows() { return {"Channel Faders", "Crossfader"}; }
    /// Groups 0 to 3, top to bottom.
    static std::vector<std::string> wizardTitles()
    {
        return {"Effect Knobs Calibration", "EQs & Filters Calibration", "Mixer Faders Calibration",
                "Crossfader Calibration"};
    }
};

struct tR9Page
{
    using tController = VX::DeckoraTrelkinR9Controller;
    using tInstance = VX::DeckoraTrelkinR9InstanceModel;
    using tPanel = VX::DeckoraTrelkinR9ControllerPreferencePanel;
    static constexpr const char* s_szName = "R9";
    static std::vector<std::string> faderRows() { return {"Short Faders", "Channel Faders", "Crossfader"}; }
    /// Groups 0 to 4, top to bottom.
    static std::vector<std::string> wizardTitles()
    {
        return {"Effect Knobs Calibration", "EQs & Filters Calibration", "Short Faders Calibration",
                "Channel Faders Calibration", "Crossfader Calibration"};
    }
};

/// A model's unit on the fake service, which records every request and answers the page's reads from
/// `answer`.
template <class Page>
class DisplayPanelTest : public UnitRig::RecordingServiceRig
{
protected:
    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        const auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            record(message);
            std::lock_guard<std::mutex> lock(m_mtxAnswers);
            switch (message.getCode())
            {
            case VX::HWL2::eMsgGetUIntProperty:
                message.writeU32(20, m_mapAnswers[message.readU32(16)]);
                break;
            case VX::HWL2::eMsgGetDisplayBacklight:
                message.writeU32(20, m_mapAnswers[kDisB]);
                break;
            case VX::HWL2::eMsgGetStartupMode:
                message.writeU32(20, m_mapAnswers[kStMM] != 0 ? makeFourCC("MIDI") : makeFourCC("APP "));
                break;
            default:
                return false;
            }
            message.setReply(20, 4);
            return true;
        };
        m_pModel = static_cast<typename Page::tInstance*>(m_aController.getModel());
    }
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    void answer(std::uint32_t code, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mtxAnswers);
        m_mapAnswers[code] = value;
    }

    /// Connects the model's controller to the service, which gives it the focus or not; the model reports
    /// its device available.
    void holdUnit(bool focus = true)
    {
        auto controller = VX::HWL2::Controller::make<typename Page::tInstance::tController>();
        ASSERT_TRUE(controller->connect(Page::s_szName, VX::HWL2::s_nApplicationCode,
                                        VX::HWL2::eClientRoleMidi, &m_aCallback));
        m_pModel->setController(std::move(controller));
        giveFocus(*m_pModel, focus);
        m_pModel->setDeviceAvailable(true);
        settle();
    }

    /// Waits out the client's own reaction to a change of its focus or unit: the map handler's thread
    /// notices it when it next looks and then reads or stores the display settings. Done once no request
    /// came for a while.
    void settle()
    {
        using Clock = std::chrono::steady_clock;
        std::size_t seen = 0;
        Clock::time_point since = Clock::now();
        VX::GP::Testing::waitUntil(
            [&]
            {
                const std::size_t count = requestCodes().size();
                if (count != seen)
                {
                    seen = count;
                    since = Clock::now();
                }
                return Clock::now() - since >= std::chrono::milliseconds(150);
            });
    }

    std::shared_ptr<typename Page::tPanel> makePanel()
    {
        auto panel =
            std::dynamic_pointer_cast<typename Page::tPanel>(m_aController.getControllerPreferencePanel());
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    /// The codes of the requests so far, in order.
    std::vector<std::uint32_t> requestCodes()
    {
        std::lock_guard<std::mutex> lock(m_mtxWords);
        std::vector<std::uint32_t> codes;
        for (const tWords& words : m_vecWords)
            codes.push_back(words.code);
        return codes;
    }
    /// The requests of the code so far.
    std::vector<tWords> requestsOfCode(std::uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mtxWords);
        std::vector<tWords> found;
        for (const tWords& words : m_vecWords)
            if (words.code == code)
                found.push_back(words);
        return found;
    }
    /// The page's requests (the reads and writes of its values and the store) before a marker write of
    /// 'LED1' = 77: a client's requests arrive in order, so every request sent before the marker is recorded
    /// once the marker is. The client's own requests (a focus change asks for the displays' settings) are
    /// left out.
    std::vector<std::uint32_t> codesBeforeMarker()
    {
        m_pModel->setModelIntegerProperty(kLED1, 77);
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [this]
            {
                for (const tWords& words : requestsOfCode(VX::HWL2::eMsgSetUIntProperty))
                    if (words.word16 == kLED1 && words.word20 == 77)
                        return true;
                return false;
            }));
        std::vector<std::uint32_t> codes;
        std::vector<tWords> requests;
        {
            std::lock_guard<std::mutex> lock(m_mtxWords);
            requests = m_vecWords;
        }
        for (const tWords& words : requests)
        {
            // The map handler's thread reads and writes the touch levels and stores its settings with the
            // same requests: the page's carry an LED code.
            const bool level =
                words.code == VX::HWL2::eMsgGetUIntProperty || words.code == VX::HWL2::eMsgSetUIntProperty;
            if (level && words.word16 != kLED0 && words.word16 != kLED1)
                continue;
            if (std::find(std::begin(kPageCodes), std::end(kPageCodes), words.code) != std::end(kPageCodes))
                codes.push_back(words.code);
        }
        codes.pop_back();
        return codes;
    }
    void forgetRequests()
    {
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
    }

    struct tQuietCallback : VX::HWL2::ControllerCallback
    {
        void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
        void onFloatPropertyChanged(std::uint32_t, float) override {}
        void onDeviceEvent(bool) override {}
        void onFocusEvent(bool) override {}
    };

    tQuietCallback m_aCallback;
    std::mutex m_mtxAnswers;
    std::map<std::uint32_t, std::uint32_t> m_mapAnswers;
    typename Page::tController m_aController{0};
    typename Page::tInstance* m_pModel = nullptr;
};

/// The page's arithmetic is the models' shared code: its value tables run on the R9 only.
using R9PanelTest = DisplayPanelTest<tR9Page>;

template <class Page>
using DeckoraDisplayPreferencePanelTest = DisplayPanelTest<Page>;

struct tPageName
{
    template <class Page>
    static std::string GetName(int)
    {
        return Page::s_szName;
    }
};
using tPages = ::testing::Types<tR6Page, tR9Page>;
TYPED_TEST_SUITE(DeckoraDisplayPreferencePanelTest, tPages, tPageName);

int sliderAt(const VX::PreferencePanel& panel, std::uint32_t code)
{
    auto slider = panel.propertyWidget<VX::TWL::BrightSlider>(code);
    return slider ? slider->getValue() : -1;
}

int switchAt(const VX::PreferencePanel& panel)
{
    auto control = panel.propertyWidget<VX::TWL::Switcher>(kStMM);
    return control ? control->getValue() : -1;
}

void expectAllEnabled(const VX::PreferencePanel& panel, bool enabled)
{
    ASSERT_FALSE(panel.sectionWidgets().empty());
    for (const auto& widget : panel.sectionWidgets())
        EXPECT_EQ(widget->isEnabled(), enabled) << widget->getId().str();
}

/// "<row name>" or "<row name> <its label's text>", top to bottom.
std::vector<std::string> rowsOf(const VX::PreferencePanel& panel)
{
    std::vector<std::string> rows;
    for (const auto& child : panel.getChildren())
    {
        std::string row = child->getId().str();
        if (auto* label = dynamic_cast<const VX::TWL::Label*>(child.get()))
            row += " " + label->getText();
        else if (!child->getChildren().empty())
            if (auto* text = dynamic_cast<const VX::TWL::Label*>(child->getChildren().front().get()))
                row += " " + text->getText();
        rows.push_back(row);
    }
    return rows;
}

/// Clicks each calibration button in turn and cancels the wizard it opens; the wizards' titles.
std::vector<std::string> calibrationTitles(VX::UIA::Testing::ScopedHeadlessBackend& backend,
                                           VX::PreferencePanel& panel)
{
    std::vector<std::string> titles;
    for (const auto& widget : panel.sectionWidgets())
    {
        auto* button = dynamic_cast<VX::TWL::Button*>(widget.get());
        if (button == nullptr || widget->getId().str() != "RecalibrateButton")
            continue;
        std::string title = "<none>";
        backend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                title = window.getTitle();
                CalibrationWizard::WizardView(window).press("CANCEL");
                // A wizard left open by a failed press would keep the test waiting.
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        button->keyAction = 1;
        VX::UIA::KeyDownEventData key;
        key.key = CalibrationWizard::WizardView::s_nReturnKey;
        EXPECT_TRUE(button->onKey(VX::UIA::eEventKeyDown, &key));
        backend->setModalHook(nullptr);
        titles.push_back(title);
    }
    return titles;
}

TYPED_TEST(DeckoraDisplayPreferencePanelTest, RowsAndTheGroupEachButtonCalibrates)
{
    using Page = TypeParam;
    VX::UIA::Testing::ScopedHeadlessBackend backend;
    auto panel = this->makePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(this->m_aController.getControllerPreferencePanel(), panel) << "a new page at each call";
    EXPECT_EQ(panel->getIController(), &this->m_aController);
    EXPECT_EQ(panel->getIModel(), this->m_pModel);
    std::vector<std::string> rows = {"Calibration Knobs", "CalibrationRow FX", "CalibrationRow EQs & Filters",
                                     "Calibration Faders"};
    for (const std::string& fader : Page::faderRows())
        rows.push_back("CalibrationRow " + fader);
    rows.insert(rows.end(),
                {"Display Display", "Brightness Brightness", "LEDs LEDs", "Brightness On-State Brightness",
                 "Brightness Off-State Brightness", "Status Status", "MIDISwitch"});
    EXPECT_EQ(rowsOf(*panel), rows);
    // No unit: every control off, at its first position, and no wizard runs.
    expectAllEnabled(*panel, false);
    EXPECT_EQ(sliderAt(*panel, kDisB), 0);
    EXPECT_EQ(sliderAt(*panel, kLED1), 0);
    EXPECT_EQ(sliderAt(*panel, kLED0), 0);
    EXPECT_EQ(switchAt(*panel), 0);
    EXPECT_EQ(calibrationTitles(backend, *panel),
              std::vector<std::string>(Page::wizardTitles().size(), "<none>"));

    this->holdUnit();
    panel->onDeviceChange();
    expectAllEnabled(*panel, true);
    EXPECT_EQ(calibrationTitles(backend, *panel), Page::wizardTitles());
}

TYPED_TEST(DeckoraDisplayPreferencePanelTest, EachControlReachesTheUnitThroughItsModel)
{
    this->answer(kDisB, 50);
    this->answer(kLED1, 75);
    this->answer(kLED0, 40);
    this->answer(kStMM, 1);
    this->holdUnit();
    auto panel = this->makePanel();
    ASSERT_NE(panel, nullptr);
    // The model reads the backlight of display 0, the two levels and the start-up mode.
    EXPECT_EQ(sliderAt(*panel, kDisB), 49);
    EXPECT_EQ(sliderAt(*panel, kLED1), 50);
    EXPECT_EQ(sliderAt(*panel, kLED0), 60);
    EXPECT_EQ(switchAt(*panel), 1);
    this->forgetRequests();

    struct tCase
    {
        std::uint32_t control;
        int value;
        std::uint32_t request;
        std::uint32_t word16;
        std::uint32_t word20;
    };
    // The LED positions are those only single precision writes as 54 and 29; the display's level is the
    // model's own, never below 1.
    const tCase cases[] = {
        {kLED1, 10, VX::HWL2::eMsgSetUIntProperty, kLED1, 54},
        {kLED0, 20, VX::HWL2::eMsgSetUIntProperty, kLED0, 29},
        {kDisB, 50, VX::HWL2::eMsgSetDisplayBacklight, 0, 50},
        {kDisB, 0, VX::HWL2::eMsgSetDisplayBacklight, 0, 1},
        {kStMM, 0, VX::HWL2::eMsgSetStartupMode, 0, makeFourCC("APP ")},
        {kStMM, 1, VX::HWL2::eMsgSetStartupMode, 0, makeFourCC("MIDI")},
    };
    std::map<std::uint32_t, std::size_t> sent;
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(VX::GP::fourCCToString(c.control) + " " + std::to_string(c.value));
        if (c.control == kStMM)
            panel->template propertyWidget<VX::TWL::Switcher>(kStMM)->setValue(c.value, true);
        else
            panel->template propertyWidget<VX::TWL::BrightSlider>(c.control)->setValue(c.value, true);
        const auto written = this->waitFor(c.request, ++sent[c.request]);
        if (c.request != VX::HWL2::eMsgSetStartupMode)
        {
            EXPECT_EQ(written.word16, c.word16);
        }
        EXPECT_EQ(written.word20, c.word20);
    }
}

TEST_F(R9PanelTest, TheControlsWriteTheUnitsLevelsInSinglePrecision)
{
    // Both LED sliders start at 20, so that every position of the table is a change.
    answer(kLED1, 60);
    answer(kLED0, 30);
    holdUnit();
    auto panel = makePanel();
    ASSERT_NE(panel, nullptr);
    forgetRequests();
    struct tCase
    {
        bool offState;
        int position;
        std::uint32_t written;
    };
    // 10 and 20 land just below 55, 60 and 30: 0.01 is not exact in single precision, and the unit
    // truncates each step as it goes.
    const tCase cases[] = {{false, 0, 50},  {false, 1, 50},    {false, 2, 51}, {false, 50, 75},
                           {false, 75, 87}, {false, 100, 100}, {true, 0, 25},  {true, 3, 25},
                           {true, 4, 26},   {true, 50, 37},    {true, 99, 49}, {true, 100, 50},
                           {false, 10, 54}, {false, 20, 59},   {true, 20, 29}};
    std::size_t nth = 0;
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.offState ? "off " : "on ") + std::to_string(c.position));
        panel->propertyWidget<VX::TWL::BrightSlider>(c.offState ? kLED0 : kLED1)->setValue(c.position, true);
        const tWords written = waitFor(VX::HWL2::eMsgSetUIntProperty, ++nth);
        EXPECT_EQ(written.word16, c.offState ? kLED0 : kLED1);
        EXPECT_EQ(written.word20, c.written);
    }
    // The operation itself, past the sliders' end.
    panel->changeScaledBrightness(250, false);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty, ++nth).word20, 100u);

    // The display: 1 to 100 through the model's backlight.
    auto display = panel->propertyWidget<VX::TWL::BrightSlider>(kDisB);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getRange(), 101);
    const std::pair<int, std::uint32_t> levels[] = {{50, 50}, {100, 100}, {0, 1}, {1, 1}, {2, 2}};
    std::size_t level = 0;
    for (const auto& [position, written] : levels)
    {
        display->setValue(position, true);
        const tWords sent = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++level);
        EXPECT_EQ(sent.word16, 0u) << "display 0";
        EXPECT_EQ(sent.word20, written) << position;
    }

    // The start-up mode: on asks for MIDI, off for the application's mode.
    panel->propertyWidget<VX::TWL::Switcher>(kStMM)->setValue(1, true);
    panel->propertyWidget<VX::TWL::Switcher>(kStMM)->setValue(0, true);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode, 1).word20, makeFourCC("MIDI"));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode, 2).word20, makeFourCC("APP "));
}

TEST_F(R9PanelTest, TheUnitsValuesShowWithoutBeingWrittenBack)
{
    answer(kDisB, 50);
    answer(kLED1, 75);
    answer(kLED0, 30);
    answer(kStMM, 1);
    holdUnit();
    auto panel = makePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(sliderAt(*panel, kDisB), 49);
    EXPECT_EQ(sliderAt(*panel, kLED1), 50);
    EXPECT_EQ(sliderAt(*panel, kLED0), 20);
    EXPECT_EQ(switchAt(*panel), 1);

    struct tReport
    {
        std::uint32_t code;
        std::uint32_t value;
        int shown;
    };
    const tReport reports[] = {{kLED1, 49, 0},    {kLED1, 75, 50},
                               {kLED1, 120, 100}, {kLED1, 50, 0},
                               {kLED0, 24, 0},    {kLED0, 30, 20},
                               {kLED0, 60, 100},  {kDisB, 0, 0},
                               {kDisB, 1, 0},     {kDisB, 2, 1},
                               {kDisB, 50, 49},   {kDisB, 100, 100},
                               {kDisB, 150, 100}, {kDisB, 0xFFFFFFFF, 100},
                               {kStMM, 0, 0},     {kStMM, 7, 1}};
    for (const tReport& report : reports)
    {
        panel->onDevicePropertyChange(MapProperty::makeInteger(report.code, report.value, 0));
        const int shown = report.code == kStMM ? switchAt(*panel) : sliderAt(*panel, report.code);
        EXPECT_EQ(shown, report.shown) << VX::GP::fourCCToString(report.code) << " " << report.value;
    }
    // A touch-sensitivity report of the unit is not the page's.
    panel->onDevicePropertyChange(MapProperty::makeInteger(makeFourCC("NT0l"), 2, 0));
    EXPECT_EQ(sliderAt(*panel, kDisB), 100);
    EXPECT_EQ(sliderAt(*panel, kLED1), 0);
    EXPECT_EQ(sliderAt(*panel, kLED0), 100);
    EXPECT_EQ(switchAt(*panel), 1);

    // Neither the first refresh, another one, nor the reports wrote anything.
    answer(kLED1, 60);
    panel->onDeviceChange();
    EXPECT_EQ(sliderAt(*panel, kLED1), 20);
    for (std::uint32_t code : codesBeforeMarker())
    {
        EXPECT_NE(code, VX::HWL2::eMsgSetUIntProperty);
        EXPECT_NE(code, VX::HWL2::eMsgSetDisplayBacklight);
        EXPECT_NE(code, VX::HWL2::eMsgSetStartupMode);
    }

    // The display slider left at 50 writes 50, and the model's report of it moves the slider to 49.
    auto display = panel->propertyWidget<VX::TWL::BrightSlider>(kDisB);
    display->setValue(50, true);
    const std::uint32_t written = waitFor(VX::HWL2::eMsgSetDisplayBacklight).word20;
    EXPECT_EQ(written, 50u);
    panel->onDevicePropertyChange(MapProperty::makeInteger(kDisB, written, 0));
    EXPECT_EQ(display->getValue(), 49);
}

TYPED_TEST(DeckoraDisplayPreferencePanelTest, ThePageActsOnTheUnitOnlyWhileItIsReachable)
{
    this->answer(kDisB, 100);
    this->answer(kLED1, 100);
    this->answer(kLED0, 50);
    this->answer(kStMM, 1);
    this->holdUnit();
    this->forgetRequests();
    auto panel = this->makePanel();
    ASSERT_NE(panel, nullptr);
    auto second = this->makePanel();
    ASSERT_NE(second, nullptr);
    // Each refresh reads the display, the on and off levels and the start-up mode, in this order.
    const std::vector<std::uint32_t> refresh = {VX::HWL2::eMsgGetDisplayBacklight,
                                                VX::HWL2::eMsgGetUIntProperty, VX::HWL2::eMsgGetUIntProperty,
                                                VX::HWL2::eMsgGetStartupMode};
    std::vector<std::uint32_t> both = refresh;
    both.insert(both.end(), refresh.begin(), refresh.end());
    EXPECT_EQ(this->codesBeforeMarker(), both);
    const auto levels = this->requestsOfCode(VX::HWL2::eMsgGetUIntProperty);
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0].word16, kLED1);
    EXPECT_EQ(levels[1].word16, kLED0);
    expectAllEnabled(*panel, true);

    // Another client takes the focus, then the unit leaves: no reads, controls off with their values,
    // reports ignored, nothing stored on closing.
    struct tCase
    {
        const char* name;
        std::function<void()> leave;
    };
    const tCase cases[] = {{"focus elsewhere", [this] { this->giveFocus(*this->m_pModel, false); }},
                           {"unit gone", [this]
                            {
                                this->giveFocus(*this->m_pModel, true);
                                this->m_pModel->setDeviceAvailable(false);
                            }}};
    this->answer(kLED1, 50);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.leave();
        this->settle();
        this->forgetRequests();
        panel->onDeviceChange();
        expectAllEnabled(*panel, false);
        EXPECT_EQ(sliderAt(*panel, kDisB), 100);
        EXPECT_EQ(sliderAt(*panel, kLED1), 100);
        EXPECT_EQ(sliderAt(*panel, kLED0), 100);
        EXPECT_EQ(switchAt(*panel), 1);
        panel->onDevicePropertyChange(MapProperty::makeInteger(kLED1, 50, 0));
        EXPECT_EQ(sliderAt(*panel, kLED1), 100);
        panel->onPreferenceDialogClosed();
        EXPECT_EQ(this->codesBeforeMarker(), std::vector<std::uint32_t>{});
    }

    // Back: refreshed from the unit; closing stores the user data once per page.
    this->m_pModel->setDeviceAvailable(true);
    this->settle();
    panel->onDeviceChange();
    expectAllEnabled(*panel, true);
    EXPECT_EQ(sliderAt(*panel, kLED1), 0);
    this->forgetRequests();
    panel->onPreferenceDialogClosed();
    second->onPreferenceDialogClosed();
    EXPECT_EQ(this->codesBeforeMarker(),
              (std::vector<std::uint32_t>{VX::HWL2::eMsgWriteUserData, VX::HWL2::eMsgWriteUserData}));
}

} // namespace
} // namespace DeckoraDisplayPreferencePanelTests
