// The R5 MK2 editor on the real service (its own process, virtual USB devices) and a private JACK server,
// select-by-hardware on: a press on a virtual R5 MK2 selects the controller, shows its picture with the
// pressed control marked, and the editor's map handler plays the template's MIDI to the host; an edit of
// the MIDI number reaches the next press.
#include "SelectByHardwareFixture.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinR5MK2EndToEndTests
{
namespace
{

using namespace std::chrono_literals;

const std::vector<VX::tControllerModelBinding> s_collEndToEndR5MK2 = {
    {"Deckora Trelkin R5 MK2", 1, &VX::makeDeckoraTrelkinR5MK2Controller},
};

/// Input report 1 of the R5 MK2 (20 data bytes): the jog wheels at rest, the switch bits from data byte 8;
/// only `pressedSwitch` down.
std::string r5MK2Report(unsigned pressedSwitch)
{
    std::vector<std::uint8_t> report(21, 0);
    report[0] = 1;
    if (pressedSwitch < 8 * 11)
        report[1 + 8 + pressedSwitch / 8] = std::uint8_t(1u << (pressedSwitch % 8));
    return HubvaneTest::hex(report);
}

/// "ButtonPlayAc".
constexpr unsigned kPlayAc = 32;
constexpr unsigned kNoSwitch = 99;

class R5MK2EndToEndTest : public EditorEndToEnd::SelectByHardwareTest
{
protected:
    VX::IController* editor() const { return VX::ControllerManager::getInstance()->getControllerAtIndex(0); }

    /// Plugs the unit and waits until the editor's model holds it with the focus.
    bool plugUnit()
    {
        m_strHandle = plugHID(0x1310, "R5MK2PICTURE");
        if (m_strHandle.empty())
            return false;
        const auto master = VX::DeckoraTrelkinR5MK2MasterModel::s_pMasterInstanceModel;
        return master != nullptr &&
               pumpUntil(
                   [&] {
                       return master->getConnectedDevices() ==
                              std::map<std::string, unsigned>{{"R5MK2PICTURE", 0}};
                   }) &&
               pumpUntil([&] { return editor()->getModel()->hasFocus(); });
    }

    bool input(unsigned pressedSwitch)
    {
        return channel().request("input " + m_strHandle + " " + r5MK2Report(pressedSwitch)) == "ok";
    }

    /// A request with an answer on the port of the unit's editor model: the service has handled every
    /// request the editor sent it before.
    bool settle()
    {
        std::uint32_t value = 0;
        VX::HWL2::Controller* controller = editor()->getModel()->getController();
        return controller != nullptr && controller->getUIntProperty(VX::GP::makeFourCC("LED1"), value);
    }

    /// The picture the main widget shows, when it is the R5 MK2's.
    std::shared_ptr<VX::DeckoraTrelkinR5MK2Widget> shownPicture() const
    {
        return std::dynamic_pointer_cast<VX::DeckoraTrelkinR5MK2Widget>(m_pMain->getShownPicture());
    }
};

} // namespace

TEST_F(R5MK2EndToEndTest, APressSelectsTheControlOnThePictureAndPlaysItsMidi)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks.
    writePreferences({{"Deckora Trelkin R5 MK2 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    SelectByHardwareTest::startEditor(s_collEndToEndR5MK2);
    ASSERT_TRUE(plugUnit()) << service().errorOutput();
    VX::Model* model = editor()->getModel();
    ASSERT_TRUE(connectHost("Deckora Trelkin R5 MK2")) << service().errorOutput();
    // The editor showed nothing, so it shows the arriving device.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const VX::IController* shown = VX::ControllerManager::getInstance()->getSelectedController();
            return shown != nullptr && shown->getModel() == model;
        }));
    ASSERT_TRUE(settle()) << service().errorOutput();

    // The first report is taken as the state; "ButtonPlayAc" pressed and let go.
    ASSERT_TRUE(input(kNoSwitch));
    ASSERT_TRUE(input(kPlayAc));
    ASSERT_TRUE(input(kNoSwitch));
    std::shared_ptr<VX::AssignableWidgetBase> element;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const auto picture = shownPicture();
            if (!picture || model->getSelectedAssignmentId().getValue() != "ButtonPlayAc" ||
                VX::ControllerManager::getInstance()->getSelectedController() != editor())
                return false;
            const auto& left = picture->getAssignablePageElementsForPageSet(0, 0);
            const auto found = left.find("ButtonPlayAc");
            element = found != left.end() ? found->second : nullptr;
            return element && PictureTree::attribute(*element, "selected") == "true";
        }))
        << service().errorOutput();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(shownPicture()->getCurrentSection(), 0u);
    EXPECT_EQ(PictureTree::attribute(*shownPicture(), "section"), "S1");
    EXPECT_EQ(model->getMap()->getCurrentDeviceSection(), 0u);
    EXPECT_TRUE(element->isVisible());
    EXPECT_EQ(PictureTree::attribute(
                  *shownPicture()->getAssignablePageElementsForPageSet(0, 0).at("ButtonCueAc"), "selected"),
              "false");
    EXPECT_TRUE(hostReceived({0xB0, 0x0A, 0x7F}, 10s)) << service().errorOutput();

    // The inspector's MIDI number edit reaches the unit's template: the next press plays it.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    ASSERT_TRUE(settle()) << service().errorOutput();
    ASSERT_TRUE(input(kPlayAc));
    ASSERT_TRUE(input(kNoSwitch));
    EXPECT_TRUE(hostReceived({0xB0, 0x0B, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace DeckoraTrelkinR5MK2EndToEndTests
