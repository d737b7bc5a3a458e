// The switches of the preferences show their state: every switch of the "General" page and of every
// controller's device page, clicked on and off as a user does it in the project's skin, paints differently
// on and off (a switch whose state does not show changes the preference while the screen stays the same).
#include "EditorEndToEndFixture.h"

#include "vx/mapwright/PreferenceWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/Window.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace SwitchStateEndToEndTests
{
namespace
{

/// The main window's pane with the preferences as its root, as their dialog shows them.
class PreferencesRig : public EditorEndToEnd::MainWindowRig
{
public:
    void show(const std::shared_ptr<VX::TWL::Widget>& view, VX::GP::Point size)
    {
        m_pPane->setRoot(view, "PreferenceRoot");
        resize(size);
    }
    void restoreMain() { m_pPane->setRoot(main().shared_from_this(), "MainWidget"); }
};

bool shown(const VX::TWL::Widget& widget)
{
    for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (!w->isVisible() || !w->isActive())
            return false;
    return true;
}

void collectShownSwitches(const VX::TWL::Widget& widget, std::vector<VX::TWL::Switcher*>& out)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* control = dynamic_cast<VX::TWL::Switcher*>(child.get()))
            if (shown(*control) && control->isEnabled() && control->getSize().x > 0 &&
                control->getSize().y > 0)
                out.push_back(control);
        collectShownSwitches(*child, out);
    }
}

std::vector<std::uint32_t> pixelsOf(const VX::UIA::Picture& picture, const VX::GP::Rect& rect)
{
    std::vector<std::uint32_t> pixels;
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
            pixels.push_back(VX::UIA::Testing::pixelAt(picture, x, y).value_or(0));
    return pixels;
}

class SwitchStateEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
};

} // namespace

TEST_F(SwitchStateEndToEndTest, EveryPreferenceSwitchPaintsDifferentlyOnAndOff)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    auto rig = std::make_unique<PreferencesRig>();
    PreferencesRig* preferencesRig = rig.get();
    m_pWindow = std::move(rig);
    m_pWindow->open();
    VX::ControllerManager::getInstance()->selectController(0);
    m_pWindow->main().setupControllerWidgets();

    VX::TWL::Dialog dialog;
    auto preferences = std::make_shared<VX::PreferenceWidget>(dialog);
    preferencesRig->show(preferences, VX::GP::Point{1000, 700});
    m_pWindow->resize(preferences->getMinSize());
    // A point of the dialog where no control lies: the pointer rests there between the clicks, so that no
    // switch is looked at while the pointer is over it.
    const VX::GP::Point away{2, 2};
    std::vector<std::string> switches;
    std::vector<std::string> faults;
    for (std::size_t tab = 0; tab < preferences->getTabButtons().size(); ++tab)
    {
        // Each controller's page as it shows with its device connected.
        for (std::size_t other = 1; other < preferences->getTabButtons().size(); ++other)
            preferences->getTabButtons()[other]->setActive(other == tab);
        preferences->selectTab(int(tab));
        m_pWindow->refresh();
        m_pWindow->refresh();
        std::vector<VX::TWL::Switcher*> controls;
        collectShownSwitches(*preferences, controls);
        for (VX::TWL::Switcher* control : controls)
        {
            const std::string name = preferences->getTabButtons()[tab]->getText() + " \"" +
                                     control->getText() + "\" (" + control->getId().str() + ")";
            const VX::GP::Rect rect = EditorEndToEnd::MainWindowRig::rectOf(*control);
            if (rect.y2 > m_pWindow->picture().getHeight())
                continue; // below the page's fold: the scrolled page's own switches
            switches.push_back(name);
            // Clicked twice: both looks are taken after a click, the pointer moved away, so that what
            // differs is the switch's state and not its focus or hover look.
            std::vector<std::uint32_t> looks[2];
            int values[2] = {0, 0};
            for (int turn = 0; turn < 2; ++turn)
            {
                m_pWindow->click(VX::GP::Point{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2});
                m_pWindow->moveTo(away);
                m_pWindow->refresh();
                m_pWindow->refresh();
                values[turn] = control->getValue();
                looks[turn] = pixelsOf(m_pWindow->picture(), rect);
            }
            if (values[0] == values[1])
                faults.push_back(name + ": a click does not change its value");
            else if (looks[0] == looks[1])
                faults.push_back(name + ": paints the same on and off");
        }
    }
    preferences->onPreferenceDialogClosed();
    preferencesRig->restoreMain();

    // The general page's three switches; a device page's switches take clicks while its device is there.
    for (const char* expected :
         {"General \"Touch Select\" (SelectByHW)", "General \"Wrap Template and Page Lists\" (WrapMode)",
          "General \"Allow usage data tracking\" (TrackingSwitch)"})
        EXPECT_NE(std::find(switches.begin(), switches.end(), expected), switches.end())
            << expected << " not looked at; looked at:\n"
            << [&]
        {
            std::string text;
            for (const std::string& name : switches)
                text += name + "\n";
            return text;
        }();
    EXPECT_TRUE(faults.empty()) << [&]
    {
        std::string text;
        for (const std::string& fault : faults)
            text += fault + "\n";
        return text;
    }();
}

} // namespace SwitchStateEndToEndTests
