// The editor on a screen of 1000x700 without a window manager, with the service on virtual devices (a
// Grovelle controller MK2 and an R3 plugged): the window lies within the screen; a control at the foot of
// the visible picture, touched on the hardware, scrolls into view whole with its caption, also when
// touched again; the chooser shows the connected controller's state whole. Built where the build makes the
// editor program.
#include "DrawnText.h"
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace SmallScreenXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;
using InProcessEditor::hex;
using VX::GP::Testing::waitUntil;

ScreenWatch s_aScreen("small-screen-1000x700");

const VX::GP::Rect s_aScreenRect{0, 0, 1000, 700};

/// Input report 1 with `held` switches down (`dataBytes` data bytes, the switches from `firstSwitchByte`).
std::string switchReport(std::size_t dataBytes, std::size_t firstSwitchByte, std::vector<unsigned> held)
{
    std::vector<std::uint8_t> report(1 + dataBytes, 0);
    report[0] = 1;
    for (const unsigned s : held)
        report[1 + firstSwitchByte + s / 8] |= std::uint8_t(1u << (s % 8));
    return hex(report);
}

/// The element of control `id` on the shown picture; null when none shows.
const VX::TWL::Widget* findElement(const VX::TWL::Widget& widget, const std::string& id)
{
    for (const auto& child : widget.getChildren())
    {
        if (!child->isVisible() || !child->isActive())
            continue;
        if (const auto* element = dynamic_cast<const VX::AssignableWidgetBase*>(child.get()))
            if (element->getAssignmentName() == id)
                return element;
        if (const VX::TWL::Widget* found = findElement(*child, id))
            return found;
    }
    return nullptr;
}

/// A control's plate with its caption and label, in the window: the element and every shown child.
VX::GP::Rect controlRect(const VX::TWL::Widget& element)
{
    VX::GP::Rect box = element.getPaneRect();
    for (const auto& child : element.getChildren())
        if (child->isVisible() && child->isActive())
        {
            const VX::GP::Rect r = child->getPaneRect();
            box = VX::GP::Rect{std::min(box.x1, r.x1), std::min(box.y1, r.y1), std::max(box.x2, r.x2),
                               std::max(box.y2, r.y2)};
        }
    return box;
}

/// The part of the picture's area the window shows: inside the strip above it and the scroll bars.
VX::GP::Rect visibleCanvas(const VX::MainWidget& main)
{
    const VX::TWL::Widget& stack = *main.getControllerStack();
    const VX::GP::Rect r = stack.getPaneRect();
    const VX::TWL::Margin& m = stack.getMargin();
    return VX::GP::Rect{r.x1 + m.left, r.y1 + m.top, r.x2 - m.right, r.y2 - m.bottom};
}

class SmallScreen : public InProcessEditor::ServiceFixture
{
protected:
    std::string plug(std::uint32_t product, const std::string& serial)
    {
        const std::string handle = plugHID(product, serial);
        EXPECT_FALSE(handle.empty()) << serial;
        return handle;
    }
    bool input(const std::string& handle, const std::string& report)
    {
        return channel().request("input " + handle + " " + report) == "ok";
    }
};

} // namespace

TEST_F(SmallScreen, ATouchedControlAtThePicturesFootShowsWholeWithItsCaption)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    editor.app().setSelectByHardware(1);
    // The window as the start-up makes it, at its default size.
    VX::MapwrightWindow& window =
        editor.openWindow({"Grovelle Controller MK2", "Deckora Trelkin R3"}, 1000, 700);
    std::shared_ptr<VX::MainWidget> main = editor.main();
    VX::ControllerManager& manager = editor.manager();
    ASSERT_EQ(manager.getNumControllers(), 2u);
    manager.startDeviceMonitor([] {});
    ASSERT_TRUE(waitUntil([&] { return manager.getMonitor().isSubscribed(); }, 10s));
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));

    // The window lies within the screen, as the X server has it.
    {
        std::string id;
        ASSERT_TRUE(pumpUntil(
            [&] { return !(id = VX::UIA::Testing::findVisibleWindow("^Mapwright$")).empty(); }, 30s));
        ASSERT_TRUE(pumpUntilIdle([&] { return s_aScreen.isNewAndSettled(); }, 10s));
        EXPECT_TRUE(inside(xGeometry(id), s_aScreenRect)) << describe(xGeometry(id));
    }

    struct tTouchCase
    {
        const char* m_szModel;
        std::uint32_t m_nProduct;
        const char* m_szSerial;
        std::size_t m_nDataBytes;
        std::size_t m_nFirstSwitchByte;
        unsigned m_nSwitch;
        const char* m_szControl;
        const char* m_szShot;
    };
    const tTouchCase cases[] = {
        {"Grovelle Controller MK2", 0x1140, "MK2SMALL", 24, 0, 47, "Mute", "mk2-mute-touched"},
        {"Deckora Trelkin R3", 0x1101, "R3SMALL", 15, 8, 36, "Play_A", "r3-play-a-touched"},
    };
    for (unsigned index = 0; index < 2; ++index)
    {
        const tTouchCase& c = cases[index];
        SCOPED_TRACE(c.m_szModel);
        VX::IController& controller = *manager.getControllerAtIndex(int(index));
        VX::Model& model = *controller.getModel();
        const std::string handle = plug(c.m_nProduct, c.m_szSerial);
        ASSERT_FALSE(handle.empty());
        ASSERT_TRUE(pumpUntil([&] { return model.isDeviceAvailable() && model.hasFocus(); }, 30s))
            << service().errorOutput();
        const std::string released = switchReport(c.m_nDataBytes, c.m_nFirstSwitchByte, {});
        const std::string pressed = switchReport(c.m_nDataBytes, c.m_nFirstSwitchByte, {c.m_nSwitch});
        ASSERT_TRUE(waitUntil([&] { return input(handle, released); }, 10s)) << service().errorOutput();
        // The picture at its top: the control lies at the foot of what the window shows, or below it. The R3
        // is not shown: the touch brings its picture up.
        if (const auto bar = std::dynamic_pointer_cast<VX::TWL::Scrollbar>(
                PictureTree::findNamed(*main, "ControllerScrollBar"));
            bar && bar->isActive())
            bar->setValue(0, true);
        for (int touch = 1; touch <= 2; ++touch)
        {
            SCOPED_TRACE(touch);
            ASSERT_TRUE(input(handle, pressed));
            ASSERT_TRUE(input(handle, released));
            const VX::TWL::Widget* element = nullptr;
            EXPECT_TRUE(pumpUntilIdle(
                [&]
                {
                    const auto picture = main->getShownPicture();
                    element = picture ? findElement(*picture, c.m_szControl) : nullptr;
                    return manager.getSelectedController() == &controller &&
                           model.getSelectedAssignmentId().getValue() == c.m_szControl &&
                           element != nullptr && inside(controlRect(*element), visibleCanvas(*main));
                },
                30s))
                << "plate and caption " << (element ? describe(controlRect(*element)) : std::string("none"))
                << " in the visible picture " << describe(visibleCanvas(*main));
            if (touch == 1)
            {
                EXPECT_TRUE(s_aScreen.save(c.m_szShot));
            }
        }

        // The chooser names the connected controller with its state whole, shortened where the name is
        // long.
        const VX::TWL::ButtonMenu& chooser = *main->getControllerChooser()->getButton();
        ASSERT_TRUE(pumpUntilIdle([&] { return chooser.getDrawer().getFont(chooser) != nullptr; }, 10s));
        const std::string caption = chooser.getText();
        EXPECT_EQ(caption, controller.getDisplayName() + VX::ControllerChooser::s_strConnectedMark);
        const std::string drawn = EditorEndToEnd::drawnText(chooser, caption);
        const std::string state = "(connected)";
        EXPECT_TRUE(drawn.size() > state.size() &&
                    drawn.compare(drawn.size() - state.size(), state.size(), state) == 0)
            << "\"" << drawn << "\" of \"" << caption << "\"";
        EXPECT_TRUE(EditorEndToEnd::fitsWhole(chooser, drawn)) << drawn;
        EXPECT_EQ(drawn.substr(0, 8), caption.substr(0, 8)) << "the name's start shows";
    }
    VX::GP::Rect content;
    window.getRect(content, true);
    EXPECT_TRUE(inside(content, s_aScreenRect)) << describe(content);
}

} // namespace SmallScreenXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
