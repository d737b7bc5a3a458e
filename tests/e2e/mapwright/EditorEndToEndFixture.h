#pragma once

// The editor on the real service: the service on virtual devices in its own process with its MIDI ports on
// a private JACK server, the editor's controllers made and set up as the editor's start-up makes them, a
// headless application as their models' listener (drained by the test) and, where a test needs it, the
// main widget in the project's skin, painted off screen.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/testing/LayoutAudit.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Stack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EditorEndToEnd
{

/// The controller of the manager with this display name; null when none.
inline VX::IController* controllerNamed(const std::string& displayName)
{
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        if (manager->getControllerAtIndex(int(i))->getDisplayName() == displayName)
            return manager->getControllerAtIndex(int(i));
    return nullptr;
}

/// Availability and focus of each controller's model, for a failure message.
inline std::string unitStates()
{
    std::string text;
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    for (unsigned i = 0; i < manager->getNumControllers(); ++i)
    {
        const VX::IController& controller = *manager->getControllerAtIndex(int(i));
        text += controller.getDisplayName() +
                (controller.getModel()->isDeviceAvailable() ? " available" : "") +
                (controller.getModel()->hasFocus() ? " focus" : "") + "; ";
    }
    return text;
}

/// The first widget of that name under `root` (itself included); null when none.
inline const VX::TWL::Widget* findWidget(const VX::TWL::Widget& root, const std::string& name)
{
    if (root.getId().str() == name)
        return &root;
    for (const auto& child : root.getChildren())
        if (const VX::TWL::Widget* found = findWidget(*child, name))
            return found;
    return nullptr;
}

/// The main widget, 1000 x 700, as the root of a pane in the project's skin (default.css): the skin
/// tests' fixture, set up and torn down as a part of another test.
class MainWindowRig : public ProjectSkinSupport::ProjectSkinPane
{
public:
    void TestBody() override {}

    void open()
    {
        SetUp();
        m_ptPainted = VX::GP::Point{0, 0};
        m_pMain = VX::MainWidget::create();
        m_pPane->setRoot(m_pMain, "MainWidget");
        useProjectSkin(VX::GP::Point{1000, 700}, "default.css");
    }
    void close()
    {
        m_pPane->setRoot(nullptr, "");
        m_pMain.reset();
        TearDown();
    }
    /// One alignment, then a paint of what it made dirty, as the editor's window paints after each event:
    /// a change that does not mark its widget dirty stays unpainted here as it would on screen. The first
    /// paint at a size paints everything.
    void refresh()
    {
        const VX::UIA::Picture& canvas = m_aCanvas.getPicture();
        const VX::GP::Point size{canvas.getWidth(), canvas.getHeight()};
        if (size.x != m_ptPainted.x || size.y != m_ptPainted.y)
        {
            paint();
            m_ptPainted = size;
            return;
        }
        VX::GP::Region dirty;
        m_pPane->update(dirty);
        if (!dirty.isEmpty())
            m_pPane->paint(m_aCanvas, dirty, VX::TWL::Pane::ePaintAll);
    }
    VX::MainWidget& main() { return *m_pMain; }
    /// What the last paint drew.
    const VX::UIA::Picture& picture() { return m_aCanvas.getPicture(); }
    /// A left click at a point of the pane, as the user gives it, then a paint.
    void click(VX::GP::Point p)
    {
        press(p, true);
        press(p, false);
        paint();
    }
    /// The pointer moved to a point of the pane.
    void moveTo(VX::GP::Point p) { ProjectSkinPane::moveTo(p); }
    /// The wheel turned `steps` notches at a point of the pane, as the window system reports it (axis 1
    /// up and down, 0 sideways; a positive count scrolls towards the end).
    void wheel(VX::GP::Point p, int steps, std::uint32_t axis)
    {
        VX::UIA::MouseWheelEventData data;
        data.position = p;
        // The pane turns the window system's sign around.
        data.delta = -steps * VX::UIA::MouseWheelEventData::getDeltaUnit();
        data.axis = axis;
        m_pPane->onEvent(VX::UIA::eEventMouseWheel, &data);
    }
    /// The widget's rectangle in the pane.
    static VX::GP::Rect rectOf(const VX::TWL::Widget& widget) { return paneRect(widget); }
    /// The window's content at another size, as the window system resizes it; then a settled paint.
    void resize(VX::GP::Point size)
    {
        m_aCanvas.onSize(size);
        m_pPane->setSize(size);
        paintSettled();
    }
    /// The layout audit of the main widget as last laid out and painted; a picture larger than its area
    /// and the page-set panels reach beyond their areas, as the areas' scroll bars scroll them.
    std::vector<VX::TESTING::tLayoutFault> audit()
    {
        VX::TESTING::LayoutAudit audit(*manager().getStyleSheetManager());
        audit.scrollsInside(*m_pMain->getControllerStack());
        if (const auto* pages = findWidget(*m_pMain, "PagesPanelLeft"))
            audit.scrollsInside(*pages);
        std::vector<VX::TESTING::tLayoutFault> faults = audit.auditTree(*m_pMain);
        for (VX::TESTING::tLayoutFault& fault : VX::TESTING::LayoutAudit::auditPaint(picture()))
            faults.push_back(std::move(fault));
        return faults;
    }

    /// The audit of the controls of the shown controller picture, as last laid out and painted; none
    /// without a picture.
    std::vector<VX::TESTING::tLayoutFault> auditControls()
    {
        const std::shared_ptr<VX::ControllerWidget> shown = m_pMain->getShownPicture();
        if (!shown)
            return {};
        return VX::TESTING::LayoutAudit(*manager().getStyleSheetManager()).auditControls(*shown);
    }

    /// How the picture area shows the shown picture now: the stack's content box (below the labels switch's
    /// strip, beside the bars) and the shown bars' values and greatest values.
    VX::TESTING::tScrolledView pictureView() const
    {
        const VX::TWL::Stack& stack = *m_pMain->getControllerStack();
        const VX::GP::Rect box = rectOf(stack);
        const VX::TWL::Margin& margin = stack.getMargin();
        VX::TESTING::tScrolledView view;
        view.shown = VX::GP::Rect{box.x1 + margin.left, box.y1 + margin.top, box.x2 - margin.right,
                                  box.y2 - margin.bottom};
        for (const char* name : {"ControllerHScrollBar", "ControllerScrollBar"})
        {
            const auto* bar = dynamic_cast<const VX::TWL::Scrollbar*>(findWidget(*m_pMain, name));
            if (bar == nullptr || !bar->isActive() || !bar->isVisible())
                continue;
            const bool across = std::string(name) == "ControllerHScrollBar";
            (across ? view.offset.x : view.offset.y) = bar->getValue();
            (across ? view.reach.x : view.reach.y) = bar->getMaxValue();
        }
        return view;
    }
    /// The audit of the shown picture's controls against the reach of the area's bars.
    std::vector<VX::TESTING::tLayoutFault> auditReach() const
    {
        const std::shared_ptr<VX::ControllerWidget> shown = m_pMain->getShownPicture();
        return shown ? VX::TESTING::LayoutAudit::auditScrollReach(*shown, pictureView())
                     : std::vector<VX::TESTING::tLayoutFault>{};
    }
    /// The audit of the shown picture's view as its first view: the section's heading and selection in it.
    std::vector<VX::TESTING::tLayoutFault> auditFirstView() const
    {
        const std::shared_ptr<VX::ControllerWidget> shown = m_pMain->getShownPicture();
        return shown ? VX::TESTING::LayoutAudit::auditFirstView(*shown, pictureView())
                     : std::vector<VX::TESTING::tLayoutFault>{};
    }

private:
    std::shared_ptr<VX::MainWidget> m_pMain;
    /// The canvas size of the last whole paint; none yet.
    VX::GP::Point m_ptPainted{0, 0};
};

/// The service with its JACK server, the headless application and the controller manager of the test.
class EditorEndToEndTest : public HubvaneTest::JackServiceFixture
{
protected:
    void SetUp() override
    {
        JackServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The editor's configuration files go into this test's data folder, and not into it after.
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        m_pApp = std::make_unique<VX::MapwrightApp>();
    }
    void TearDown() override
    {
        if (m_pWindow)
            m_pWindow->close();
        m_pWindow.reset();
        if (VX::ControllerManager* manager = VX::ControllerManager::getExistingInstance())
        {
            manager->shutdown();
            manager->deinitControllers();
        }
        VX::ControllerManager::releaseInstance();
        m_pApp.reset();
        m_pHost.reset();
        if (m_pService)
            stop();
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    }

    /// The controllers of the rows, set up as the editor's start-up sets them up (the application their
    /// models' listener), and the device monitor started.
    void makeControllers(const std::vector<VX::tControllerModelBinding>& rows)
    {
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(rows);
        manager->initControllers(m_pApp.get());
        manager->startDeviceMonitor([] {});
        // The units are plugged once the editor hears of arrivals.
        ASSERT_TRUE(VX::GP::Testing::waitUntil([manager] { return manager->getMonitor().isSubscribed(); },
                                               std::chrono::seconds(10)))
            << "the editor subscribes to the service's device notifications";
    }
    /// The main widget with a picture of every controller, the first one selected.
    void openMainWindow()
    {
        m_pWindow = std::make_unique<MainWindowRig>();
        m_pWindow->open();
        VX::ControllerManager::getInstance()->selectController(0);
        m_pWindow->main().setupControllerWidgets();
        m_pWindow->refresh();
    }
    /// Drains the application's events (and repaints the main widget) until `condition` holds, at most
    /// 10 s.
    bool handleEventsUntil(const std::function<bool()>& condition)
    {
        return VX::GP::Testing::waitUntil(
            [&]
            {
                m_pApp->handleHWEvents();
                if (m_pWindow)
                    m_pWindow->refresh();
                return condition();
            },
            std::chrono::seconds(10));
    }
    /// Whether the host received `event`, draining the application's events meanwhile.
    bool hostReceivedWhileHandling(const std::vector<std::uint8_t>& event)
    {
        return handleEventsUntil(
            [&]
            {
                for (const auto& received : m_pHost->getEvents())
                    if (received == event)
                        return true;
                return false;
            });
    }
    /// Whether the device `handle` of the simulated legacy driver has written `event` to its own MIDI output
    /// 1 so far (a legacy-driver deck plays its MIDI there instead of on a virtual port).
    bool deviceMidiOutHas(const std::string& handle, const std::vector<std::uint8_t>& event)
    {
        return channel().request("fx2-midi-out " + handle + " 1").find(HubvaneTest::hex(event)) !=
               std::string::npos;
    }
    /// The binding row of the program's table named `name`.
    static std::vector<VX::tControllerModelBinding> programRow(const std::string& name)
    {
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            if (name == row.m_szName)
                return {row};
        ADD_FAILURE() << "no binding row " << name;
        return {};
    }

    std::unique_ptr<VX::MapwrightApp> m_pApp;
    std::unique_ptr<MainWindowRig> m_pWindow;
};

} // namespace EditorEndToEnd
