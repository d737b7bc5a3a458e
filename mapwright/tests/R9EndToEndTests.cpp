// The editor's R9 on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a virtual R9 (0x1370, its displays' bulk interface and its HID controls) joins the
// editor's R9 model; pressing a control selects it in the editor and the editor's map handler plays the
// template's MIDI to the host; an edit of the MIDI number reaches the next press; the knob and fader wizard
// reports success only when the service took every finish request.
#include "CalibrationWizardView.h"
#include "SelectByHardwareFixture.h"

#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace R9EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR9 = {
    {"Deckora Trelkin R9", 1, &VX::makeDeckoraTrelkinR9Controller},
};

/// Input report 1 of the R9 (40 data bytes): the switch bits from data byte 3; only `pressedSwitch` down.
std::string r9Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(41, 0);
    report[0] = 1;
    if (pressedSwitch < 8 * 37)
        report[1 + 3 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

/// "BtnPlayButtonLeft".
constexpr unsigned kPlayLeft = 44;
constexpr unsigned kNoSwitch = 8 * 37;

/// The settings report of a 480 x 272 display, as "feature=" of the plug command.
std::string displayFeature(unsigned display)
{
    return " feature=" + std::to_string(0xF8 + display) + ":e0011001006000503c00";
}

/// The select-by-hardware editor with the R9 alone; its wizards run headless.
class R9EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    void startEditor() { SelectByHardwareTest::startEditor(s_collEndToEndR9); }

    /// Plugs the R9: its displays' vendor interface, then its controls; false with a failure when refused.
    bool plugR9()
    {
        const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
        const std::string product = std::to_string(0x1370);
        std::string answer = channel().request(
            "plug usb vendor=" + vendor + " product=" + product + " serial=R9E2E interface=" +
            std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        answer = channel().request("plug hid vendor=" + vendor + " product=" + product +
                                   " version=0x0100 serial=R9E2E" + displayFeature(0) + displayFeature(1));
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    bool input(unsigned pressedSwitch)
    {
        return VX::GP::Testing::waitUntil(
            [&] { return channel().request("input " + m_strHandle + " " + r9Report(pressedSwitch)) == "ok"; },
            10s);
    }
    VX::DeckoraTrelkinR9Controller* r9() const
    {
        return static_cast<VX::DeckoraTrelkinR9Controller*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
    }

    /// Runs the wizard of group 3, pressing `presses`; `before` runs before the press of its index. The
    /// page shown after each press.
    std::vector<std::string> calibrate(const std::vector<std::string>& presses,
                                       const std::function<void(std::size_t)>& before)
    {
        std::vector<std::string> pages;
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const CalibrationWizard::WizardView view(window);
                for (std::size_t i = 0; i < presses.size(); ++i)
                {
                    before(i);
                    view.press(presses[i]);
                    pages.push_back(view.message());
                }
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        r9()->recalibratePotiGroup(3);
        m_aBackend->setModalHook(nullptr);
        return pages;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
};

} // namespace

TEST_F(R9EndToEndTest, APressSelectsTheControlPlaysItsMidiAndTheWizardNeedsTheService)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks.
    writePreferences({{"Deckora Trelkin R9 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    startEditor();
    VX::Model* model = r9()->getModel();
    ASSERT_TRUE(plugR9());
    ASSERT_TRUE(pumpUntil([&] { return model->isDeviceAvailable() && model->hasFocus(); }))
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Deckora Trelkin R9")) << service().errorOutput();

    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(input(kPlayLeft));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "BtnPlayButtonLeft" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == r9();
        }))
        << service().errorOutput();
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the device's template: the next press plays it.
    model->setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(kPlayLeft));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x14, 0x7F}, 10s)) << service().errorOutput();

    const std::vector<std::string> run = {"NEXT", "NEXT", "FINISH"};
    EXPECT_EQ(calibrate(run, [](std::size_t) {}).at(1), "The calibration completed successfully.")
        << service().errorOutput();
    // The service goes before the finish request: no success.
    EXPECT_EQ(calibrate(run,
                        [&](std::size_t pressed)
                        {
                            if (pressed == 1)
                            {
                                EXPECT_TRUE(stop());
                            }
                        })
                  .at(1),
              "Recalibration failed. Please try again.");
}

} // namespace R9EndToEndTests
