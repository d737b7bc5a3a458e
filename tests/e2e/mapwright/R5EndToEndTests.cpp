// The editor's R5 on the real service (its own process, the simulated legacy driver) with select-by-hardware
// on: a simulated R5 (0xBAFF) joins the editor's R5 model; pressing a control selects the controller and
// the control in the editor, whose main widget frames it on the shown deck, and the template's MIDI leaves
// through the device's own MIDI output; an edit of the MIDI number reaches the next press; the jog wheel
// shows its selection itself.
#include "EditorEndToEndFixture.h"

#include "vx/hwl2/USBDeviceDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/Model.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace R5EndToEndTests
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

/// A block of the R5's digital stream: the switch bits from byte 4, the left jog wheel's position (10
/// bits) in bytes 24 and 25.
Bytes r5Digital(std::initializer_list<unsigned> down, std::uint16_t leftWheel)
{
    Bytes block(32, 0);
    for (unsigned s : down)
        block[4 + s / 8] |= std::uint8_t(1u << (s % 8));
    block[24] = std::uint8_t((leftWheel >> 8) & 3u);
    block[25] = std::uint8_t(leftWheel);
    return block;
}

/// "Play_AC".
constexpr unsigned kPlayAC = 7;
/// How long after a press the service drops further presses of the same switch of a bouncing R5.
constexpr int kBounceWindowMs = 50;

class R5EndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// Plugs the R5 of the legacy driver (40 analog and 96 digital inputs, 192 outputs, both MIDI ports);
    /// false with a failure when refused.
    bool plugR5()
    {
        const std::string answer =
            channel().request("plug fx2 caps=002860C000000000 midi-ports=257 vendor=" +
                              std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(0xBAFF) + " serial=R5E2E");
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return false;
        }
        m_strHandle = answer.substr(3);
        return true;
    }
    bool digital(std::initializer_list<unsigned> down, std::uint16_t leftWheel = 0)
    {
        return channel().request("fx2-input " + m_strHandle + " digital " +
                                 HubvaneTest::hex(r5Digital(down, leftWheel))) == "ok";
    }
    /// What the device wrote to its own MIDI output 1 so far ("ok" and one hexadecimal word per buffer).
    std::string deviceMidiOut() { return channel().request("fx2-midi-out " + m_strHandle + " 1"); }
    VX::DeckoraTrelkinR5Controller* r5() const
    {
        return static_cast<VX::DeckoraTrelkinR5Controller*>(
            VX::ControllerManager::getInstance()->getControllerAtIndex(0));
    }
    /// The shown frames' ids and the names of the widgets they lie on.
    std::vector<std::pair<std::string, std::string>> shownFrames()
    {
        std::vector<std::pair<std::string, std::string>> frames;
        for (const auto& frame : m_pWindow->main().getSelectionFrames())
            if (frame->isVisible() && frame->getParent())
                frames.emplace_back(*frame->getAttribute("AssignmentId"), frame->getParent()->getId().str());
        return frames;
    }
};

} // namespace

TEST_F(R5EndToEndTest, APressSelectsTheControlInTheEditorAndPlaysItsMidiOnTheDevice)
{
    // In MIDI mode the editor's unit takes the focus whenever it asks, and the service plays the unit's
    // MIDI through the device's own output.
    writePreferences({{"Deckora Trelkin R5 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R5"));
    openMainWindow();
    ASSERT_TRUE(m_pApp->getSelectByHardware());
    VX::Model* model = r5()->getModel();
    ASSERT_TRUE(plugR5());
    ASSERT_TRUE(handleEventsUntil([&] { return model->isDeviceAvailable() && model->hasFocus(); }))
        << service().errorOutput();

    // The first block sets the wheels' counters; "Play_AC" pressed and let go.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return digital({}); }, std::chrono::seconds(10)))
        << service().errorOutput();
    ASSERT_TRUE(digital({kPlayAC}));
    ASSERT_TRUE(digital({}));
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            return model->getSelectedAssignmentId().getValue() == "Play_AC" &&
                   VX::ControllerManager::getInstance()->getSelectedController() == r5();
        }))
        << service().errorOutput();
    // The frame lies behind the nearest panel that holds the control and the frame whole: the lower rows
    // keep the plates of the deck's grid at their edges, so it is the left page, whose panels over it have
    // no ground of their own; the ring shows all round the control.
    EXPECT_TRUE(handleEventsUntil(
        [&] {
            return shownFrames() == decltype(shownFrames()){{"Play_AC", "PageLeft"}};
        }))
        << [&]
    {
        std::string text;
        for (const auto& [id, parent] : shownFrames())
            text += id + " in " + parent + "; ";
        return text;
    }();
    if (const std::shared_ptr<VX::AssignableWidgetBase> play =
            m_pWindow->main().getShownPicture()->findElementForAssignment("Play_AC"))
    {
        m_pWindow->main().scrollControlIntoView("Play_AC");
        m_pWindow->refresh();
        m_pWindow->refresh();
        constexpr std::uint32_t kFrame = 0xFFF5A623; // $selectionFrame of editor_main.css
        const VX::GP::Rect rect = EditorEndToEnd::MainWindowRig::rectOf(*play);
        const VX::GP::Rect ring{rect.x1 - 2, rect.y1 - 2, rect.x2 + 2, rect.y2 + 2};
        const std::size_t around = std::size_t(ring.getWidth()) * std::size_t(ring.getHeight()) -
                                   std::size_t(rect.getWidth()) * std::size_t(rect.getHeight());
        EXPECT_EQ(VX::UIA::Testing::countPixels(m_pWindow->picture(), ring, kFrame) -
                      VX::UIA::Testing::countPixels(m_pWindow->picture(), rect, kFrame),
                  around)
            << "the frame's two pixels all round the control at " << rect.x1 << "," << rect.y1 << ".."
            << rect.x2 << "," << rect.y2;
    }
    else
    {
        ADD_FAILURE() << "no element of Play_AC";
    }
    EXPECT_TRUE(handleEventsUntil(
        [&] {
            return deviceMidiOutHas(m_strHandle, {0xB0, 0x0A, 0x7F});
        }))
        << deviceMidiOut() << "\n"
        << service().errorOutput();

    // The inspector's MIDI number edit reaches the device's template: the next press plays it. The
    // simulated unit reports revision 0, a bouncing firmware, whose presses the service drops for 50 ms after
    // the last press of the same switch; a hand presses again later than that, so the test waits it out
    // (counted from the first press's MIDI, which the service sent after taking the press). This pause
    // plays the device's own timing: the window runs on the service's wall clock and closes without a
    // message, so there is no event to wait on instead.
    model->setSelectedAssignmentMidiID(11, VX::IAssignmentSupport::eActionMain);
    std::this_thread::sleep_for(std::chrono::milliseconds(kBounceWindowMs + 20));
    ASSERT_TRUE(digital({kPlayAC}));
    ASSERT_TRUE(digital({}));
    EXPECT_TRUE(handleEventsUntil(
        [&] {
            return deviceMidiOutHas(m_strHandle, {0xB0, 0x0B, 0x7F});
        }))
        << deviceMidiOut() << "\n"
        << service().errorOutput();

    // The left jog wheel turned: it shows its selection itself, without a frame.
    ASSERT_TRUE(digital({}, 8));
    EXPECT_TRUE(
        handleEventsUntil([&] { return model->getSelectedAssignmentId().getValue() == "JogTurn_AC"; }))
        << service().errorOutput();
    EXPECT_TRUE(handleEventsUntil(
        [&]
        {
            const auto picture = std::dynamic_pointer_cast<VX::DeckoraTrelkinR5Widget>(r5()->getGUI().lock());
            return picture && picture->getOwnSelectionWidgets().front()->isSelected() &&
                   shownFrames().empty();
        }));
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace R5EndToEndTests
