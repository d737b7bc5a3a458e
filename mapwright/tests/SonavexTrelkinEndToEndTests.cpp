// The keyboard editor on the real service: an arriving L49 joins the instance model of its ID with the
// focus, and a key-zone edit reaches the keyboard through the service: what the keyboard plays once it is
// switched to MIDI mode.
#include "EditorEndToEndFixture.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"
#include "vx/mapwright/SonavexTrelkinModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace SonavexTrelkinEndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using HubvaneTest::hex;

/// The keyboards' editor controller as a device editor declares one: the framework's controller over the
/// master and the instance model of its id, with a plain picture (the keyboard's own picture is not the
/// subject here).
class KeyboardController
    : public VX::IControllerWithMCSModelsAndWidget<VX::SonavexTrelkinMasterModel,
                                                   VX::SonavexTrelkinInstanceModel, VX::ControllerWidget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    std::string getName() const override { return "Sonavex Trelkin L"; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
};

std::unique_ptr<VX::IController> makeKeyboardController(unsigned instanceId)
{
    return std::make_unique<KeyboardController>(instanceId);
}

const std::vector<VX::tControllerModelBinding> s_collKeyboardRow = {
    {"Sonavex Trelkin L", 4, &makeKeyboardController}};

/// The keyboard's flash block (report 0xD0): version 1, product 0x1350, device ID 0.
std::string keyboardFlash()
{
    Bytes block(32, 0xFF);
    const Bytes header{0x01, 0x00, 0x50, 0x13, 0x00, 127, 10};
    std::copy(header.begin(), header.end(), block.begin());
    return hex(block);
}

/// Input report 1 of the keyboard (37 data bytes): the switches held from data byte 0, the eight endless
/// knobs' counters as little-endian words from data byte 6 (each at 500), root key 48.
std::string keyboardInput(std::initializer_list<unsigned> switches)
{
    Bytes report(38, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
    for (std::size_t knob = 0; knob < 8; ++knob)
    {
        const std::uint16_t counter = 500;
        report[1 + 6 + 2 * knob] = std::uint8_t(counter);
        report[1 + 7 + 2 * knob] = std::uint8_t(counter >> 8);
    }
    report[37] = 48;
    return hex(report);
}

Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

class SonavexTrelkinEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// The reports of this id written to the keyboard, oldest first.
    std::vector<Bytes> reportsWritten(const std::string& id)
    {
        std::vector<Bytes> reports;
        std::istringstream words(channel().request("writes " + m_strHandle));
        std::string word;
        const std::string prefix = "output:" + id + ":";
        while (words >> word)
            if (word.rfind(prefix, 0) == 0)
                reports.push_back(fromHex(word.substr(prefix.size())));
        return reports;
    }
    bool input(std::initializer_list<unsigned> switches)
    {
        return channel().request("input " + m_strHandle + " " + keyboardInput(switches)) == "ok";
    }
};

} // namespace

TEST_F(SonavexTrelkinEndToEndTest, AnL49JoinsInstanceZeroWithTheFocusAndASplitZoneReachesTheKeys)
{
    ASSERT_TRUE(start());
    makeControllers(s_collKeyboardRow);
    EXPECT_TRUE(m_pApp->getSelectByHardware());
    VX::IController* controller = VX::ControllerManager::getInstance()->getControllerAtIndex(0);
    ASSERT_NE(controller, nullptr);
    auto& model = dynamic_cast<VX::SonavexTrelkinModelBase&>(*controller->getModel());
    ASSERT_EQ(model.getModelInstanceID(), 0u);

    const std::string answer =
        channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                          " product=" + std::to_string(VX::SonavexTrelkinModelBase::kProductID) +
                          " version=60 serial=L49E2E feature=0xD0:" + keyboardFlash());
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    m_strHandle = answer.substr(3);
    ASSERT_TRUE(handleEventsUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }))
        << "the keyboard reaches instance 0, which takes the focus\n"
        << service().errorOutput();
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto modes = reportsWritten("a0");
            return std::find(modes.begin(), modes.end(), Bytes{0x00, 0x00}) != modes.end();
        }))
        << "the keyboard is told to leave its MIDI generation to the editor (A0 00 00): "
        << channel().request("writes " + m_strHandle);
    EXPECT_EQ(model.getNumberOfKeys(), 49u);

    // The keyboard's first input is taken as its state.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return input({}); }, 10s)) << service().errorOutput();

    // Zone 0..127 split at key 60; the upper zone plays on channel 4. The update thread passes the edit on
    // ('MY' 'MMap') once the edits have rested.
    model.splitKeyZone(60);
    EXPECT_EQ(model.getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
    EXPECT_TRUE(model.setSelectedKeyZoneChannel(4));
    EXPECT_TRUE(model.hasUnsyncedChanges());
    EXPECT_TRUE(handleEventsUntil([&] { return !model.hasUnsyncedChanges(); })) << "the edit is submitted";

    // Switches 5 and 16 together take the keyboard to MIDI mode: the service configures its zones from
    // the submitted template.
    ASSERT_TRUE(input({5, 16}));
    ASSERT_TRUE(input({}));
    Bytes zones;
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto reports = reportsWritten("a4");
            zones = reports.empty() ? Bytes() : reports.back();
            return zones.size() >= 16 && zones[0] == 59 && zones[8] == 127 && zones[8 + 2] == 4;
        }))
        << "the last zone report: " << hex(zones) << "\n"
        << service().errorOutput();
}

} // namespace SonavexTrelkinEndToEndTests
