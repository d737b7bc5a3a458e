// The mouse wheel and the pop-up lists in the default 1000x700 window on a screen of 1000x700 under Xvfb,
// the wheel turned and the lists opened through the X server (xdotool): three notches over the R3's
// picture scroll it by three notches of the wheel's rule (visible^(2/3) pixels each, some 50 pixels), and
// the "Pad Velocity Curve" list beside the window's right edge opens within the screen, shifted left.
// Screenshots go into the test artefacts ("wheel-and-popups"). Built where the build makes the editor
// program.
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Vector.h"
#include "vx/twl/WheelStep.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace WheelAndPopupXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;

ScreenWatch s_aScreen("wheel-and-popups");

/// A widget of the window's pane on the screen.
VX::GP::Rect onScreen(const UIA::WindowBase& window, const VX::TWL::Widget& widget)
{
    const VX::GP::Rect rect = widget.getPaneRect();
    VX::GP::Point corner{rect.x1, rect.y1};
    window.toScreen(corner);
    return VX::GP::Rect{corner.x, corner.y, corner.x + rect.getWidth(), corner.y + rect.getHeight()};
}

/// The middle of a rectangle of the screen, as xdotool's arguments.
std::vector<std::string> middleOf(const VX::GP::Rect& rect)
{
    return {std::to_string((rect.x1 + rect.x2) / 2), std::to_string((rect.y1 + rect.y2) / 2)};
}

class WheelAndPopups : public InProcessEditor::ServiceFixture
{
};

} // namespace

TEST_F(WheelAndPopups, ThreeNotchesScrollThePictureByTheRulesStep)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    VX::MapwrightWindow& window = editor.openWindow({"Deckora Trelkin R3"}, 1000, 700);
    const std::shared_ptr<VX::MainWidget> main = editor.main();
    editor.manager().selectController(0);
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));
    const auto bar =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(PictureTree::findNamed(*main, "ControllerScrollBar"));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(pumpUntilIdle(
        [&] { return main->getShownPicture() && bar->isActive() && s_aScreen.isNewAndSettled(); }, 30s))
        << "the R3's picture is taller than the window shows";
    ASSERT_EQ(bar->getValue(), 0);
    EXPECT_TRUE(s_aScreen.save("wheel-1-picture-at-the-top"));

    // The documented step: the shown height to the two thirds, some 50 pixels or more.
    const int shown = bar->getScope();
    const double step = VX::TWL::WheelStep::pixelsPerNotch(shown);
    EXPECT_GE(step, 40.0) << shown << " pixels shown";
    const VX::GP::Rect picture = onScreen(window, *main->getControllerStack());
    std::vector<std::string> move = {"xdotool", "mousemove"};
    for (const std::string& coordinate : middleOf(picture))
        move.push_back(coordinate);
    move.insert(move.end(), {"click", "--repeat", "3", "--delay", "100", "5"});
    ASSERT_EQ(runProgram(move), 0);
    const int expected = std::min(int(3 * step), bar->getMaxValue());
    EXPECT_TRUE(pumpUntil([&] { return bar->getValue() >= expected; }, 10s))
        << "three notches moved the picture " << bar->getValue() << " pixels, not " << expected;
    EXPECT_LT(bar->getValue(), expected + int(step)) << "one notch is one step";
    EXPECT_EQ(main->getControllerStack()->getOrigin().y, -bar->getValue()) << "the picture follows";
    EXPECT_TRUE(s_aScreen.save("wheel-2-three-notches-down"));
}

TEST_F(WheelAndPopups, AListOpenedAtTheWindowsRightEdgeLiesWithinTheScreen)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    VX::MapwrightWindow& window = editor.openWindow({"Grovelle Controller MK2"}, 1000, 700);
    const std::shared_ptr<VX::MainWidget> main = editor.main();
    editor.manager().selectController(0);
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));
    VX::TWL::ButtonMenu& curve = *main->getVeloCurveMenu();
    ASSERT_TRUE(pumpUntilIdle(
        [&] { return curve.isActive() && curve.getSize().x > 0 && s_aScreen.isNewAndSettled(); }, 30s));
    GdkWindow* root = gdk_get_default_root_window();
    const VX::GP::Rect screen{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
    const VX::GP::Rect opener = onScreen(window, curve);
    EXPECT_GT(opener.x1 + 200, screen.x2) << "the menu lies near the right edge: " << describe(opener);

    std::vector<std::string> click = {"xdotool", "mousemove", "--sync"};
    for (const std::string& coordinate : middleOf(opener))
        click.push_back(coordinate);
    click.insert(click.end(), {"click", "1"});
    ASSERT_EQ(runProgram(click), 0);
    ASSERT_TRUE(pumpUntil([&] { return curve.getPopup() != nullptr; }, 10s)) << "the list opens";
    const VX::TWL::PopupMenu& list = *curve.getPopup();
    ASSERT_TRUE(pumpUntilIdle([&] { return list.getSize().x > 0 && s_aScreen.isNewAndSettled(); }, 30s));
    const VX::GP::Rect shown = onScreen(window, list);
    EXPECT_TRUE(inside(shown, screen))
        << "the list " << describe(shown) << " lies within the screen " << describe(screen);
    // Below its menu, or above it where the screen's foot leaves too little room.
    EXPECT_TRUE(shown.y1 >= opener.y2 || shown.y2 <= opener.y1)
        << describe(shown) << " beside " << describe(opener);
    EXPECT_TRUE(s_aScreen.save("popup-velocity-curve-list"));
    // Its items are whole on the screen too.
    for (const auto& item : list.getItemList()->getWidgets()->getChildren())
        if (item->isActive())
        {
            EXPECT_TRUE(inside(onScreen(window, *item), screen)) << describe(onScreen(window, *item));
        }
}

} // namespace WheelAndPopupXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
