// Every model's picture by keys, in the main widget at the default size (1000 x 700) painted in the
// project's skin: with the picture area focused, Home, End and the arrows pick the current section's
// controls one by one, each picked one is selected in the model and scrolled into view whole; the deck
// models' section strip is the stop after the picture area and switches the section with Return. A shot of
// each model's first view after the keys goes to the test artefacts ("picture-keys").
#include "EditorEndToEndFixture.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/INavigationWidget.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Stack.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace PictureKeysEndToEndTests
{
namespace
{

constexpr std::uint32_t s_nReturn = 5;
constexpr std::uint32_t s_nTab = 3;
constexpr std::uint32_t s_nHome = 10;
constexpr std::uint32_t s_nEnd = 11;
constexpr std::uint32_t s_nUp = 14;
constexpr std::uint32_t s_nDown = 15;
constexpr std::uint32_t s_nLeft = 16;
constexpr std::uint32_t s_nRight = 17;

/// The keys pressed on each view: the ends, then a few steps each way.
const std::uint32_t s_aWalk[] = {s_nHome, s_nRight, s_nRight, s_nRight, s_nDown, s_nDown, s_nDown,
                                 s_nEnd,  s_nLeft,  s_nLeft,  s_nLeft,  s_nUp,   s_nUp,   s_nUp};

/// Whether `rect` shows in `view` as far as it can: whole along each axis where it fits, else from its start
/// (a key zone over the whole keybed is wider than the window).
bool showsInView(const VX::GP::Rect& view, const VX::GP::Rect& rect)
{
    const auto along = [](int from, int to, int viewFrom, int viewTo)
    {
        return to - from <= viewTo - viewFrom ? from >= viewFrom && to <= viewTo
                                              : from >= viewFrom && from < viewTo;
    };
    return along(rect.x1, rect.x2, view.x1, view.x2) && along(rect.y1, rect.y2, view.y1, view.y2);
}

std::string describe(const VX::GP::Rect& rect)
{
    return "(" + std::to_string(rect.x1) + "," + std::to_string(rect.y1) + ")-(" + std::to_string(rect.x2) +
           "," + std::to_string(rect.y2) + ")";
}

/// The first strip of sections under `widget` that can take the focus; null when none.
VX::INavigationWidget* findStrip(const VX::TWL::Widget& widget)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* strip = dynamic_cast<VX::INavigationWidget*>(child.get()))
            if (strip->canFocus() && strip->isActive())
                return strip;
        if (VX::INavigationWidget* found = findStrip(*child))
            return found;
    }
    return nullptr;
}

class PictureKeysEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// A key pressed as the window hands it to the pane, then the window's repaint; whether it was taken.
    bool key(std::uint32_t value)
    {
        VX::UIA::KeyDownEventData data;
        data.key = value;
        const bool taken = m_pWindow->main().getPane()->onKey(VX::UIA::eEventKeyDown, &data);
        m_pWindow->refresh();
        return taken;
    }
    /// Where the picture area shows the picture: the area less the room of its scroll bars.
    VX::GP::Rect view()
    {
        const VX::TWL::Widget& stack = *m_pWindow->main().getControllerStack();
        const VX::GP::Rect box = EditorEndToEnd::MainWindowRig::rectOf(stack);
        const VX::TWL::Margin& margin = stack.getMargin();
        return VX::GP::Rect{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right,
                            box.y2 - margin.bottom};
    }
};

} // namespace

TEST_F(PictureKeysEndToEndTest, TheKeysPickEveryModelsControlsAndShowEachWhole)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    const std::filesystem::path shots =
        std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "picture-keys";
    std::filesystem::create_directories(shots);
    VX::MainWidget& main = m_pWindow->main();
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    std::set<std::string> models;
    std::set<std::string> withStrip;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        // One unit of each model: the further units of a model edited several at once show the same picture.
        if (!models.insert(controller->getName()).second)
            continue;
        manager->selectController(index);
        VX::Model& model = *controller->getModel();
        for (unsigned section = 0; section < std::max(model.getNumberOfDeviceSections(), 1u); ++section)
        {
            SCOPED_TRACE(controller->getName() + ", section " + std::to_string(section));
            model.selectDeviceSection(section);
            m_pWindow->refresh();
            m_pWindow->refresh();
            const std::shared_ptr<VX::ControllerWidget> picture = main.getShownPicture();
            ASSERT_NE(picture, nullptr);
            std::vector<VX::ControllerWidget::tKeyTarget> targets;
            picture->collectKeyTargets(targets);
            ASSERT_FALSE(targets.empty()) << "the keys find controls to pick";
            main.getControllerStack()->setFocus();

            std::set<std::string> picked;
            for (const std::uint32_t pressed : s_aWalk)
            {
                SCOPED_TRACE("key " + std::to_string(pressed));
                EXPECT_TRUE(key(pressed));
                targets.clear();
                picture->collectKeyTargets(targets);
                const auto selected = std::find_if(targets.begin(), targets.end(),
                                                   [](const VX::ControllerWidget::tKeyTarget& target)
                                                   { return target.m_bSelected; });
                ASSERT_NE(selected, targets.end()) << "a control is selected in the model";
                picked.insert(selected->m_strName);
                EXPECT_TRUE(showsInView(view(), selected->m_aRect))
                    << selected->m_strName << " at " << describe(selected->m_aRect) << " shows whole in "
                    << describe(view());
                EXPECT_EQ(main.getPane()->getFocusWidget(), main.getControllerStack().get());
            }
            EXPECT_GE(picked.size(), std::min<std::size_t>(targets.size(), 3)) << "the keys move on";

            if (section == 0)
            {
                const auto png = VX::UIA::Testing::encodePng(m_pWindow->picture());
                std::string name = controller->getName();
                std::replace(name.begin(), name.end(), ' ', '_');
                std::ofstream(shots / (name + ".png"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            }
        }

        // A picture of sections has its strip as the next stop, which switches the section with Return.
        if (VX::INavigationWidget* strip = findStrip(*main.getShownPicture()))
        {
            SCOPED_TRACE(controller->getName() + "'s section strip");
            withStrip.insert(controller->getName());
            model.selectDeviceSection(0);
            m_pWindow->refresh();
            main.getControllerStack()->setFocus();
            ASSERT_TRUE(key(s_nTab));
            const VX::TWL::Widget* focus = main.getPane()->getFocusWidget();
            ASSERT_EQ(focus, strip) << (focus ? focus->getClass() + "#" + focus->getId().str() : "none");
            EXPECT_TRUE(key(s_nReturn));
            EXPECT_EQ(model.getCurrentDeviceSection(), 1u);
            EXPECT_EQ(strip->getSelectedSection(), 1u);
            // The strip framed as the focus, on its mixer's field.
            std::string name = controller->getName();
            std::replace(name.begin(), name.end(), ' ', '_');
            const auto png = VX::UIA::Testing::encodePng(m_pWindow->picture());
            std::ofstream(shots / (name + "-strip.png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            // The keys pick the new section's controls.
            main.getControllerStack()->setFocus();
            EXPECT_TRUE(key(s_nHome));
            std::vector<VX::ControllerWidget::tKeyTarget> targets;
            main.getShownPicture()->collectKeyTargets(targets);
            EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                                    [](const VX::ControllerWidget::tKeyTarget& target)
                                    { return target.m_bSelected; }))
                << "a control of the mixer is selected";
            model.selectDeviceSection(0);
            m_pWindow->refresh();
        }
    }
    for (const char* deck : {"Deckora Trelkin R3", "Deckora Trelkin R3 MK2", "Deckora Trelkin R5",
                             "Deckora Trelkin R5 MK2", "Deckora Trelkin R6", "Deckora Trelkin R9"})
        EXPECT_EQ(withStrip.count(deck), 1u) << deck << " has its section strip as a stop";
}

} // namespace PictureKeysEndToEndTests
