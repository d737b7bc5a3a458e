// A DJ add-on's preference panel on the real service: what the panel's slider sets is what the unit
// answers afterwards.
#include "EditorEndToEndFixture.h"
#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DeckoraPreferencePanelEndToEndTests
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using HubvaneTest::hex;

constexpr std::uint32_t kLED1 = VX::GP::makeFourCC("LED1");

class DeckoraPreferencePanelEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// Plugs a P4 whose user data (report 208, version 1, no calibration) hold unit `id`; false with a
    /// failure when refused.
    bool plugP4(std::uint8_t id)
    {
        // The block is filled with 0xFF first and the six header bytes are then copied over its
        // start, so what follows byte 5 stays 0xFF. The unit number sits in byte 2.
        Bytes block(63, 0xFF);
        const Bytes header{0x01, 0x00, id, 0x00, 0x00, 0x00};
        std::copy(header.begin(), header.end(), block.begin());
        const std::string answer =
            channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(0x1120) +
                              " version=0x0100 serial=P4PREFS feature=208:" + hex(block));
        // The service answers in text. Whatever does not begin with "ok " counts as a refusal, and
        // the failure carries that answer so that the test log shows the reason.
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        return true;
    }
};

} // namespace

TEST_F(DeckoraPreferencePanelEndToEndTest, TheP4sOnStateSliderSetsWhatTheUnitAnswers)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin P4"));
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    VX::IController* unit = nullptr;
    // The unit is found by its display name, which counts from 1, while the id in the plugged
    // block counts from 0: the P4 plugged below with id 0 is the one named "- 1".
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        if (manager->getControllerAtIndex(int(i))->getDisplayName() == "Deckora Trelkin P4 - 1")
            unit = manager->getControllerAtIndex(int(i));
    ASSERT_NE(unit, nullptr);
    VX::Model& model = *unit->getModel();

    ASSERT_TRUE(plugP4(0));
    // The device arrives through events, so these are handled until the model has a device, a
    // controller and the focus. The panel is made after that, with a unit it can read and write.
    ASSERT_TRUE(handleEventsUntil(
        [&]
        {
            return model.isDeviceAvailable() && model.getController() != nullptr &&
                   model.getController()->hasFocus();
        }))
        << service().errorOutput();

    auto panel = unit->getControllerPreferencePanel();
    ASSERT_NE(panel, nullptr);
    for (const auto& widget : panel->sectionWidgets())
        EXPECT_TRUE(widget->isEnabled()) << widget->getId().str();
    const auto found = panel->propertyWidgets().find(kLED1);
    ASSERT_NE(found, panel->propertyWidgets().end());
    auto slider = std::dynamic_pointer_cast<VX::TWL::BrightSlider>(found->second.lock());
    ASSERT_NE(slider, nullptr);
    // Setting a slider to the value it already has need not send anything, so the first call makes
    // sure there is a move: from 60 it goes to 59 and back to 60, from 30 it goes straight to 60
    // and the second call repeats that.
    slider->setValue(slider->getValue() == 60 ? 59 : 60, true);
    slider->setValue(60, true);

    // The write goes one way; the read on the same port comes after it.
    std::uint32_t value = 0;
    ASSERT_TRUE(model.getController()->getUIntProperty(kLED1, value)) << service().errorOutput();
    EXPECT_EQ(value, 60u);
}

} // namespace DeckoraPreferencePanelEndToEndTests
