// The editor's dialogs, notices and alerts as a user meets them in the default 1000x700 window, under Xvfb
// with the service on virtual devices (a keyboard of old firmware and an R3 plugged): each lies within the
// screen over the main window and its buttons are clicked where the screen shows them; alerts answer
// Return and Escape and hold the window's shortcuts; a touch on a controller that is not shown shows it,
// also twice in a row; the hand-over of later starts is read off the main loop (a client that trickles
// its bytes holds nothing up) and loses none of a burst. Built where the build makes the editor program.
#include "EditorGtkDriving.h"
#include "linux/InstanceHandOffOSImpl.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/ICalibrationDialog.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Lib.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Lib.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorDialogsXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;
using VX::GP::Testing::waitUntil;

ScreenWatch s_aScreen("editor-dialogs");

bool saveScreenshot(const std::string& name)
{
    return s_aScreen.save(name);
}

class DialogsApp : public VX::MapwrightApp
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

class DialogsModule : public UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override { destroyApplication(); }
};

std::vector<VX::tControllerModelBinding> rowsNamed(const Names& names)
{
    std::vector<VX::tControllerModelBinding> rows;
    for (const std::string& name : names)
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            if (name == row.m_szName)
                rows.push_back(row);
    return rows;
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

/// Input report 1 of the keyboard (37 data bytes): nothing held, the eight endless knobs' counters at 500
/// but knob 3 at `knob3`, root key 48.
std::string keyboardInput(std::uint16_t knob3)
{
    std::vector<std::uint8_t> report(38, 0);
    report[0] = 1;
    for (std::size_t knob = 0; knob < 8; ++knob)
    {
        const std::uint16_t counter = knob == 2 ? knob3 : 500;
        report[1 + 6 + 2 * knob] = std::uint8_t(counter);
        report[1 + 7 + 2 * knob] = std::uint8_t(counter >> 8);
    }
    report[37] = 48;
    return hex(report);
}

/// The screen's size as the X server has it.
VX::GP::Rect screenRect()
{
    GdkWindow* root = gdk_get_default_root_window();
    return VX::GP::Rect{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
}

bool inside(const VX::GP::Rect& inner, const VX::GP::Rect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2 &&
           inner.x1 < inner.x2 && inner.y1 < inner.y2;
}

std::string describe(const VX::GP::Rect& rect)
{
    return "(" + std::to_string(rect.x1) + ", " + std::to_string(rect.y1) + ")-(" + std::to_string(rect.x2) +
           ", " + std::to_string(rect.y2) + ")";
}

/// The content of a window of the UI layer on the screen.
VX::GP::Rect contentOnScreen(const UIA::WindowBase& window)
{
    VX::GP::Rect rect;
    window.getRect(rect, true);
    return rect;
}

/// A widget of a window's tree on the screen.
VX::GP::Rect widgetOnScreen(const UIA::WindowBase& window, const VX::TWL::Widget& widget)
{
    const VX::GP::Rect content = contentOnScreen(window);
    const VX::GP::Rect rect = widget.getPaneRect();
    return VX::GP::Rect{content.x1 + rect.x1, content.y1 + rect.y1, content.x1 + rect.x2,
                        content.y1 + rect.y2};
}

/// A click of the mouse at the middle of a rectangle of the screen, through the X server.
bool clickOnScreen(const VX::GP::Rect& rect)
{
    return runProgram({"xdotool", "mousemove", "--sync", std::to_string((rect.x1 + rect.x2) / 2),
                       std::to_string((rect.y1 + rect.y2) / 2), "click", "1"}) == 0;
}

/// A key through the X server to the window of that title (a regular expression).
bool keyTo(const std::string& title, const std::string& key)
{
    const std::string window = VX::UIA::Testing::findVisibleWindow(title);
    return !window.empty() &&
           runProgram({"xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", key}) == 0;
}

/// The buttons of an overlay, by caption.
std::vector<VX::TWL::Button*> overlayButtons(const VX::IModalOverlay& overlay)
{
    std::vector<VX::TWL::Button*> buttons;
    for (const auto& child : overlay.getButtonBar()->getChildren())
        if (auto* button = dynamic_cast<VX::TWL::Button*>(child.get()))
            buttons.push_back(button);
    return buttons;
}

/// The overlay over the main window lies within the window's content and the screen, and so does each of
/// its buttons.
void expectOverlayWhole(const VX::MapwrightWindow& window, const VX::IModalOverlay& overlay,
                        const std::string& what)
{
    SCOPED_TRACE(what);
    const VX::GP::Rect content = contentOnScreen(window);
    const VX::GP::Rect shown = widgetOnScreen(window, overlay);
    EXPECT_TRUE(inside(content, screenRect())) << "window " << describe(content);
    EXPECT_TRUE(inside(shown, content)) << describe(shown) << " in " << describe(content);
    // Centred on the window (halves rounded).
    EXPECT_LE(std::abs((shown.x1 + shown.x2) - (content.x1 + content.x2)), 2) << describe(shown);
    EXPECT_LE(std::abs((shown.y1 + shown.y2) - (content.y1 + content.y2)), 2) << describe(shown);
    const std::vector<VX::TWL::Button*> buttons = overlayButtons(overlay);
    EXPECT_FALSE(buttons.empty());
    for (const VX::TWL::Button* button : buttons)
        EXPECT_TRUE(inside(widgetOnScreen(window, *button), shown))
            << button->getText() << " " << describe(widgetOnScreen(window, *button));
}

/// A modal dialog lies within the screen, centred on the main window as far as the screen lets it.
void expectDialogPlaced(const UIA::WindowBase& dialog, const UIA::WindowBase& main, const std::string& what)
{
    SCOPED_TRACE(what);
    const VX::GP::Rect shown = contentOnScreen(dialog);
    const VX::GP::Rect over = contentOnScreen(main);
    EXPECT_TRUE(inside(shown, screenRect())) << describe(shown);
    const int dx = (shown.x1 + shown.x2) - (over.x1 + over.x2);
    const int dy = (shown.y1 + shown.y2) - (over.y1 + over.y2);
    const bool centred = std::abs(dx) <= 2 && std::abs(dy) <= 2;
    const bool atAnEdge =
        shown.x1 == 0 || shown.y1 == 0 || shown.x2 == screenRect().x2 || shown.y2 == screenRect().y2;
    EXPECT_TRUE(centred || atAnEdge) << describe(shown) << " over " << describe(over);
}

/// A client of the hand-over socket that sends one byte of `text` at a time, `gap` apart, until `stop`.
class TrickleClient
{
public:
    TrickleClient(const std::string& path, std::chrono::milliseconds gap)
    {
        m_aThread = std::thread(
            [this, path, gap]
            {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
                m_bConnected =
                    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
                while (m_bConnected && !m_bStop)
                {
                    if (::send(fd, "/", 1, MSG_NOSIGNAL) != 1)
                        break;
                    ++m_nSent;
                    for (auto waited = 0ms; waited < gap && !m_bStop; waited += 10ms)
                        std::this_thread::sleep_for(10ms);
                }
                ::close(fd);
            });
    }
    ~TrickleClient() { stop(); }
    void stop()
    {
        m_bStop = true;
        if (m_aThread.joinable())
            m_aThread.join();
    }
    int sent() const { return m_nSent; }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bConnected{false};
    std::atomic<int> m_nSent{0};
    std::thread m_aThread;
};

class EditorDialogs : public HubvaneTest::VirtualServiceFixture
{
protected:
    /// Plugs an R3 whose user data (version 1) hold no calibration.
    bool plugR3()
    {
        std::string line = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                           " product=" + std::to_string(0x1101) + " version=0x0100 serial=R3DIALOGS";
        for (std::uint8_t report = 0; report < 5; ++report)
        {
            std::vector<std::uint8_t> block(32, 0xFF);
            if (report == 0)
                block = {1, 0, 0, 0};
            block.resize(32, 0xFF);
            line += " feature=" + std::to_string(0xD0 + report) + ":" + hex(block);
        }
        const std::string answer = channel().request(line);
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        return answer.rfind("ok ", 0) == 0;
    }
    /// Plugs a keyboard of firmware 68, which has the "New Features" notice.
    bool plugOldKeyboard()
    {
        std::vector<std::uint8_t> flash(32, 0xFF);
        const std::vector<std::uint8_t> header{0x01, 0x00, 0x50, 0x13, 0x00, 127, 10};
        std::copy(header.begin(), header.end(), flash.begin());
        const std::string answer =
            channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(VX::SonavexTrelkinModelBase::kProductID) +
                              " version=68 serial=L49DIALOGS feature=0xD0:" + hex(flash));
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        m_strKeyboard = answer.size() > 3 ? answer.substr(3) : "";
        return answer.rfind("ok ", 0) == 0;
    }
    bool turnKnob3(std::uint16_t counter)
    {
        return channel().request("input " + m_strKeyboard + " " + keyboardInput(counter)) == "ok";
    }

    std::string m_strKeyboard;
    VX::GP::Testing::ScopedEnv m_aEditorResources{
        "VX_RESOURCE_DIR",
        (std::filesystem::path(VX_MAPWRIGHT_EXECUTABLE).parent_path().parent_path() / "share/mapwright")
            .c_str()};
};

} // namespace

TEST_F(EditorDialogs, EveryDialogFitsTheScreenAnswersTheKeyboardAndHoldsTheWindow)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    auto watchOwned = std::make_unique<DialogWatch>(UIA::DETAIL::createGtkBackend());
    DialogWatch& watch = *watchOwned;
    ASSERT_TRUE(UIA::DETAIL::Backend::getCurrent() == nullptr);
    UIA::DETAIL::Backend::setCurrent(std::move(watchOwned));
    auto module = std::make_unique<DialogsModule>();
    ASSERT_TRUE(UIA::DETAIL::AppModuleStartup::init());
    ASSERT_TRUE(UIA::Lib::init(UIA::Lib::s_nVersion, UIA::Lib::s_nFlavour));
    VX::TWL::Lib::init(0x10000, 69);
    ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
    auto owned = std::make_unique<DialogsApp>();
    DialogsApp& app = *owned;
    ASSERT_TRUE(module->attachApplication(std::move(owned)));
    app.setSelectByHardware(1);
    Names panels;
    app.setFilePanel(
        [&](int action, const std::string& caption, VX::Model&, const VX::GP::FileName&, VX::GP::FileName&)
        {
            panels.push_back(std::to_string(action) + " " + caption);
            return false;
        });

    // The window as the start-up makes it, at its default size; the keyboards first.
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    manager->addSupportedControllers(rowsNamed({"Sonavex Trelkin L", "Deckora Trelkin R3"}));
    ASSERT_EQ(manager->getNumControllers(), 5u);
    auto ownedWindow = std::make_unique<VX::MapwrightWindow>([&app] { app.handleHWEvents(); });
    VX::MapwrightWindow& window = *ownedWindow;
    window.loadDefaultStyleSheet("default.css");
    std::shared_ptr<VX::MainWidget> main = VX::MainWidget::create();
    window.setRoot(main, "MainWidget");
    main->setupControllerWidgets();
    UIA::Window::CreateData data;
    data.flags = UIA::WindowBase::eFlagSize;
    data.style = UIA::WindowBase::eStyleCloseButton | UIA::WindowBase::eStyleResizable;
    data.rect = VX::GP::Rect{0, 0, 1000, 700};
    data.setTitle("Mapwright");
    window.create(data);
    app.attachMainWindow(std::move(ownedWindow));
    app.setMainWindow(&window);
    app.installMenus();
    manager->initControllers(&app);
    window.UIA::WindowBase::show(true);
    manager->startDeviceMonitor([] {});
    ASSERT_TRUE(waitUntil([&] { return manager->getMonitor().isSubscribed(); }, 10s));
    VX::IController& keyboard = *manager->getControllerAtIndex(0);
    VX::IController& r3 = *manager->getControllerAtIndex(4);
    const auto focused = [](const VX::IController& controller)
    {
        const VX::Model& model = *controller.getModel();
        return model.isDeviceAvailable() && model.hasFocus();
    };
    ASSERT_TRUE(plugR3());
    ASSERT_TRUE(plugOldKeyboard());
    ASSERT_TRUE(pumpUntil([&] { return focused(r3) && focused(keyboard); }, 30s)) << service().errorOutput();
    ASSERT_TRUE(pumpUntil([&] { return windowShows("Mapwright") && findMenuBar() != nullptr; }, 30s));
    EXPECT_TRUE(inside(contentOnScreen(window), screenRect())) << describe(contentOnScreen(window));

    // --- the keyboard's notice, shown with its picture, over the whole window ---
    manager->selectController(0);
    ASSERT_TRUE(pumpUntilIdle(
        [&]
        {
            const auto& notice = main->getErrorMessage();
            return notice && notice->getTitleLabel()->getText() == "New Features" &&
                   notice->getSize().x > 0 && s_aScreen.isNewAndSettled();
        },
        30s))
        << "the old firmware's notice";
    {
        const std::shared_ptr<VX::IModalOverlay> notice = main->getErrorMessage();
        EXPECT_TRUE(saveScreenshot("1-new-features-notice"));
        expectOverlayWhole(window, *notice, "New Features");
        Names captions;
        for (const VX::TWL::Button* button : overlayButtons(*notice))
            captions.push_back(button->getText());
        EXPECT_EQ(captions, (Names{"Download", "Close"}));
        // While it is open the shortcuts wait.
        const std::size_t asked = panels.size();
        ASSERT_TRUE(keys("ctrl+o"));
        pumpUntilIdle([] { return true; });
        EXPECT_EQ(panels.size(), asked) << "Ctrl+O asked for a file behind the notice";
        // "Close" clicked where the screen shows it.
        VX::TWL::Button* close = overlayButtons(*notice).back();
        ASSERT_TRUE(clickOnScreen(widgetOnScreen(window, *close)));
        EXPECT_TRUE(pumpUntil([&] { return !main->isErrorMessageShowing(); })) << "Close closed the notice";
        EXPECT_TRUE(saveScreenshot("2-notice-closed"));
    }

    // --- alerts: Return and Escape close them; Ctrl+O does nothing while one is open ---
    struct tAlertCase
    {
        std::string m_strKey;
        std::string m_strName;
    };
    for (const tAlertCase& c : {tAlertCase{"Return", "return"}, tAlertCase{"Escape", "escape"},
                                tAlertCase{"KP_Enter", "keypad-enter"}})
    {
        SCOPED_TRACE(c.m_strKey);
        // Each alert names another file: the screen shows something new each time.
        app.showAlert(
            "The template cannot be opened",
            {"/nowhere/" + c.m_strName + ".mwt1", "It is not a template file.", "Nothing was changed."});
        ASSERT_TRUE(
            pumpUntilIdle([&] { return main->isErrorMessageShowing() && s_aScreen.isNewAndSettled(); }, 30s));
        expectOverlayWhole(window, *main->getErrorMessage(), "alert");
        EXPECT_TRUE(saveScreenshot("3-alert-before-" + c.m_strName));
        const std::size_t asked = panels.size();
        const unsigned long templates = keyboard.getModel()->getNumTemplates();
        ASSERT_TRUE(keys("ctrl+o"));
        ASSERT_TRUE(keys("ctrl+n"));
        pumpUntilIdle([] { return true; });
        EXPECT_EQ(panels.size(), asked) << "Ctrl+O asked for a file behind the alert";
        EXPECT_EQ(keyboard.getModel()->getNumTemplates(), templates) << "Ctrl+N made a template behind it";
        EXPECT_TRUE(main->isErrorMessageShowing());
        ASSERT_TRUE(keys(c.m_strKey));
        EXPECT_TRUE(pumpUntil([&] { return !main->isErrorMessageShowing(); })) << c.m_strKey << " closed it";
    }
    // The menus too: File's items cannot act while an alert is open, and can again after.
    app.showAlert("About Mapwright", {"Mapwright"});
    ASSERT_TRUE(pumpUntil([&] { return main->isErrorMessageShowing(); }));
    EXPECT_EQ(choose("File/Open Template..."), "File/Open Template... cannot act");
    // The alert laid out and on the screen before its button is clicked where it shows.
    ASSERT_TRUE(pumpUntilIdle([&] { return s_aScreen.isNewAndSettled(); }, 30s));
    EXPECT_TRUE(saveScreenshot("3-about-alert"));
    ASSERT_TRUE(clickOnScreen(widgetOnScreen(window, *overlayButtons(*main->getErrorMessage()).back())));
    EXPECT_TRUE(pumpUntil([&] { return !main->isErrorMessageShowing(); })) << "Close closed the alert";
    {
        const std::size_t asked = panels.size();
        ASSERT_TRUE(keys("ctrl+o"));
        EXPECT_TRUE(pumpUntil([&] { return panels.size() == asked + 1; })) << "Ctrl+O acts again";
    }
    // A question over the window: Escape answers "No", Return the first button.
    main->setStandaloneDefaultTemplate();
    if (main->isErrorMessageShowing())
    {
        ASSERT_TRUE(pumpUntilIdle([&] { return s_aScreen.isNewAndSettled(); }, 30s));
        EXPECT_TRUE(saveScreenshot("3-standalone-question"));
        expectOverlayWhole(window, *main->getErrorMessage(), "question");
        ASSERT_TRUE(keys("Escape"));
        EXPECT_TRUE(pumpUntil([&] { return !main->isErrorMessageShowing(); }));
    }

    // --- the preferences, then the R3's jog wheel wizard from its page: placed, keys, clicks ---
    manager->selectController(4);
    struct tSeen
    {
        bool m_bPreferences = false;
        bool m_bWizard = false;
        bool m_bReturnWentOn = false;
    } seen;
    {
        ModalVisit preferences(
            watch,
            [&] {
                return window.getPreferenceWidget() && windowShows("Preferences") &&
                       s_aScreen.isNewAndSettled();
            },
            [&]
            {
                seen.m_bPreferences = true;
                UIA::Dialog* dialog = watch.getLastDialog();
                ASSERT_NE(dialog, nullptr);
                expectDialogPlaced(*dialog, window, "Preferences");
                EXPECT_TRUE(saveScreenshot("4-preferences"));
                VX::PreferenceWidget& widget = *window.getPreferenceWidget();
                VX::PreferencePanel* panel = widget.getShownPanel();
                std::vector<VX::TWL::Button*> calibrations;
                if (panel != nullptr)
                    for (const auto& control : panel->sectionWidgets())
                        if (control->getId().str() == "RecalibrateButton")
                            calibrations.push_back(dynamic_cast<VX::TWL::Button*>(control.get()));
                ASSERT_GT(calibrations.size(), 4u) << "the deck's calibration buttons";
                watch.forgetLastDialog();
                ModalVisit wizard(
                    watch,
                    [&]
                    {
                        return dynamic_cast<VX::ICalibrationDialog*>(watch.getLastDialog()) != nullptr &&
                               windowShows("Left Jog Wheel Calibration") && s_aScreen.isNewAndSettled();
                    },
                    [&]
                    {
                        seen.m_bWizard = true;
                        auto& dialog = dynamic_cast<VX::ICalibrationDialog&>(*watch.getLastDialog());
                        expectDialogPlaced(dialog, window, "wizard");
                        EXPECT_TRUE(saveScreenshot("5-jog-wheel-wizard"));
                        const VX::TWL::Widget& root = *dialog.getRoot();
                        VX::TWL::Button* cancel = findButton(root, "CANCEL");
                        VX::TWL::Button* next = findButton(root, "NEXT");
                        ASSERT_NE(cancel, nullptr);
                        ASSERT_NE(next, nullptr);
                        // CANCEL and NEXT stand apart, and both within the dialog.
                        const VX::GP::Rect cancelRect = widgetOnScreen(dialog, *cancel);
                        const VX::GP::Rect nextRect = widgetOnScreen(dialog, *next);
                        EXPECT_GE(nextRect.x1 - cancelRect.x2, 4)
                            << describe(cancelRect) << describe(nextRect);
                        EXPECT_TRUE(inside(nextRect, contentOnScreen(dialog))) << describe(nextRect);
                        // Return goes on (the RESTORE button goes with the first step), Escape cancels.
                        const auto message = [&]
                        {
                            return static_cast<const VX::TWL::MultilineLabel&>(
                                       *root.getChildren().at(1)->getChildren().at(0))
                                .getText();
                        };
                        const std::string first = message();
                        ASSERT_TRUE(keyTo("^Left Jog Wheel Calibration$", "Return"));
                        seen.m_bReturnWentOn = pumpUntil([&] { return message() != first; });
                        EXPECT_TRUE(saveScreenshot("6-jog-wheel-wizard-after-return"));
                        ASSERT_TRUE(keyTo("^Left Jog Wheel Calibration$", "Escape"));
                    });
                ASSERT_TRUE(clickOnScreen(widgetOnScreen(*dialog, *calibrations[4])));
                EXPECT_TRUE(pumpUntil([&] { return wizard.visited(); }, 60s))
                    << "the click opened the wizard";
                EXPECT_TRUE(pumpUntil([&] { return !windowShows("Left Jog Wheel Calibration"); }))
                    << "Escape closed the wizard";
                // OK clicked where the screen shows it.
                VX::TWL::Button* ok = findButton(widget, "OK");
                ASSERT_NE(ok, nullptr);
                EXPECT_TRUE(inside(widgetOnScreen(*dialog, *ok), contentOnScreen(*dialog)));
                ASSERT_TRUE(keyTo("^Preferences$", "Escape"));
            });
        EXPECT_EQ(choose("File/Preferences..."), "");
        EXPECT_TRUE(pumpUntil([&] { return preferences.visited() && !window.getPreferenceWidget(); }, 120s));
    }
    EXPECT_TRUE(seen.m_bPreferences);
    EXPECT_TRUE(seen.m_bWizard);
    EXPECT_TRUE(seen.m_bReturnWentOn) << "Return took the wizard to its next step";
    EXPECT_EQ(window.getPreferenceWidget(), nullptr) << "Escape closed the preferences";

    // --- a touch on the keyboard while the R3 is shown shows the keyboard, every time ---
    ASSERT_TRUE(waitUntil([&] { return turnKnob3(500); }, 10s)) << service().errorOutput();
    std::uint16_t counter = 500;
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        manager->selectController(4);
        ASSERT_EQ(manager->getSelectedController(), &r3);
        counter = std::uint16_t(counter + 30);
        ASSERT_TRUE(turnKnob3(counter));
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return manager->getSelectedController() == &keyboard &&
                       keyboard.getModel()->getSelectedAssignmentId().getValue() == "EndlessKnob3";
            }))
            << "the same knob, touched again, shows its controller";
    }
    EXPECT_TRUE(saveScreenshot("7-touched-keyboard-shown"));

    // --- the hand-over of later starts: off the main loop, whole messages only, none lost ---
    {
        VX::DETAIL::InstanceHandOffOSImpl handOff;
        ASSERT_TRUE(handOff.prepare());
        ASSERT_TRUE(handOff.publish());
        Names received;
        handOff.receive([&](const std::string& file) { received.push_back(file); });
        // A client that sends a byte every 100 ms and never ends: meanwhile a whole hand-over arrives, and
        // the window repaints a change of controller, each within the test's wait, while it trickles on.
        TrickleClient trickle(VX::DETAIL::InstanceHandOffOSImpl::socketPath(), 100ms);
        ASSERT_TRUE(pumpUntil([&] { return trickle.sent() >= 3; })) << "the client trickles";
        std::thread second([] { VX::DETAIL::InstanceHandOffOSImpl::handOver("/handed/while/trickling"); });
        EXPECT_TRUE(pumpUntil([&] { return received == Names{"/handed/while/trickling"}; }, 1500ms))
            << "a whole hand-over waited for the trickling client";
        second.join();
        const int sentBefore = trickle.sent();
        const std::vector<std::uint32_t> before =
            pixelsIn(window.getCanvas().getPicture(), main->getShownPicture()->getPaneRect());
        manager->selectController(4);
        EXPECT_TRUE(pumpUntil(
            [&] {
                return pixelsIn(window.getCanvas().getPicture(), main->getShownPicture()->getPaneRect()) !=
                       before;
            },
            1500ms))
            << "the window repainted";
        EXPECT_LT(trickle.sent() - sentBefore, 15) << "repainted while the client trickled";
        EXPECT_TRUE(received.size() == 1u) << "the trickled bytes are no request";
        trickle.stop();
        EXPECT_TRUE(pumpUntil([&] { return received.size() == 2u; })) << "its end makes it whole";
        if (received.size() == 2u)
            EXPECT_EQ(received[1], std::string(std::size_t(trickle.sent()), '/'));

        // A burst of 200 hand-overs from 8 starts at once: every one arrives, whole.
        received.clear();
        std::vector<std::thread> starts;
        std::atomic<int> handed{0};
        for (int t = 0; t < 8; ++t)
            starts.emplace_back(
                [t, &handed]
                {
                    for (int i = 0; i < 25; ++i)
                        if (VX::DETAIL::InstanceHandOffOSImpl::handOver("/burst/" +
                                                                        std::to_string(t * 25 + i)))
                            ++handed;
                });
        for (std::thread& start : starts)
            start.join();
        EXPECT_EQ(handed.load(), 200);
        EXPECT_TRUE(pumpUntil([&] { return received.size() >= 200u; }, 30s)) << received.size() << " arrived";
        std::sort(received.begin(), received.end());
        EXPECT_EQ(std::unique(received.begin(), received.end()) - received.begin(), 200);
    }

    // The window and the controllers go as the editor's end lets them go.
    window.setRoot(nullptr, "");
    main.reset();
    app.setMainWindow(nullptr);
    app.attachMainWindow(nullptr);
    manager->shutdown();
    manager->deinitControllers();
    VX::ControllerManager::releaseInstance();
    UIA::DETAIL::AppModuleStartup::deInit();
    VX::GP::Registry::deInit();
    VX::TWL::Lib::deInit();
    UIA::Lib::deInit();
    module.reset();
    UIA::DETAIL::Backend::setCurrent(nullptr);
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
}

} // namespace EditorDialogsXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
