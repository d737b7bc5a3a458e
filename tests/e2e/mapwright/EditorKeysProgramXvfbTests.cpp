// A control configured without a mouse, on a screen of 1000x700, with the service on virtual devices and
// no device at hand: the controller chosen in the chooser, Tab to the picture, the arrows to a named
// control, Return for its assignment, Tab to its Number, 42 typed and Return, the template saved by the
// menu's shortcut (Export Template..., Ctrl+E), the editor ended by Ctrl+Q and started again with the saved
// file: the files the editor wrote hold CC 42 for that control, read with the hardware library's reader.
//
// The keys go through the X server alone (xdotool). The editor in this test's own process plays the keys
// first, where each step is checked on its widgets and the number of Tabs and arrows a person presses is
// found; the real editor program then gets the same keys. The display the test runs on is its one
// parameter (`tDisplaySetup`): its size and the window manager that runs on it (none, or openbox as a
// desktop runs it). On either, the program's window holds the X server's keyboard focus when it starts, and
// again when a later start hands it the saved file while another program's window had the focus.
// Screenshots of each step go into the test artefacts ("editor-keys-<display>" for the program, "...-twin"
// for the editor in this process).
#include "EditorGtkDriving.h"
#include "EditorProgram.h"
#include "FramedWindow.h"
#include "InProcessEditor.h"
#include "StartedServices.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerChooser.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/PictureKeyMoves.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Vector.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <pugixml.hpp>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorKeysProgramXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using namespace EditorGtkDriving;
using VX::GP::Testing::waitUntil;
using VX::UIA::Testing::findVisibleWindow;
using VX::UIA::Testing::pumpUntil;

/// The display the test runs on: a name for the artefacts, the screen's size, and the window manager
/// started on it.
struct tDisplaySetup
{
    const char* m_szName;
    int m_nWidth;
    int m_nHeight;
    VX::UIA::Testing::eWindowManager m_eWindowManager;
};

/// The display's name as a test name: letters, digits and underscores.
std::string displayName(const ::testing::TestParamInfo<tDisplaySetup>& info)
{
    std::string name = info.param.m_szName;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 120s;

/// The controller and the control the test configures: the Grovelle Controller MK2's third knob.
const std::string s_strModel = "Grovelle Controller MK2";
const std::string s_strControl = VX::HWL2::GrovelleMK2::ENCODER_SCREEN_3_ID;
constexpr int s_nTyped = 42;

/// A window of another program (this test's own GTK connection), titled "Another program", given the
/// keyboard focus as a user gives it: activated through the window manager where one runs, else focused;
/// its X id, empty when it does not show or take the focus.
class OtherProgramWindow
{
public:
    explicit OtherProgramWindow(VX::UIA::Testing::eWindowManager manager)
        : m_pWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL))
    {
        gtk_window_set_title(GTK_WINDOW(m_pWindow), "Another program");
        gtk_window_set_default_size(GTK_WINDOW(m_pWindow), 320, 200);
        gtk_widget_show_all(m_pWindow);
        if (!pumpUntil([&] { return !(m_strId = findVisibleWindow("^Another program$")).empty(); }, 30s))
            return;
        const char* how =
            manager == VX::UIA::Testing::eWindowManager::eNone ? "windowfocus" : "windowactivate";
        VX::UIA::Testing::runProgram({"xdotool", how, "--sync", m_strId});
        if (!pumpUntil([&] { return VX::UIA::Testing::holdsInputFocus(m_strId); }, 20s))
            m_strId.clear();
    }
    ~OtherProgramWindow() { gtk_widget_destroy(m_pWindow); }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    const std::string& id() const { return m_strId; }

private:
    GtkWidget* m_pWindow;
    std::string m_strId;
};

/// The chooser's position of the model's first unit: the controllers in the order the editor makes them.
std::size_t chooserIndexOf(const std::string& model)
{
    std::size_t index = 0;
    for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
    {
        if (model == row.m_szName)
            return index;
        index += std::max(row.m_nUnits, 1u);
    }
    return index;
}

/// Every model the editor program shows, in its order.
Names allModels()
{
    Names names;
    for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
        names.push_back(row.m_szName);
    return names;
}

std::string describe(const VX::TWL::Widget* widget)
{
    return widget == nullptr ? "none" : widget->getClass() + "#" + widget->getId().str();
}

/// The MIDI number of the control in each template of a file the editor wrote (a configuration or a
/// template file: "midi-map" elements under the root), as the hardware library reads them; nothing for a
/// file it cannot read.
std::optional<std::vector<int>> numbersInFile(const std::string& path, const std::string& control)
{
    const std::string bytes = EditorProgram::readFile(path);
    pugi::xml_document doc;
    if (bytes.empty() ||
        !doc.load_buffer(bytes.data(), bytes.size(), VX::HWL2::GrovelleMK2::Map::kParseFlags))
        return std::nullopt;
    std::vector<int> numbers;
    for (pugi::xml_node node = doc.document_element().child("midi-map"); node;
         node = node.next_sibling("midi-map"))
    {
        VX::HWL2::GrovelleMK2::Map map;
        if (!map.readMap(node, false))
            return std::nullopt;
        const VX::HWL2::Assignment* assignment = map.getAssignmentByName(control);
        if (assignment == nullptr && map.getCurrentPage(0, 0) != nullptr)
            assignment = map.getCurrentPage(0, 0)->getAssignmentByName(control);
        numbers.push_back(assignment != nullptr ? int(assignment->getMidiID()) : -1);
    }
    return numbers;
}

/// The files under `folder` whose name ends with `suffix`.
std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    if (!std::filesystem::exists(folder))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(path);
    }
    return found;
}

/// What the X server shows, as a digest.
std::size_t screenDigest()
{
    const tScreenShot shot = captureScreen();
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(shot.m_vecPixels.data()),
                         shot.m_vecPixels.size() * sizeof(std::uint32_t)));
}

/// A key to the editor program's window, then at most 10 s for the screen to show its effect, so that a
/// program slow under load gets each key after the one before has been handled.
bool programKey(const std::string& name)
{
    const std::size_t before = screenDigest();
    if (!keys(name))
        return false;
    waitUntil([&] { return screenDigest() != before; }, 10s);
    return true;
}

/// One step of the keys a person presses, with the screenshot name taken after it (empty: none).
struct tKeyStep
{
    std::string m_strKey;
    std::string m_strShot;
};

class EditorKeysProgram : public InProcessEditor::ServiceFixture,
                          public ::testing::WithParamInterface<tDisplaySetup>
{
protected:
    void TearDown() override
    {
        // The service an editor started is not the fixture's child: ended here.
        EditorEndToEnd::endServicesStartedByTheEditor(m_strPortPrefix, m_pService ? m_pService->pid() : -1);
        ServiceFixture::TearDown();
    }

    /// Plays the steps in the editor of this process, checking each on its widgets; the keys it took.
    std::vector<tKeyStep> playInThisProcess(const tDisplaySetup& display);
};

std::vector<tKeyStep> EditorKeysProgram::playInThisProcess(const tDisplaySetup& display)
{
    std::vector<tKeyStep> steps;
    VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    InProcessEditor::Editor editor;
    EXPECT_TRUE(editor.isReady());
    if (!editor.isReady())
        return {};
    VX::MapwrightWindow& window = editor.openWindow(allModels(), display.m_nWidth, display.m_nHeight);
    VX::ControllerManager& manager = editor.manager();
    // As the program's first start without a device: the first controller shows.
    manager.selectEnabledController("");
    EXPECT_TRUE(pumpUntil([&] { return windowShows("Mapwright"); }, 30s));
    // The X server lists it once it is mapped there: only then do keys reach it.
    EXPECT_TRUE(pumpUntil([] { return !findVisibleWindow("^Mapwright$").empty(); }, 30s));
    ScreenWatch shots(std::string("editor-keys-") + display.m_szName + "-twin");
    const std::shared_ptr<VX::MainWidget> main = editor.main();
    VX::TWL::Pane& pane = *main->getPane();
    const auto focus = [&] { return pane.getFocusWidget(); };
    const auto press = [&](const std::string& key, const std::string& shot = "")
    {
        steps.push_back(tKeyStep{key, shot});
        EXPECT_TRUE(keys(key)) << key;
    };
    const auto shoot = [&](const std::string& shot)
    {
        steps.back().m_strShot = shot;
        EXPECT_TRUE(shots.save(shot));
    };
    // Tab (or Shift+Tab) one stop at a time until `target` has the focus; false when it is no stop.
    const auto tabTo = [&](const VX::TWL::Widget& target, bool forward) -> bool
    {
        for (std::size_t count = 0; count < 200 && focus() != &target; ++count)
        {
            const std::vector<VX::TWL::Widget*> stops = pane.getFocusStops();
            if (std::find(stops.begin(), stops.end(), &target) == stops.end())
                return false;
            const auto at = std::find(stops.begin(), stops.end(), focus());
            const std::size_t n = stops.size();
            const std::size_t next = at == stops.end()
                                         ? (forward ? 0 : n - 1)
                                         : (std::size_t(at - stops.begin()) + (forward ? 1 : n - 1)) % n;
            press(forward ? "Tab" : "shift+Tab");
            if (!pumpUntil([&] { return focus() == stops[next]; }, 10s))
            {
                ADD_FAILURE() << "Tab to " << describe(stops[next]) << ", the focus is on "
                              << describe(focus());
                return false;
            }
        }
        return focus() == &target;
    };

    // The chooser: Tab to it, Return opens its list, Down lights the model's entry, Return chooses it.
    VX::TWL::ButtonMenu& chooser = *main->getControllerChooser()->getButton();
    EXPECT_TRUE(tabTo(chooser, true)) << "the chooser is reached by Tab";
    shoot("1-chooser");
    press("Return");
    EXPECT_TRUE(pumpUntil([&] { return chooser.getPopup() != nullptr; }, 10s)) << "the list opens";
    const std::size_t entry = chooserIndexOf(s_strModel);
    for (std::size_t lit = 0; lit <= entry && chooser.getPopup() != nullptr; ++lit)
    {
        press("Down");
        const VX::TWL::Widget* wanted =
            chooser.getPopup()->getItemList()->getWidgets()->getChildren().at(lit).get();
        EXPECT_TRUE(pumpUntil([&] { return focus() == wanted; }, 10s)) << "entry " << lit << " lit";
    }
    shoot("2-chooser-list");
    press("Return");
    VX::IController* chosen = manager.getControllerAtIndex(int(entry));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return manager.getSelectedController() == chosen && main->getShownPicture() &&
                   main->getShownPicture() == main->getPictureOf(chosen);
        },
        30s))
        << "the " << s_strModel << " shows";
    shoot("3-controller-chosen");

    // Back to the picture area.
    EXPECT_TRUE(tabTo(*main->getControllerStack(), false)) << "Shift+Tab reaches the picture";
    shoot("4-picture-focused");

    // Home picks the first control; the arrows a person presses to the control are found on the picture
    // first (each arrow from the control before), then pressed.
    VX::Model& model = *chosen->getModel();
    const std::shared_ptr<VX::ControllerWidget> picture = main->getShownPicture();
    const auto selectedName = [&]
    {
        const auto* selection = model.getSectionSelection(model.getCurrentDeviceSection());
        if (selection == nullptr)
            return std::string();
        if (!selection->m_strUnassignedControl.empty())
            return selection->m_strUnassignedControl;
        return selection->m_vecRows.size() == 1 ? selection->m_vecRows.front().getName() : std::string();
    };
    // Home picks the first control in reading order (the model may hold a selection of its own before).
    std::vector<VX::ControllerWidget::tKeyTarget> targets;
    picture->collectKeyTargets(targets);
    std::vector<VX::GP::Rect> rects;
    for (const auto& target : targets)
        rects.push_back(target.m_aRect);
    EXPECT_FALSE(targets.empty());
    if (targets.empty())
        return steps;
    const std::string first = targets[VX::DETAIL::readingOrder(rects).front()].m_strName;
    press("Home");
    EXPECT_TRUE(pumpUntil([&] { return selectedName() == first; }, 10s))
        << "Home picks " << first << ", not " << selectedName();
    const VX::GP::Rect view = VX::GP::Rect{0, 0, display.m_nWidth, display.m_nHeight};
    const std::pair<const char*, VX::eKeyMove> arrows[] = {{"Right", VX::eKeyMove::eRight},
                                                           {"Down", VX::eKeyMove::eDown},
                                                           {"Left", VX::eKeyMove::eLeft},
                                                           {"Up", VX::eKeyMove::eUp}};
    std::map<std::string, std::pair<std::string, std::string>> cameFrom{{first, {"", ""}}};
    std::deque<std::string> open{first};
    while (!open.empty() && cameFrom.count(s_strControl) == 0)
    {
        const std::string at = open.front();
        open.pop_front();
        for (const auto& [key, move] : arrows)
        {
            if (auto element = picture->findElementForAssignment(at))
                element->select(VX::IAssignmentSupport::eSelectReplace);
            const auto reached = picture->selectByKey(move, view);
            if (reached && cameFrom.emplace(reached->m_strName, std::make_pair(at, std::string(key))).second)
                open.push_back(reached->m_strName);
        }
    }
    EXPECT_EQ(cameFrom.count(s_strControl), 1u) << s_strControl << " is reached by the arrows from " << first;
    std::vector<std::pair<std::string, std::string>> path;
    for (std::string at = s_strControl; cameFrom.count(at) != 0 && !cameFrom[at].first.empty();
         at = cameFrom[at].first)
        path.insert(path.begin(), {cameFrom[at].second, at});
    if (auto element = picture->findElementForAssignment(first))
        element->select(VX::IAssignmentSupport::eSelectReplace);
    for (const auto& [key, expected] : path)
    {
        press(key);
        EXPECT_TRUE(pumpUntil([&, &expected = expected] { return selectedName() == expected; }, 10s))
            << key << " picks " << expected << ", not " << selectedName();
    }
    EXPECT_EQ(selectedName(), s_strControl);
    shoot("5-control-picked");

    // Return shows its assignment; Tab reaches the Number field.
    press("Return");
    EXPECT_TRUE(pumpUntil(
        [&] { return main->getInspectorTabStack()->getTopIndex() == VX::MainWidget::eTabAssign; }, 10s))
        << "Return shows the Assign tab";
    std::shared_ptr<VX::OneValueEdit> number;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const auto panel =
                main->getAssignmentPanel()->getParameterPanel(VX::IAssignmentSupport::eActionMain);
            if (panel)
                for (const auto& child : panel->getChildren())
                    if (auto edit = std::dynamic_pointer_cast<VX::OneValueEdit>(child))
                        if (static_cast<const VX::TWL::Label&>(*edit->getChildren().at(0)).getText() ==
                            "Number")
                            number = edit;
            return number != nullptr;
        },
        10s))
        << "the control's Number field shows";
    shoot("6-assignment-shown");
    if (!number)
        return steps;
    VX::TWL::Dragger& field = *number->getEdit()->getDragger();
    EXPECT_TRUE(tabTo(field, true)) << "Tab reaches the Number field";
    shoot("7-number-focused");

    // 42 typed over the old number, Return commits it; the field keeps the focus.
    press("4");
    press("2");
    shoot("8-number-typed");
    press("Return");
    const auto stored = [&]
    {
        VX::HWL2::Assignment copy;
        return model.getMap()->getAssignmentByName(s_strControl, copy) ? int(copy.getMidiID()) : -1;
    };
    EXPECT_TRUE(pumpUntil([&] { return stored() == s_nTyped; }, 10s)) << "the control sends CC " << stored();
    EXPECT_EQ(focus(), &field) << "the focus stays on the field: " << describe(focus());
    shoot("9-number-committed");
    // Its window leaves the X server before the program's comes, so that the keys find the program's alone.
    window.UIA::WindowBase::show(false);
    EXPECT_TRUE(pumpUntil([] { return findVisibleWindow("^Mapwright$").empty(); }, 30s))
        << "the window of the editor in this process is hidden";
    return steps;
}

} // namespace

TEST_P(EditorKeysProgram, AControlsNumberTypedByKeysAloneIsInTheFilesTheEditorSaves)
{
    const tDisplaySetup& display = GetParam();
    VX_UIA_RUN_UNDER_XVFB_WITH(display.m_nWidth, display.m_nHeight, display.m_eWindowManager);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    using VX::UIA::Testing::getInputFocus;
    using VX::UIA::Testing::holdsInputFocus;
    {
        // The service started first reads its own resources.
        VX::GP::Testing::ScopedEnv serviceResources("VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES);
        ASSERT_TRUE(start());
    }

    // --- the keys, played and checked in the editor of this process ---
    const std::vector<tKeyStep> steps = playInThisProcess(display);
    ASSERT_FALSE(HasFailure()) << "the keys did not reach the Number field in this process";
    ASSERT_FALSE(steps.empty());
    ASSERT_TRUE(findVisibleWindow("^Mapwright$").empty()) << "no editor window before the program's";

    // --- the editor program of a fresh user, given the same keys ---
    const std::string folder = m_strFolder + "/program";
    const std::string documents = folder + "/Documents";
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(folder + "/config");
    std::ofstream(folder + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents << "\"\n";
    VX::GP::Testing::ScopedEnv config("XDG_CONFIG_HOME", (folder + "/config").c_str());
    VX::GP::Testing::ScopedEnv data("XDG_DATA_HOME", (folder + "/data").c_str());
    VX::GP::Testing::ScopedEnv serviceProgram("VX_HUBVANE_PATH", VX_HUBVANE_VIRTUAL_EXECUTABLE);
    ScreenWatch shots(std::string("editor-keys-") + display.m_szName);
    {
        EditorProgram::Editor editor({}, folder + "/editor.err");
        ASSERT_TRUE(editor.isRunning());
        ASSERT_TRUE(waitUntil([&] { return editor.errorsSay("Mapwright.Startup: Main window painted"); },
                              s_tStartTime))
            << editor.errors();
        std::string mainWindow;
        ASSERT_TRUE(waitUntil([&] { return !(mainWindow = findVisibleWindow("^Mapwright$")).empty(); },
                              s_tStartTime));
        // Its window takes the keys as it starts: a window manager gives it the focus for the start's time.
        EXPECT_TRUE(waitUntil([&] { return holdsInputFocus(mainWindow); }, 20s))
            << "the editor's window holds the keyboard focus at its start; it is on " << getInputFocus();
        EXPECT_TRUE(shots.save("0-start"));
        for (const tKeyStep& step : steps)
        {
            ASSERT_TRUE(programKey(step.m_strKey)) << step.m_strKey;
            if (!step.m_strShot.empty())
                EXPECT_TRUE(shots.save(step.m_strShot));
            if (step.m_strShot == "3-controller-chosen")
            {
                // The window grew to the chosen controller's picture: within the screen, frame and all.
                VX::GP::Rect framed;
                EXPECT_TRUE(waitUntil(
                    [&]
                    {
                        framed = FramedWindow::framedGeometry(mainWindow);
                        return !framed.isEmpty() && framed.x1 >= 0 && framed.y1 >= 0 &&
                               framed.x2 <= display.m_nWidth && framed.y2 <= display.m_nHeight;
                    },
                    10s))
                    << "the window with its frame at (" << framed.x1 << ", " << framed.y1 << ") "
                    << framed.getWidth() << "x" << framed.getHeight();
            }
        }

        // Saved by the File menu's shortcut: Export Template... (Ctrl+E) asks where, in the Documents folder;
        // Return takes the name it offers.
        ASSERT_TRUE(programKey("ctrl+e"));
        std::string dialog;
        ASSERT_TRUE(waitUntil([&] { return !(dialog = findVisibleWindow("^Save template$")).empty(); }, 60s))
            << editor.errors();
        EXPECT_TRUE(shots.save("10-save-dialog"));
        std::vector<std::string> exported;
        ASSERT_TRUE(waitUntil(
            [&]
            {
                // The chooser may take a moment to take the keys: Return again until the file is there.
                VX::UIA::Testing::runProgram({"xdotool", "windowfocus", "--sync", dialog, "key", "Return"});
                exported = filesEndingWith(documents,
                                           ".mwt" + std::to_string(VX::HWL2::ProductDB::eProductGrovelleMK2));
                return !exported.empty();
            },
            60s))
            << "Return in the dialog saves the template into " << documents << "\n"
            << editor.errors();
        ASSERT_EQ(exported.size(), 1u);
        EXPECT_TRUE(waitUntil([] { return findVisibleWindow("^Save template$").empty(); }, 30s));
        EXPECT_TRUE(shots.save("11-saved"));

        // Another program's window takes the focus; a later start hands the saved file over to the running
        // editor, which opens it as a template of its own and comes to the front with the keys.
        {
            const OtherProgramWindow other(display.m_eWindowManager);
            ASSERT_FALSE(other.id().empty())
                << "another window takes the focus; it is on " << getInputFocus();
            EXPECT_TRUE(shots.save("11-another-window-focused"));
            EditorProgram::Editor handingOver({exported.front()}, folder + "/hand-over.err");
            EXPECT_EQ(handingOver.waitForExit(s_tStartTime), std::optional<int>(0)) << handingOver.errors();
            EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(mainWindow); }, 20s))
                << "the editor's window holds the keyboard focus after the hand-over; it is on "
                << getInputFocus();
            EXPECT_TRUE(shots.save("11-handed-over"));
        }

        // Ctrl+Q ends it; it saves its configuration on the way.
        ASSERT_TRUE(programKey("ctrl+q"));
        EXPECT_EQ(editor.waitForExit(60s), std::optional<int>(0)) << editor.errors();

        const std::optional<std::vector<int>> inTemplate = numbersInFile(exported.front(), s_strControl);
        ASSERT_TRUE(inTemplate) << exported.front() << " reads as a template of the " << s_strModel;
        EXPECT_EQ(*inTemplate, std::vector<int>{s_nTyped}) << "the saved template's " << s_strControl;
        const std::vector<std::string> configurations = filesEndingWith(folder + "/data", "/GrovelleMK2.mws");
        ASSERT_EQ(configurations.size(), 1u) << "the editor's configuration of the " << s_strModel;
        const std::optional<std::vector<int>> configured =
            numbersInFile(configurations.front(), s_strControl);
        ASSERT_TRUE(configured);
        EXPECT_EQ(*configured, (std::vector<int>{s_nTyped, s_nTyped}))
            << "the configuration's " << s_strControl << ": the template typed and the one handed over";

        // --- started again with the saved template: it opens as a template of its own, as saved ---
        EditorProgram::Editor again({exported.front()}, folder + "/again.err");
        ASSERT_TRUE(again.isRunning());
        // The file of the command line opens before the first paint.
        EXPECT_TRUE(waitUntil([&] { return again.errorsSay("Mapwright.Startup: Main window painted"); },
                              s_tStartTime))
            << again.errors();
        EXPECT_TRUE(waitUntil([] { return !findVisibleWindow("^Mapwright$").empty(); }, s_tStartTime));
        EXPECT_TRUE(shots.save("12-started-again"));
        ASSERT_TRUE(programKey("ctrl+q"));
        EXPECT_EQ(again.waitForExit(60s), std::optional<int>(0)) << again.errors();
        const std::optional<std::vector<int>> reopened = numbersInFile(configurations.front(), s_strControl);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(*reopened, (std::vector<int>{s_nTyped, s_nTyped, s_nTyped}))
            << "the templates kept and the one opened";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, EditorKeysProgram,
                         ::testing::Values(tDisplaySetup{"1000x700", 1000, 700,
                                                         VX::UIA::Testing::eWindowManager::eNone},
                                           tDisplaySetup{"1000x700-openbox", 1000, 700,
                                                         VX::UIA::Testing::eWindowManager::eOpenbox}),
                         displayName);

} // namespace EditorKeysProgramXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
