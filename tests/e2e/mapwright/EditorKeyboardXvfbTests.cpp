// The editor's main window by keyboard alone, as a user without a mouse meets it in the default 1000x700
// window under Xvfb with the service on virtual devices: the keys go through the X server (xdotool). Tab
// walks the window's stops one by one and the focused one is framed in the skin's focus colour; the
// controller chooser opens on Return, Down lights its entries, Return chooses one and its picture shows; Tab
// reaches the template list, where Home, Down, End and Page Up switch the template; it reaches the picture,
// and the Assign tab's button, which shows its tab on Return, and then the tab's fields. Screenshots of each
// step go into the test artefacts ("editor-keyboard"). Built where the build makes the editor program.
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ListBar.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Stack.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/Vector.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorKeyboardXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;
using VX::UIA::Testing::pumpUntil;

/// The skin's focus mark ($focus of default.css) and the lit menu item's ground ($selection).
constexpr std::uint32_t s_nFocusColour = 0xFFF2B84Bu;
constexpr std::uint32_t s_nLitColour = 0xFF2F6FA8u;

ScreenWatch s_aScreen("editor-keyboard");

class EditorKeyboard : public InProcessEditor::ServiceFixture
{
};

/// The screen's pixel at a point of the window's pane.
std::uint32_t screenPixel(VX::MapwrightWindow& window, VX::GP::Point panePoint)
{
    window.UIA::WindowBase::toScreen(panePoint);
    const tScreenShot shot = captureScreen();
    if (panePoint.x < 0 || panePoint.y < 0 || panePoint.x >= shot.m_nWidth || panePoint.y >= shot.m_nHeight)
        return 0;
    return shot.m_vecPixels[std::size_t(panePoint.y) * std::size_t(shot.m_nWidth) + std::size_t(panePoint.x)];
}

/// Whether the screen shows the widget framed in the focus colour: its top left corner and the middle of its
/// bottom edge.
bool showsFocusMark(VX::MapwrightWindow& window, const VX::TWL::Widget& widget)
{
    const VX::GP::Point pos = widget.getPanePos();
    const VX::GP::Point size = widget.getSize();
    return screenPixel(window, pos) == s_nFocusColour &&
           screenPixel(window, VX::GP::Point{pos.x + size.x / 2, pos.y + size.y - 1}) == s_nFocusColour;
}

std::string describe(const VX::TWL::Widget* widget)
{
    return widget == nullptr ? "none" : widget->getClass() + "#" + widget->getId().str();
}

} // namespace

TEST_F(EditorKeyboard, AControllerIsChosenAndATemplateSwitchedByKeysAlone)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());

    const Names models = {"Deckora Trelkin R3", "Grovelle Controller MK2"};
    VX::MapwrightWindow& window = editor.openWindow(models, 1000, 700);
    const std::shared_ptr<VX::MainWidget> main = editor.main();
    VX::ControllerManager& manager = editor.manager();
    ASSERT_EQ(manager.getNumControllers(), models.size());
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));
    // No device is plugged: no controller shows until one is chosen.
    ASSERT_NE(manager.getSelectedControllerIndex(), 1);
    EXPECT_TRUE(s_aScreen.save("0-start"));

    VX::TWL::Pane& pane = *main->getPane();
    VX::TWL::ButtonMenu& chooser = *main->getControllerChooser()->getButton();
    const auto focus = [&] { return pane.getFocusWidget(); };
    // Tab steps to the stops one at a time, in their order, until `target` has the focus.
    const auto tabTo = [&](const VX::TWL::Widget& target, const std::string& shot)
    {
        const std::vector<VX::TWL::Widget*> stops = pane.getFocusStops();
        const auto at = std::find(stops.begin(), stops.end(), &target);
        ASSERT_NE(at, stops.end()) << describe(&target) << " is a stop of Tab";
        const auto from = std::find(stops.begin(), stops.end(), focus());
        std::size_t next = from == stops.end() ? 0 : std::size_t(from - stops.begin() + 1) % stops.size();
        for (std::size_t steps = 0; steps < stops.size() && focus() != &target; ++steps)
        {
            ASSERT_TRUE(keys("Tab"));
            VX::TWL::Widget* expected = stops[next];
            ASSERT_TRUE(pumpUntil([&] { return focus() == expected; }, 10s))
                << "Tab to " << describe(expected) << ", the focus is on " << describe(focus());
            next = (next + 1) % stops.size();
        }
        ASSERT_EQ(focus(), &target);
        EXPECT_TRUE(pumpUntilIdle([&] { return showsFocusMark(window, target); }))
            << describe(&target) << " framed in the focus colour";
        EXPECT_TRUE(s_aScreen.save(shot));
    };

    // Shift+Tab from nowhere goes to the last stop and back with Tab; then on to the chooser.
    const std::vector<VX::TWL::Widget*> stops = pane.getFocusStops();
    ASSERT_GE(stops.size(), 6u) << "chooser, tab buttons, lists, picture";
    ASSERT_TRUE(keys("shift+Tab"));
    ASSERT_TRUE(pumpUntil([&] { return focus() == stops.back(); }, 10s)) << describe(focus());
    ASSERT_TRUE(keys("Tab"));
    ASSERT_TRUE(pumpUntil([&] { return focus() == stops.front(); }, 10s)) << describe(focus());
    tabTo(chooser, "1-chooser-focused");

    // Return opens the list; the first Down lights the first entry, the second the next one.
    ASSERT_TRUE(keys("Return"));
    ASSERT_TRUE(pumpUntil([&] { return chooser.getPopup() != nullptr; }, 10s)) << "the list opens";
    const VX::TWL::PopupMenu& popup = *chooser.getPopup();
    ASSERT_TRUE(pumpUntil([&] { return popup.getItemList()->getWidgets()->getChildren().size() == 2; }, 10s));
    const auto entry = [&](std::size_t index) -> const VX::TWL::Button& {
        return static_cast<const VX::TWL::Button&>(
            *popup.getItemList()->getWidgets()->getChildren().at(index));
    };
    for (std::size_t lit = 0; lit < 2; ++lit)
    {
        ASSERT_TRUE(keys("Down"));
        ASSERT_TRUE(pumpUntil([&] { return focus() == &entry(lit); }, 10s)) << "entry " << lit << " lit";
    }
    const VX::TWL::Button& second = entry(1);
    const VX::GP::Point inside{second.getPanePos().x + 4, second.getPanePos().y + second.getSize().y / 2};
    EXPECT_TRUE(pumpUntilIdle([&] { return screenPixel(window, inside) == s_nLitColour; }))
        << "the lit entry shows the selection's ground";
    const VX::GP::Point first{entry(0).getPanePos().x + 4,
                              entry(0).getPanePos().y + entry(0).getSize().y / 2};
    EXPECT_NE(screenPixel(window, first), s_nLitColour) << "one entry lit";
    EXPECT_TRUE(s_aScreen.save("2-chooser-list-lit"));
    const std::string chosenName = manager.getControllerAtIndex(1)->getDisplayName();
    EXPECT_EQ(second.getText().rfind(chosenName, 0), 0u) << second.getText();

    ASSERT_TRUE(keys("Return"));
    ASSERT_TRUE(pumpUntil([&] { return chooser.getPopup() == nullptr; }, 10s)) << "Return chose and closed";
    ASSERT_TRUE(pumpUntil([&] { return manager.getSelectedControllerIndex() == 1; }, 10s));
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const auto picture = main->getShownPicture();
            return picture && picture == main->getPictureOf(manager.getControllerAtIndex(1)) &&
                   chooser.getText().rfind(chosenName, 0) == 0;
        },
        30s))
        << "the chosen controller's picture and name show; the chooser says " << chooser.getText();
    EXPECT_EQ(focus(), &chooser) << "the keys carry on from the chooser";
    EXPECT_TRUE(s_aScreen.save("3-controller-chosen"));

    // Escape closes the list, also after the wheel scrolled it.
    ASSERT_TRUE(keys("Return"));
    ASSERT_TRUE(pumpUntil([&] { return chooser.getPopup() != nullptr; }, 10s));
    {
        const VX::TWL::PopupMenu& open = *chooser.getPopup();
        ASSERT_TRUE(pumpUntil([&] { return open.getSize().y > 0; }, 10s));
        VX::GP::Point over{open.getPanePos().x + open.getSize().x / 2,
                           open.getPanePos().y + open.getSize().y / 2};
        window.UIA::WindowBase::toScreen(over);
        ASSERT_EQ(VX::UIA::Testing::runProgram({"xdotool", "mousemove", std::to_string(over.x),
                                                std::to_string(over.y), "click", "5", "click", "4"}),
                  0);
    }
    ASSERT_TRUE(keys("Escape"));
    ASSERT_TRUE(pumpUntil([&] { return chooser.getPopup() == nullptr; }, 10s)) << "Escape closed the list";
    EXPECT_EQ(manager.getSelectedControllerIndex(), 1) << "Escape chose nothing";

    // Two new templates by the menu's shortcut; Tab reaches the template list, where Home goes to the first
    // template, Down switches to the next and End to the last.
    VX::Model* model = manager.getControllerAtIndex(1)->getModel();
    ASSERT_NE(model, nullptr);
    const unsigned long templates = model->getNumTemplates() + 2;
    for (int added = 0; added < 2; ++added)
        ASSERT_TRUE(keys("ctrl+n"));
    ASSERT_TRUE(pumpUntil([&] { return model->getNumTemplates() == templates; }, 10s))
        << model->getNumTemplates();
    const std::shared_ptr<VX::IListSupport::tTemplateList> list = main->templateList.lock();
    ASSERT_TRUE(list);
    tabTo(*list, "4-template-list-focused");
    const auto shownCurrent = [&](unsigned long index)
    {
        // The list marks the current template's row: it names the template the model holds current.
        if (model->getCurrentTemplateIndex() != index)
            return false;
        for (const auto& child : list->getWidgets()->getChildren())
        {
            const auto& row = static_cast<const VX::IListSupport::ListBar&>(*child);
            if (row.isActive() && row.isSelected())
                return row.rightEdit->getText() == model->getTemplateName(index);
        }
        return false;
    };
    const struct
    {
        const char* key;
        unsigned long current;
        const char* shot;
    } steps[] = {{"Home", 0, "5-template-home"},
                 {"Down", 1, "6-template-down"},
                 {"End", templates - 1, "7-template-end"},
                 {"Page_Up", 0, "8-template-page-up"}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(keys(step.key));
        EXPECT_TRUE(pumpUntil([&] { return shownCurrent(step.current); }, 10s))
            << "the current template: " << model->getCurrentTemplateIndex();
        EXPECT_EQ(focus(), list.get()) << "the list keeps the keys";
        EXPECT_TRUE(s_aScreen.save(step.shot));
    }

    // The picture is a stop; the Assign tab's button shows its tab on Return, whose fields Tab reaches next.
    tabTo(*main->getControllerStack(), "9-picture-focused");
    const VX::TWL::Widget& assignButton = *main->getInspectorTabs()->getChildren().at(2);
    tabTo(assignButton, "10-assign-tab-focused");
    ASSERT_TRUE(keys("Return"));
    const auto& panel = main->getAssignmentPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(pumpUntil(
        [&] { return main->getInspectorTabStack()->getTopIndex() == VX::MainWidget::eTabAssign; }, 10s))
        << "Return showed the Assign tab";
    ASSERT_TRUE(keys("Tab"));
    ASSERT_TRUE(pumpUntil([&] { return focus() != nullptr && focus()->isChildOf(*panel); }, 10s))
        << "the next stop is a field of the tab: " << describe(focus());
    EXPECT_TRUE(pumpUntilIdle([&] { return showsFocusMark(window, *focus()); })) << describe(focus());
    EXPECT_TRUE(s_aScreen.save("11-assign-field-focused"));
}

} // namespace EditorKeyboardXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
