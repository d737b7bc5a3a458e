// The Grovelle Pipsa, controller MK2 and Zentro editors on the real service: a unit's press selects its
// controller and the pressed control in the editor and plays the editor's template to the host; an edit of
// the selected control's MIDI number plays at the next press. The Zentro's units are told apart by the id in
// their flash.
#include "EditorEndToEndFixture.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace GrovellePipsaEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using EditorEndToEnd::controllerNamed;
using EditorEndToEnd::unitStates;
using HubvaneTest::hex;

/// Input report 1 of `dataBytes` data bytes with the switches from data byte `firstSwitchByte` held.
Bytes switchReport(std::size_t dataBytes, std::size_t firstSwitchByte,
                   std::initializer_list<unsigned> switches)
{
    Bytes report(1 + dataBytes, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[1 + firstSwitchByte + s / 8] |= std::uint8_t(1u << (s % 8));
    return report;
}

/// Input report 1 of a Pipsa (5 data bytes, the switches from data byte 0).
Bytes pipsaReport(std::initializer_list<unsigned> switches)
{
    return switchReport(5, 0, switches);
}

/// Input report 1 of a Zentro (16 data bytes, the switches from data byte 1).
Bytes zentroReport(std::initializer_list<unsigned> switches)
{
    return switchReport(16, 1, switches);
}

/// The Zentro's flash block: header 0x15000001 (little-endian), then the unit's id.
std::string zentroFlash(std::uint8_t id)
{
    Bytes flash(32, 0xFF);
    flash[0] = 0x01;
    flash[1] = flash[2] = 0x00;
    flash[3] = 0x15;
    flash[4] = id;
    return " feature=0xD0:" + hex(flash);
}

/// Input report 1 of a Grovelle controller MK2 (24 data bytes, the switches from data byte 0).
Bytes mk2Report(std::initializer_list<unsigned> switches)
{
    return switchReport(24, 0, switches);
}

constexpr unsigned kPipsaMute = 24;
constexpr unsigned kMK2Mute = 47;
constexpr unsigned kZentroArrange = 0;

class GrovellePipsaEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// Plugs a unit; its handle, "" with a failure when refused.
    std::string plug(std::uint32_t product, const std::string& serial, const std::string& features = "")
    {
        const std::string answer = channel().request(
            "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(product) + " version=0x0100 serial=" + serial + features);
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return "";
        }
        return answer.substr(3);
    }
    bool input(const std::string& handle, const Bytes& report)
    {
        return channel().request("input " + handle + " " + hex(report)) == "ok";
    }
    /// The press selects the controller and the control in the editor.
    bool selects(VX::IController* controller, const char* control)
    {
        return handleEventsUntil(
            [&]
            {
                return VX::ControllerManager::getInstance()->getSelectedController() == controller &&
                       controller->getModel()->isAssignmentSelected(control);
            });
    }
};

} // namespace

TEST_F(GrovellePipsaEndToEndTest, APipsaPressSelectsMuteAndPlaysTheEditedNumber)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Grovelle Pipsa"));
    openMainWindow();
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::IController* pipsa = controllerNamed("Grovelle Pipsa");
    ASSERT_NE(pipsa, nullptr);
    VX::Model& model = *pipsa->getModel();

    const std::string handle = plug(0x1110, "PIPSAE2E");
    ASSERT_FALSE(handle.empty());
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Grovelle Pipsa")) << service().errorOutput();

    // The unit's first input is taken as its state; "Mute" pressed after it.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input(handle, pipsaReport({})); }, 10s))
        << service().errorOutput();
    ASSERT_TRUE(input(handle, pipsaReport({kPipsaMute})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x77, 0x7F})) << service().errorOutput();
    EXPECT_TRUE(selects(pipsa, "Mute")) << "the press selects the unit's controller and its control";

    ASSERT_TRUE(input(handle, pipsaReport({})));
    model.setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(handle, pipsaReport({kPipsaMute})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x14, 0x7F})) << service().errorOutput();
}

TEST_F(GrovellePipsaEndToEndTest, ZentroUnitsSelectTheControllerOfTheirIdAndPlayOnTheirPort)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Grovelle Zentro"));
    openMainWindow();
    VX::IController* first = controllerNamed("Grovelle Zentro - 1");
    VX::IController* third = controllerNamed("Grovelle Zentro - 3");
    ASSERT_TRUE(first && third);

    const std::string unit0 = plug(0x1500, "ZENE2E0", zentroFlash(0));
    const std::string unit2 = plug(0x1500, "ZENE2E2", zentroFlash(2));
    ASSERT_FALSE(unit0.empty() || unit2.empty());
    ASSERT_TRUE(handleEventsUntil(
        [&]
        {
            return first->getModel()->isDeviceAvailable() && first->getModel()->hasFocus() &&
                   third->getModel()->isDeviceAvailable() && third->getModel()->hasFocus();
        }))
        << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHostToBarePort("Grovelle Zentro - 3")) << service().errorOutput();

    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input(unit2, zentroReport({})); }, 10s))
        << service().errorOutput();
    ASSERT_TRUE(input(unit2, zentroReport({kZentroArrange})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB2, 0x10, 0x7F})) << service().errorOutput();
    EXPECT_TRUE(selects(third, "BtnArrange"));
    EXPECT_EQ(third->getDisplayName(), "Grovelle Zentro - 3");

    ASSERT_TRUE(input(unit2, zentroReport({})));
    third->getModel()->setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(unit2, zentroReport({kZentroArrange})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB2, 0x14, 0x7F})) << service().errorOutput();

    // The other unit's press selects the first controller.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input(unit0, zentroReport({})); }, 10s));
    ASSERT_TRUE(input(unit0, zentroReport({kZentroArrange})));
    EXPECT_TRUE(selects(first, "BtnArrange")) << unitStates();
}

TEST_F(GrovellePipsaEndToEndTest, AnMK2PressSelectsMuteAndPlaysTheEditedNumber)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Grovelle Controller MK2"));
    openMainWindow();
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::IController* mk2 = controllerNamed("Grovelle Controller MK2");
    ASSERT_NE(mk2, nullptr);
    VX::Model& model = *mk2->getModel();

    const std::string handle = plug(0x1140, "MK2E2E");
    ASSERT_FALSE(handle.empty());
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << unitStates() << "\n"
        << service().errorOutput();
    ASSERT_TRUE(connectHost("Grovelle MK2 Virtual")) << service().errorOutput();

    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input(handle, mk2Report({})); }, 10s))
        << service().errorOutput();
    ASSERT_TRUE(input(handle, mk2Report({kMK2Mute})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x77, 0x7F})) << service().errorOutput();
    EXPECT_TRUE(selects(mk2, "Mute")) << "the press selects the unit's controller and its control";

    ASSERT_TRUE(input(handle, mk2Report({})));
    model.setSelectedAssignmentMidiID(20, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(input(handle, mk2Report({kMK2Mute})));
    EXPECT_TRUE(hostReceivedWhileHandling({0xB0, 0x14, 0x7F})) << service().errorOutput();
}

} // namespace GrovellePipsaEndToEndTests
