// The DJ units' preference panels on the real service: what the panel's slider sets is what the unit
// answers afterwards, and the calibration wizards its buttons open end as the service says: the stored
// calibration written to the unit on success, nothing written on a failed step or a cancel, the failure
// text when the finish request cannot reach the service.
#include "EditorEndToEndFixture.h"
#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"
#include "vx/twl/Button.h"
#include "vx/twl/Slider.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace DeckoraPreferencePanelEndToEndTests
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using HubvaneTest::hex;

constexpr std::uint32_t kLED1 = VX::GP::makeFourCC("LED1");
constexpr std::uint16_t kP4Product = 0x1120;
/// The R3 announces itself on USB as 0x1101.
constexpr std::uint16_t kR3Product = 0x1101;
constexpr std::uint8_t kP4UserDataReport = 208;
/// The R3's user data span the feature reports 0xD0-0xD4, 32 bytes each; the push calibration lies in the
/// last one: the wheels' off and on levels (big-endian) from byte 0, their origins from byte 8.
constexpr std::uint8_t kR3PushReport = 0xD4;
constexpr std::size_t kR3PushOrigin = 8;

const char* const kKnobDone = "The calibration completed successfully.";
const char* const kKnobFailed = "Recalibration failed. Please try again.";
const char* const kJogDone = "The jog wheel calibrated successfully.";
const char* const kJogFailed =
    "Recalibration of the jog wheel failed. Please try again or contact support if the problem persists.";

/// One press in a wizard, after `fnBefore` has set the unit's controls.
struct tStep
{
    std::function<void()> fnBefore;
    std::string strPress;
};

/// What one wizard run showed.
struct tShown
{
    std::string strTitle;
    std::vector<std::string> vecMessages; ///< the first page, then the page after every press
};

class DeckoraPreferencePanelEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    void TearDown() override
    {
        m_aBackend->setModalHook(nullptr);
        EditorEndToEndTest::TearDown();
    }

    /// Plugs a HID unit of the maker with these feature reports (report id, bytes without the id); false
    /// with a failure when refused.
    bool plug(std::uint16_t product, const std::string& serial,
              const std::vector<std::pair<std::uint8_t, Bytes>>& features)
    {
        std::string line = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                           " product=" + std::to_string(product) + " version=0x0100 serial=" + serial;
        for (const auto& feature : features)
            line += " feature=" + std::to_string(feature.first) + ":" + hex(feature.second);
        const std::string answer = channel().request(line);
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    /// Plugs a P4 whose user data (report 208, version 1, no calibration) hold unit `id`.
    bool plugP4(std::uint8_t id)
    {
        Bytes block(63, 0xFF);
        const Bytes header{0x01, 0x00, id, 0x00, 0x00, 0x00};
        std::copy(header.begin(), header.end(), block.begin());
        return plug(kP4Product, "P4PREFS", {{kP4UserDataReport, block}});
    }
    /// Plugs an R3 whose user data (version 1) hold no calibration and no push levels.
    bool plugR3()
    {
        std::vector<std::pair<std::uint8_t, Bytes>> features;
        for (std::uint8_t r = 0; r < 5; ++r)
            features.emplace_back(std::uint8_t(0xD0 + r), Bytes(32, 0xFF));
        features[0].second[0] = 1;
        for (std::size_t i = 1; i < 4; ++i)
            features[0].second[i] = 0;
        return plug(kR3Product, "R3PREFS", features);
    }

    /// The editor's controller of `name` made as the program makes it, its unit present and in focus.
    VX::IController* presentUnit(const std::string& name, const std::string& displayName)
    {
        makeControllers(programRow(name));
        VX::IController* unit = EditorEndToEnd::controllerNamed(displayName);
        if (unit == nullptr)
            ADD_FAILURE() << "no controller " << displayName;
        return unit;
    }
    bool waitForFocus(VX::Model& model)
    {
        return handleEventsUntil(
            [&]
            {
                return model.isDeviceAvailable() && model.getController() != nullptr &&
                       model.getController()->hasFocus();
            });
    }

    /// A request with an answer on the port of the unit's editor model: the service has handled every
    /// request the editor sent it before, the one-way calibration steps too.
    static bool settle(VX::Model& model)
    {
        std::uint32_t value = 0;
        return model.getController() != nullptr && model.getController()->getUIntProperty(kLED1, value);
    }

    /// Feeds an input report to the plugged unit. The service reads reports on its main loop, where its
    /// control channel also answers: the next answer comes once the report has been taken.
    bool input(const Bytes& report)
    {
        return channel().request("input " + m_strHandle + " " + hex(report)) == "ok" &&
               channel().request("state " + m_strHandle).rfind("ok ", 0) == 0;
    }
    /// Input report 1 of the P4 with its four knobs at `knobs`, its faders down.
    bool p4Knobs(std::uint16_t knobs)
    {
        Bytes report(22, 0);
        report[0] = 1;
        for (std::size_t knob = 0; knob < 4; ++knob)
        {
            report[1 + 5 + 2 * knob] = std::uint8_t(knobs);
            report[1 + 6 + 2 * knob] = std::uint8_t(knobs >> 8);
        }
        return input(report);
    }
    /// Input report 2 of the R3 with every potentiometer at the centre and the left push sensor (word 4) at
    /// `push`.
    bool r3Push(std::uint16_t push)
    {
        Bytes report(53, 0);
        report[0] = 2;
        for (std::size_t word = 0; word < 23; ++word)
        {
            const std::uint16_t value = word == 4 ? push : 2048;
            report[1 + 4 + 2 * word] = std::uint8_t(value);
            report[1 + 5 + 2 * word] = std::uint8_t(value >> 8);
        }
        return input(report);
    }

    /// The feature reports the unit was sent since the last `clearWrites`, as "<id in hex>:<bytes>".
    std::vector<std::string> featureWrites()
    {
        std::vector<std::string> writes;
        const std::string answer = channel().request("writes " + m_strHandle);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
        const std::string prefix = " feature:";
        for (std::size_t at = answer.find(prefix); at != std::string::npos; at = answer.find(prefix, at + 1))
            writes.push_back(
                answer.substr(at + prefix.size(), answer.find(' ', at + 1) - at - prefix.size()));
        return writes;
    }
    void clearWrites() { EXPECT_EQ(channel().request("clear-writes " + m_strHandle), "ok"); }
    /// The bytes of the last write of feature report `id`; empty when there was none.
    Bytes lastFeatureWrite(std::uint8_t id)
    {
        const std::string start = hex({id}) + ":";
        Bytes bytes;
        for (const std::string& write : featureWrites())
        {
            if (write.rfind(start, 0) != 0)
                continue;
            bytes.clear();
            for (std::size_t i = start.size(); i + 1 < write.size(); i += 2)
                bytes.push_back(std::uint8_t(std::stoul(write.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }

    /// Clicks the panel's `nth` calibration button and presses through the wizard it shows.
    tShown runWizard(VX::PreferencePanel& panel, std::size_t nth, const std::vector<tStep>& steps)
    {
        std::vector<VX::TWL::Button*> buttons;
        for (const auto& widget : panel.sectionWidgets())
            if (widget->getId().str() == "RecalibrateButton")
                buttons.push_back(dynamic_cast<VX::TWL::Button*>(widget.get()));
        if (nth >= buttons.size() || buttons[nth] == nullptr || !buttons[nth]->isEnabled())
        {
            ADD_FAILURE() << "no enabled calibration button " << nth;
            return {};
        }
        tShown shown;
        bool opened = false;
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const CalibrationWizard::WizardView view(window);
                opened = true;
                shown.strTitle = window.getTitle();
                shown.vecMessages.push_back(view.message());
                for (const tStep& step : steps)
                {
                    if (step.fnBefore)
                        step.fnBefore();
                    view.press(step.strPress);
                    shown.vecMessages.push_back(view.message());
                }
                // A wizard left open by a failed press would keep the test waiting.
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        // Return on the focused button clicks it, as the mouse does.
        buttons[nth]->keyAction = 1;
        VX::UIA::KeyDownEventData key;
        key.key = CalibrationWizard::WizardView::s_nReturnKey;
        EXPECT_TRUE(buttons[nth]->onKey(VX::UIA::eEventKeyDown, &key));
        m_aBackend->setModalHook(nullptr);
        EXPECT_TRUE(opened) << "the button opens a wizard";
        return shown;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
};

/// A knob's stored calibration record: minimum, centre and maximum as little-endian words.
Bytes knobRecord(std::uint16_t minimum, std::uint16_t centre, std::uint16_t maximum)
{
    Bytes record;
    for (std::uint16_t value : {minimum, centre, maximum})
    {
        record.push_back(std::uint8_t(value));
        record.push_back(std::uint8_t(value >> 8));
    }
    return record;
}

} // namespace

TEST_F(DeckoraPreferencePanelEndToEndTest, TheP4sOnStateSliderSetsWhatTheUnitAnswers)
{
    ASSERT_TRUE(start());
    VX::IController* unit = presentUnit("Deckora Trelkin P4", "Deckora Trelkin P4 - 1");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();
    ASSERT_TRUE(plugP4(0));
    ASSERT_TRUE(waitForFocus(model)) << service().errorOutput();

    auto panel = unit->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    for (const auto& widget : panel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled()) << widget->getId().str();
    auto slider = panel->propertyWidget<VX::TWL::BrightSlider>(kLED1);
    ASSERT_NE(slider, nullptr);
    slider->setValue(slider->getValue() == 60 ? 59 : 60, true);
    slider->setValue(60, true);

    // The write goes one way; the read on the same port comes after it.
    std::uint32_t value = 0;
    ASSERT_TRUE(model.getController()->getUIntProperty(kLED1, value)) << service().errorOutput();
    EXPECT_EQ(value, 60u);
}

TEST_F(DeckoraPreferencePanelEndToEndTest, TheP4sKnobWizardStoresWhatTheServiceRecorded)
{
    ASSERT_TRUE(start());
    VX::IController* unit = presentUnit("Deckora Trelkin P4", "Deckora Trelkin P4 - 1");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();
    ASSERT_TRUE(plugP4(0));
    ASSERT_TRUE(waitForFocus(model)) << service().errorOutput();
    auto panel = unit->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);

    // The knobs rest at the centre; each page of the wizard turns them to its end.
    ASSERT_TRUE(p4Knobs(2048));
    clearWrites();
    // A page's step reaches the service before the knobs turn, as the user's hand comes after the page.
    const auto turn = [&](std::uint16_t knobs)
    {
        return [this, &model, knobs]
        {
            EXPECT_TRUE(settle(model)) << service().errorOutput();
            EXPECT_TRUE(p4Knobs(knobs));
        };
    };
    const tShown shown = runWizard(
        *panel, 0, {{turn(500), "NEXT"}, {turn(3600), "NEXT"}, {turn(2048), "NEXT"}, {nullptr, "FINISH"}});
    EXPECT_EQ(shown.strTitle, "Knobs Calibration");
    ASSERT_EQ(shown.vecMessages.size(), 5u);
    EXPECT_EQ(shown.vecMessages[0], "Turn ALL 4 knobs of your hardware controller fully to the LEFT.");
    EXPECT_EQ(shown.vecMessages[3], kKnobDone);

    // The service checked the recorded range and wrote the user data: minimum, centre and maximum of each
    // knob from byte 6, six bytes a knob; the unit ID stays.
    // The finish step went one way; the read on the same port comes after it.
    ASSERT_TRUE(settle(model)) << service().errorOutput();
    const Bytes written = lastFeatureWrite(kP4UserDataReport);
    ASSERT_EQ(written.size(), 63u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 3), (Bytes{0x01, 0x00, 0x00}));
    for (std::size_t knob = 0; knob < 4; ++knob)
    {
        const auto record = written.begin() + 6 + std::ptrdiff_t(6 * knob);
        EXPECT_EQ(Bytes(record, record + 6), knobRecord(500, 2048, 3600)) << "knob " << knob;
    }
}

TEST_F(DeckoraPreferencePanelEndToEndTest, AP4KnobWizardThatIsCancelledOrCannotFinishStoresNothing)
{
    ASSERT_TRUE(start());
    VX::IController* unit = presentUnit("Deckora Trelkin P4", "Deckora Trelkin P4 - 1");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();
    ASSERT_TRUE(plugP4(0));
    ASSERT_TRUE(waitForFocus(model)) << service().errorOutput();
    auto panel = unit->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(p4Knobs(2048));
    clearWrites();
    // A page's step reaches the service before the knobs turn, as the user's hand comes after the page.
    const auto turn = [&](std::uint16_t knobs)
    {
        return [this, &model, knobs]
        {
            EXPECT_TRUE(settle(model)) << service().errorOutput();
            EXPECT_TRUE(p4Knobs(knobs));
        };
    };

    // Cancelled on the maximum page: the backed-up calibration comes back and nothing is stored.
    tShown shown = runWizard(*panel, 0, {{turn(500), "NEXT"}, {turn(3600), "CANCEL"}});
    ASSERT_EQ(shown.vecMessages.size(), 3u);
    // The cancel went one way; the read on the same port comes after it.
    ASSERT_TRUE(settle(model)) << service().errorOutput();
    EXPECT_EQ(featureWrites(), std::vector<std::string>{});

    // The service gone before the finish page: the finish request is not delivered, and the wizard says
    // so instead of reporting success.
    shown = runWizard(*panel, 0,
                      {{turn(500), "NEXT"},
                       {turn(3600), "NEXT"},
                       {[&]
                        {
                            EXPECT_TRUE(settle(model));
                            EXPECT_TRUE(p4Knobs(2048));
                            EXPECT_TRUE(stop()) << service().errorOutput();
                        },
                        "NEXT"},
                       {nullptr, "FINISH"}});
    ASSERT_EQ(shown.vecMessages.size(), 5u);
    EXPECT_EQ(shown.vecMessages[3], kKnobFailed);
}

TEST_F(DeckoraPreferencePanelEndToEndTest, TheR3sJogWheelWizardFollowsTheServicesChecks)
{
    ASSERT_TRUE(start());
    VX::IController* unit = presentUnit("Deckora Trelkin R3", "Deckora Trelkin R3");
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();
    ASSERT_TRUE(plugR3());
    ASSERT_TRUE(waitForFocus(model)) << service().errorOutput() << EditorEndToEnd::unitStates();
    auto panel = unit->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    // The rows: effect knobs, EQs, vertical faders, crossfader, then the left and the right wheel.
    constexpr std::size_t kLeftWheelButton = 4;

    const auto r3State = [&]
    {
        auto* client = dynamic_cast<VX::HWL2::Deckora::TrelkinR3::Controller*>(model.getController());
        VX::HWL2::Deckora::TrelkinR3::eJogwheelCalibrationMode state = 255;
        EXPECT_NE(client, nullptr);
        EXPECT_TRUE(client != nullptr && client->getJogwheelCalibrationState(0, state));
        return state;
    };
    const auto press = [this](std::uint16_t low, std::uint16_t high)
    {
        return [this, low, high]
        {
            EXPECT_TRUE(r3Push(low));
            EXPECT_TRUE(r3Push(high));
        };
    };

    struct tCase
    {
        const char* szName;
        std::uint16_t nLow;
        std::uint16_t nHigh;
        std::vector<std::string> vecPresses;
        std::vector<std::string> vecPages; ///< after every press but the last
        Bytes expectedLevels;              ///< the left wheel's stored off and on levels; empty: none stored
    };
    const std::string at12 =
        "Now, press softly and release the outer edge of the jog wheel at the 12 o'clock "
        "position (top) and click NEXT.";
    const std::string at3 = "Now, press softly and release the outer edge of the jog wheel at the 3 o'clock "
                            "position (right) and click NEXT.";
    const std::string at6 = "Now, press softly and release the outer edge of the jog wheel at the 6 o'clock "
                            "position (bottom) and click NEXT.";
    const std::string at9 = "Now, press softly and release the outer edge of the jog wheel at the 9 o'clock "
                            "position (left) and click NEXT.";
    // Flat readings first: the failed run must leave the unit as it was for the good one. The good one
    // stores the averaged lowest and highest readings, 1000 and 1200.
    const tCase cases[] = {
        {"flat readings", 1100, 1100, {"NEXT", "NEXT", "FINISH"}, {at12, kJogFailed}, {}},
        {"pressed at each position",
         1000,
         1200,
         {"NEXT", "NEXT", "NEXT", "NEXT", "NEXT", "FINISH"},
         {at12, at3, at6, at9, kJogDone},
         {0x03, 0xE8, 0x04, 0xB0}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        clearWrites();
        // The wheel is pressed on every page that asks for a position.
        std::vector<tStep> steps;
        for (std::size_t i = 0; i < c.vecPresses.size(); ++i)
        {
            const bool position = i > 0 && c.vecPages[i - 1] != kJogFailed && c.vecPages[i - 1] != kJogDone;
            steps.push_back({position ? press(c.nLow, c.nHigh) : std::function<void()>(), c.vecPresses[i]});
        }
        const tShown shown = runWizard(*panel, kLeftWheelButton, steps);
        EXPECT_EQ(shown.strTitle, "Left Jog Wheel Calibration");
        ASSERT_EQ(shown.vecMessages.size(), c.vecPresses.size() + 1);
        EXPECT_EQ(std::vector<std::string>(shown.vecMessages.begin() + 1, shown.vecMessages.end() - 1),
                  c.vecPages);
        // Mode 0 ended the run: the wheel is back in normal operation, a failure cleared. The state is read
        // on the port of the steps, after them.
        EXPECT_EQ(r3State(), 0u);

        const Bytes written = lastFeatureWrite(kR3PushReport);
        if (c.expectedLevels.empty())
        {
            EXPECT_EQ(featureWrites(), std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(written.size(), 32u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), c.expectedLevels);
        EXPECT_EQ(written[kR3PushOrigin], 0) << "a user calibration";
    }
}

} // namespace DeckoraPreferencePanelEndToEndTests
