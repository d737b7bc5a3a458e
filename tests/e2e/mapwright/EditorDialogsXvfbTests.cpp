// The editor's dialogs, notices and alerts as a user meets them in the default 1000x700 window, under Xvfb
// on a screen of 1000x700 without a window manager (the desktop's file choosers, larger than that screen
// unless kept to it, among them), with the service on virtual devices (a keyboard of old firmware and an R3
// plugged): each lies within the screen over the main window and its buttons are clicked where the screen
// shows them; alerts answer Return and Escape and hold the window's shortcuts; a touch on a controller that
// is not shown shows it, also twice in a row; the hand-over of later starts is read off the main loop (a
// client that trickles its bytes holds nothing up) and loses none of a burst. Built where the build makes the
// editor program.
#include "EditorGtkDriving.h"
#include "InProcessEditor.h"
#include "linux/InstanceHandOffOSImpl.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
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
#include "vx/mapwright/IMultiInstanceDialog.h"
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

using InProcessEditor::hex;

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

/// The mapped GTK window titled `title` that the toolkit made itself (the desktop's file chooser); null
/// when none shows.
GtkWindow* gtkWindowTitled(const std::string& title)
{
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* window = windows; window != nullptr && found == nullptr; window = window->next)
    {
        const char* text = gtk_window_get_title(GTK_WINDOW(window->data));
        if (GTK_IS_FILE_CHOOSER_DIALOG(window->data) && text != nullptr && title == text &&
            gtk_widget_get_mapped(GTK_WIDGET(window->data)))
            found = GTK_WINDOW(window->data);
    }
    g_list_free(windows);
    return found;
}

/// A GTK widget on the screen.
VX::GP::Rect gtkWidgetOnScreen(GtkWidget* widget)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0;
    int y = 0;
    int left = 0;
    int top_ = 0;
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y) || gtk_widget_get_window(top) == nullptr)
        return VX::GP::Rect{};
    gdk_window_get_origin(gtk_widget_get_window(top), &left, &top_);
    return VX::GP::Rect{left + x, top_ + y, left + x + gtk_widget_get_allocated_width(widget),
                        top_ + y + gtk_widget_get_allocated_height(widget)};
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

class EditorDialogs : public InProcessEditor::ServiceFixture
{
protected:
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
    /// Plugs a P4 whose user data (version 1) hold unit ID 0; its handle, empty with a failure when refused.
    std::string plugP4(const std::string& serial)
    {
        std::vector<std::uint8_t> block(63, 0xFF);
        const std::vector<std::uint8_t> header{0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
        std::copy(header.begin(), header.end(), block.begin());
        const std::string answer =
            channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(0x1120) + " version=0x0100 serial=" + serial +
                              " feature=208:" + hex(block));
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : std::string();
    }
    bool turnKnob3(std::uint16_t counter)
    {
        return channel().request("input " + m_strKeyboard + " " + keyboardInput(counter)) == "ok";
    }

    std::string m_strKeyboard;
};

} // namespace

TEST_F(EditorDialogs, EveryDialogFitsTheScreenAnswersTheKeyboardAndHoldsTheWindow)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    ASSERT_TRUE(start());
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    ASSERT_TRUE(editor.isReady());
    DialogWatch& watch = editor.watch();
    InProcessEditor::EditorApp& app = editor.app();
    app.setSelectByHardware(1);
    Names panels;
    app.setFilePanel(
        [&](int action, const std::string& caption, VX::Model&, const VX::GP::FileName&, VX::GP::FileName&)
        {
            panels.push_back(std::to_string(action) + " " + caption);
            return false;
        });

    // The window as the start-up makes it, at its default size; the keyboards first.
    VX::MapwrightWindow& window =
        editor.openWindow({"Sonavex Trelkin L", "Deckora Trelkin R3", "Deckora Trelkin P4"}, 1000, 700);
    std::shared_ptr<VX::MainWidget> main = editor.main();
    VX::ControllerManager* manager = &editor.manager();
    ASSERT_EQ(manager->getNumControllers(), 9u);
    manager->startDeviceMonitor([] {});
    ASSERT_TRUE(waitUntil([&] { return manager->getMonitor().isSubscribed(); }, 10s));
    VX::IController& keyboard = *manager->getControllerAtIndex(0);
    VX::IController& r3 = *manager->getControllerAtIndex(4);
    const auto focused = [](const VX::IController& controller)
    {
        const VX::Model& model = *controller.getModel();
        return model.isDeviceAvailable() && model.hasFocus();
    };
    ASSERT_TRUE(plugR3("R3DIALOGS"));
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
    // The window fits itself to the newly shown picture first; the dialogs are then placed over it.
    VX::GP::Point lastSize{-1, -1};
    ASSERT_TRUE(pumpUntilIdle(
        [&]
        {
            const VX::GP::Rect rect = contentOnScreen(window);
            const VX::GP::Point size{rect.getWidth(), rect.getHeight()};
            const bool settled = size.x == lastSize.x && size.y == lastSize.y;
            lastSize = size;
            return settled && s_aScreen.isNewAndSettled();
        },
        30s));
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

    // The window back at its default size: what the resize uncovers is painted at once, the choosers and
    // the conflict below open over it.
    window.UIA::WindowBase::setSize(VX::GP::Point{1000, 700}, true);
    ASSERT_TRUE(pumpUntilIdle(
        [&]
        {
            const VX::GP::Rect rect = contentOnScreen(window);
            return rect.getWidth() == 1000 && rect.getHeight() == 700 && s_aScreen.isNewAndSettled();
        },
        30s))
        << describe(contentOnScreen(window));
    EXPECT_TRUE(saveScreenshot("6b-window-back-at-1000x700"));

    // --- the desktop's file choosers, from the File menu: over the window and whole, their buttons within
    // them; Escape and Cancel close them, Return saves where the chooser has a name to save ---
    {
        const VX::GP::Testing::TempFolder folder;
        const VX::Model& shown = *manager->getSelectedController()->getModel();
        std::string key = shown.getControllerName();
        key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
        VX::GP::FileName start;
        ASSERT_TRUE(start.setFull(VX::GP::FileName::POSIX2HFSPath(folder.path() + "/")));
        VX::GP::Registry::set((key + "TemplateDir").c_str(), start.getFull(), VX::GP::Registry::eSetUser);
        app.setFilePanel(nullptr);
        struct tChooserCase
        {
            const char* m_szItem;
            const char* m_szTitle;
            /// "Escape", "Return", or "Cancel" (clicked where the screen shows it).
            const char* m_szClose;
            const char* m_szShot;
        };
        const tChooserCase choosers[] = {
            {"File/Open Template...", "Open template", "Escape", "6c-open-chooser"},
            {"File/Import Into Current Template...", "Import into current template", "Cancel",
             "6c-import-chooser"},
            {"File/Export Template...", "Save template", "Return", "6c-export-chooser"},
        };
        for (const tChooserCase& c : choosers)
        {
            SCOPED_TRACE(c.m_szItem);
            bool seenChooser = false;
            ModalVisit chooser(
                // A chooser's text field blinks: the screen never settles, the shot waits as long as it may.
                watch, [&] { return gtkWindowTitled(c.m_szTitle) != nullptr; },
                [&]
                {
                    seenChooser = true;
                    GtkWindow* dialog = gtkWindowTitled(c.m_szTitle);
                    ASSERT_NE(dialog, nullptr);
                    const VX::GP::Rect shown = gtkWidgetOnScreen(GTK_WIDGET(dialog));
                    const VX::GP::Rect over = contentOnScreen(window);
                    // Within the screen, centred on the window as far as the screen lets it (the desktop's
                    // chooser may be larger than the window).
                    EXPECT_TRUE(inside(shown, screenRect())) << describe(shown);
                    const bool centred = std::abs((shown.x1 + shown.x2) - (over.x1 + over.x2)) <= 2;
                    EXPECT_TRUE(centred || shown.x1 == 0 || shown.x2 == screenRect().x2)
                        << describe(shown) << " over " << describe(over);
                    EXPECT_TRUE(saveScreenshot(c.m_szShot));
                    GtkWidget* cancel =
                        gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
                    GtkWidget* accept =
                        gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
                    ASSERT_TRUE(cancel != nullptr && accept != nullptr);
                    // Open acts once a file is chosen; Save has the offered name to act on.
                    const bool saving =
                        gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) == GTK_FILE_CHOOSER_ACTION_SAVE;
                    EXPECT_TRUE(gtk_widget_get_sensitive(cancel));
                    EXPECT_EQ(gtk_widget_get_sensitive(accept) != FALSE, saving);
                    for (GtkWidget* button : {cancel, accept})
                    {
                        EXPECT_TRUE(gtk_widget_get_mapped(button))
                            << gtk_button_get_label(GTK_BUTTON(button));
                        EXPECT_TRUE(inside(gtkWidgetOnScreen(button), shown))
                            << gtk_button_get_label(GTK_BUTTON(button)) << " "
                            << describe(gtkWidgetOnScreen(button));
                    }
                    const std::string close = c.m_szClose;
                    if (close == "Cancel")
                        ASSERT_TRUE(clickOnScreen(gtkWidgetOnScreen(cancel)));
                    else
                    {
                        // The desktop's own window takes the focus without the toolkit's wait for it.
                        const std::string shownWindow =
                            VX::UIA::Testing::findVisibleWindow("^" + std::string(c.m_szTitle) + "$");
                        ASSERT_FALSE(shownWindow.empty());
                        EXPECT_EQ(runProgram({"xdotool", "windowfocus", shownWindow, "sleep", "0.5", "key",
                                              "--clearmodifiers", close}),
                                  0);
                    }
                });
            EXPECT_EQ(choose(c.m_szItem), "");
            EXPECT_TRUE(
                pumpUntil([&] { return chooser.visited() && gtkWindowTitled(c.m_szTitle) == nullptr; }, 60s))
                << c.m_szClose << " closed the chooser";
            EXPECT_TRUE(seenChooser);
        }
        // Return saved the template under the name the chooser offered, in the folder it started in.
        std::size_t saved = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            saved += entry.is_regular_file() ? 1u : 0u;
        EXPECT_EQ(saved, 1u) << "Return in the export chooser saved one file";
    }

    // --- a second P4 of the same unit ID: the device conflict, over the window; Escape closes it, and it
    // closes itself when the conflict goes ---
    {
        ASSERT_FALSE(plugP4("P4DIALOGSA").empty());
        for (const std::string& how : std::vector<std::string>{"Escape", "unplugged"})
        {
            SCOPED_TRACE(how);
            watch.forgetLastDialog();
            std::string second;
            ModalVisit conflict(
                watch,
                [&]
                {
                    // Both rounds show the same screen: the shot waits for it to settle, not to differ.
                    return dynamic_cast<VX::IMultiInstanceDialog*>(watch.getLastDialog()) != nullptr &&
                           !VX::UIA::Testing::findVisibleWindow("^Deckora Trelkin P4$").empty();
                },
                [&]
                {
                    auto& dialog = dynamic_cast<VX::IMultiInstanceDialog&>(*watch.getLastDialog());
                    EXPECT_EQ(dialog.getMode(), VX::IMultiInstanceDialog::eModeNameConflict);
                    expectDialogPlaced(dialog, window, "device conflict");
                    EXPECT_TRUE(saveScreenshot("6d-device-conflict-" + how));
                    if (how == "Escape")
                        ASSERT_TRUE(keyTo("^Deckora Trelkin P4$", "Escape"));
                    else
                        EXPECT_EQ(channel().request("unplug " + second), "ok");
                });
            // Another serial each round: the unit unplugged before may still be on its way out.
            second = plugP4(how == "Escape" ? "P4DIALOGSB" : "P4DIALOGSC");
            ASSERT_FALSE(second.empty());
            EXPECT_TRUE(pumpUntil(
                [&] {
                    return conflict.visited() &&
                           VX::UIA::Testing::findVisibleWindow("^Deckora Trelkin P4$").empty();
                },
                60s))
                << "the device conflict closed";
            if (how == "Escape")
            {
                EXPECT_EQ(channel().request("unplug " + second), "ok");
            }
        }
    }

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
        {
            EXPECT_EQ(received[1], std::string(std::size_t(trickle.sent()), '/'));
        }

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
}

} // namespace EditorDialogsXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
