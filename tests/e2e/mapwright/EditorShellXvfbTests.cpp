#include "EditorProgram.h"
#include "StartedServices.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PngEncoder.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The editor program as a user meets it, under Xvfb with the service on virtual devices: the splash
// screen, the menus reached with the keyboard, the preferences shortcut, the status lines when the
// service goes and comes back, a device that arrives, damaged template files handed over by a second
// start. Built where the build makes the editor program (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorShellXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using VX::GP::Testing::waitUntil;
using VX::UIA::Testing::findVisibleWindow;
using VX::UIA::Testing::runProgram;

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 120s;

using EditorProgram::Editor;
using EditorProgram::readFile;

/// The whole screen into the artefacts folder as `<name>.png`; false when it is all one colour (black
/// or empty).
bool saveScreenshot(const std::string& name)
{
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (shot == nullptr)
        return false;
    VX::UIA::Picture picture;
    const int width = gdk_pixbuf_get_width(shot);
    const int height = gdk_pixbuf_get_height(shot);
    picture.setSize(width, height);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    bool varied = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const guchar* p = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
            const std::uint32_t colour =
                0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            picture.getPixels()[std::size_t(y) * width + x] = colour;
            varied = varied || colour != picture.getPixels()[0];
        }
    g_object_unref(shot);
    const std::filesystem::path folder =
        std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "editor-shell";
    std::filesystem::create_directories(folder);
    const auto png = VX::UIA::Testing::encodePng(picture);
    std::ofstream(folder / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return varied;
}

/// The lines of the text that start with `prefix`, in order.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

/// A digest of what the whole screen shows.
std::size_t screenDigest()
{
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (shot == nullptr)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(shot)),
                                 std::size_t(gdk_pixbuf_get_rowstride(shot)) *
                                     std::size_t(gdk_pixbuf_get_height(shot)));
    const std::size_t digest = std::hash<std::string_view>{}(bytes);
    g_object_unref(shot);
    return digest;
}

/// Keys to a window, as xdotool names them, one at a time: each waits until the screen shows the effect of
/// the one before (a menu open, an item lit), at most 10 s, so that an editor slow under load does not lose
/// a key to a menu not yet open.
bool keys(const std::string& window, const std::vector<std::string>& names)
{
    if (runProgram({"xdotool", "windowfocus", "--sync", window}) != 0)
        return false;
    for (const std::string& name : names)
    {
        const std::size_t before = screenDigest();
        if (runProgram({"xdotool", "key", "--clearmodifiers", name}) != 0)
            return false;
        waitUntil([&] { return screenDigest() != before; }, 10s);
    }
    return true;
}

/// Clicks "OK" at the bottom right of the shown preferences dialog and waits for it to go.
void closePreferences()
{
    const std::string preferences = findVisibleWindow("^Preferences$");
    if (preferences.empty())
        return;
    std::string geometry;
    runProgram({"xdotool", "getwindowgeometry", "--shell", preferences}, &geometry);
    int width = 0;
    int height = 0;
    std::istringstream in(geometry);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::stoi(line.substr(7));
    }
    runProgram({"xdotool", "mousemove", "--window", preferences, std::to_string(width - 30),
                std::to_string(height - 14), "click", "1"});
    EXPECT_TRUE(waitUntil([&] { return findVisibleWindow("^Preferences$").empty(); }, 30s))
        << "OK ends the preferences";
}

/// The service on virtual devices, a private user, and the editor started against them.
class EditorShell : public HubvaneTest::VirtualServiceFixture
{
protected:
    void TearDown() override
    {
        // The service the editor started is not the fixture's child: ended here, so that it holds no
        // output of the test open.
        EditorEndToEnd::endServicesStartedByTheEditor(m_strPortPrefix, m_pService ? m_pService->pid() : -1);
        VirtualServiceFixture::TearDown();
    }

    /// A service the editor starts is the virtual one, on the same control socket.
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", VX_HUBVANE_VIRTUAL_EXECUTABLE};
    /// The editor reads its own skin and fonts (the service started first has read its own already).
    VX::GP::Testing::ScopedEnv m_aEditorResources{
        "VX_RESOURCE_DIR",
        (std::filesystem::path(VX_MAPWRIGHT_EXECUTABLE).parent_path().parent_path() / "share/mapwright")
            .c_str()};
};

/// The same with the service's MIDI ports on a private JACK server, started in the test's body (under
/// its X server), and a JACK client "Host" on the R5 MK2's ports.
class EditorShellWithMidi : public EditorShell
{
protected:
    void TearDown() override
    {
        m_pHost.reset();
        EditorShell::TearDown();
    }

    /// jackd for the service; false with the reason when it cannot start.
    bool startJack(std::string& whyNot)
    {
        if (!m_aJack.start(whyNot))
            return false;
        m_pJackEnv =
            std::make_unique<VX::GP::Testing::ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
        return true;
    }
    /// The host client on both directions of the port "<port> Input" / "<port> Output".
    bool connectHost(const std::string& port)
    {
        m_pHost = std::make_unique<VX::HWL2::TESTING::JackMIDIClient>("Host");
        if (!m_pHost->isOpen() || !m_pHost->waitForPorts(port + " Input", 1))
            return false;
        return m_pHost->connect(m_pHost->findPorts(port + " Input")[0], m_pHost->getInputName()) &&
               m_pHost->connect(m_pHost->getOutputName(), m_pHost->findPorts(port + " Output")[0]);
    }
    /// The service's preferences, written before it starts: each key an integer.
    void writeServicePreferences(const std::vector<std::pair<std::string, unsigned>>& keys)
    {
        for (const char* part : {"/config", "/config/Velmora"})
            ::mkdir((m_strFolder + part).c_str(), 0755);
        std::ofstream file(m_strFolder + "/config/Velmora/com.velmora.Controller Settings.xml");
        file << "<?xml version=\"1.0\"?>\n<preferences>\n";
        for (const auto& key : keys)
            file << "  <key>" << key.first << "</key>\n  <integer>" << key.second << "</integer>\n";
        file << "</preferences>\n";
    }

    VX::HWL2::TESTING::JackServer m_aJack;
    std::unique_ptr<VX::GP::Testing::ScopedEnv> m_pJackEnv;
    VX::GP::Testing::ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    std::unique_ptr<VX::HWL2::TESTING::JackMIDIClient> m_pHost;
    /// The R5 MK2 the test plugged.
    std::string m_strHandle;
};

/// Input report 1 of the R5 MK2 (20 data bytes), jog wheels at rest, only switch `pressed` down (none
/// for a number beyond the switches).
std::string r5MK2Report(unsigned pressed)
{
    std::vector<std::uint8_t> report(21, 0);
    report[0] = 1;
    if (pressed < 8 * 11)
        report[1 + 8 + pressed / 8] = std::uint8_t(1u << (pressed % 8));
    return HubvaneTest::hex(report);
}

/// "ButtonPlayAc", on the left deck's pages.
constexpr unsigned s_nPlayAc = 32;
constexpr unsigned s_nNoSwitch = 99;

/// The R5 MK2's factory template as a file's text, named `name`, with the controller number of
/// "ButtonPlayAc" on the left deck's first page replaced by `number`.
std::string r5MK2TemplateWithPlayNumber(const std::string& name, const std::string& number)
{
    VX::HWL2::Deckora::TrelkinR5MK2::Map map;
    map.setMapName(name);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version") = "1";
    map.writeMap(root, false);
    const pugi::xml_node page = root.child("midi-map")
                                    .child("pagesLeft")
                                    .find_child(
                                        [](const pugi::xml_node& child) {
                                            return std::string(child.name()) != "current_index" &&
                                                   std::string(child.name()) != "hint";
                                        });
    pugi::xml_node play = page.find_child_by_attribute("id", "ButtonPlayAc");
    pugi::xml_node controller = play.child("controller");
    if (!controller)
        return {};
    controller.text().set(number.c_str());
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

/// The files under `folder` (not under `except`) whose bytes hold `text`.
std::vector<std::string> filesHolding(const std::string& folder, const std::string& except,
                                      const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied))
    {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.rfind(except, 0) == 0 || entry.path().extension() == ".err")
            continue;
        if (readFile(path).find(text) != std::string::npos)
            found.push_back(path);
    }
    return found;
}

} // namespace

TEST_F(EditorShell, SplashMenusPreferencesStatusDevicesAndFilesHandedOverByASecondStart)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    {
        // The service started first reads its own resources.
        VX::GP::Testing::ScopedEnv serviceResources("VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES);
        ASSERT_TRUE(start());
    }

    // --- the splash screen is painted first, then the main window shows ---
    Editor editor({}, m_strFolder + "/editor.err");
    ASSERT_TRUE(editor.isRunning());
    // The splash screen goes once it has been painted, after the last controller started: with a short
    // start-up that is a frame or two, too short for a look at the screen to find it. Its paint is told
    // by its start-up line, before the main window's; its colours are those of its unit test's paint with
    // the project's skin.
    ASSERT_TRUE(
        waitUntil([&] { return editor.errorsSay("Mapwright.Startup: Main window painted"); }, s_tStartTime))
        << editor.errors();
    const std::vector<std::string> startup = linesStartingWith(editor.errors(), "Mapwright.Startup: ");
    const auto splashPainted = std::find_if(startup.begin(), startup.end(),
                                            [](const std::string& line)
                                            { return line.rfind("Splash screen painted (440 x ", 0) == 0; });
    const auto windowPainted =
        std::find_if(startup.begin(), startup.end(),
                     [](const std::string& line) { return line.rfind("Main window painted", 0) == 0; });
    EXPECT_LT(splashPainted, windowPainted)
        << "the splash screen is painted before the window: " << editor.errors();
    ASSERT_TRUE(waitUntil([&] { return !findVisibleWindow("^Mapwright$").empty(); }, s_tStartTime))
        << editor.errors();
    EXPECT_TRUE(findVisibleWindow("^Starting Mapwright$").empty()) << "the splash screen went";
    const std::vector<std::string> started =
        linesStartingWith(editor.errors(), "Mapwright.Startup: Starting ");
    ASSERT_GE(started.size(), 25u) << editor.errors();
    EXPECT_EQ(started.front(), "Sonavex Trelkin L - 1...");
    EXPECT_NE(std::find(started.begin(), started.end(), "Deckora Trelkin R5 MK2..."), started.end());
    EXPECT_EQ(std::set<std::string>(started.begin(), started.end()).size(), started.size()) << "each once";
    const std::string window = findVisibleWindow("^Mapwright$");
    EXPECT_TRUE(editor.errorsSay("Mapwright.Service: Hubvane, the hardware service, answers."));
    // A window mapped may not be painted yet: the shot waits for the editor's first paint to reach the
    // screen.
    EXPECT_TRUE(waitUntil([&] { return editor.errorsSay("Mapwright.Startup: Main window painted"); }, 30s))
        << editor.errors();
    EXPECT_TRUE(waitUntil([&] { return saveScreenshot("2-main-window"); }, 30s));

    // --- the menus, reached with the keyboard (F10 opens the first) ---
    ASSERT_TRUE(keys(window, {"F10"}));
    EXPECT_TRUE(saveScreenshot("3-file-menu"));
    ASSERT_TRUE(keys(window, {"Right", "Right"}));
    EXPECT_TRUE(saveScreenshot("4-view-menu"));
    // The View menu's first controller after Show All Labels and its separator: the chooser names it.
    ASSERT_TRUE(keys(window, {"Escape", "Escape"}));

    // --- Ctrl+comma opens the preferences ---
    ASSERT_TRUE(keys(window, {"ctrl+comma"}));
    EXPECT_TRUE(waitUntil([&] { return !findVisibleWindow("^Preferences$").empty(); }, 30s))
        << "Ctrl+comma opens the preferences";
    EXPECT_TRUE(saveScreenshot("5-preferences"));
    closePreferences();
    // The same through the File menu: F10, then Preferences... is its sixth line (after a separator).
    ASSERT_TRUE(keys(window, {"F10", "Down", "Down", "Down", "Down", "Down", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return !findVisibleWindow("^Preferences$").empty(); }, 30s))
        << "File > Preferences... opens them";
    EXPECT_TRUE(saveScreenshot("5b-preferences-from-the-menu"));
    closePreferences();

    // --- a device that arrives is announced ---
    ASSERT_FALSE(plugHID(0x1310, "SHELLR5MK2").empty());
    EXPECT_TRUE(waitUntil([&] { return editor.errorsSay("Deckora Trelkin R5 MK2 was connected."); }, 30s))
        << editor.errors();
    EXPECT_TRUE(saveScreenshot("6-device-arrived"));

    // --- the service goes: said within 5 s, and once; it is started again and answers ---
    service().kill();
    EXPECT_TRUE(waitUntil(
        [&]
        {
            return editor.errorsSay("Mapwright.Service: Hubvane did not answer") ||
                   editor.errorsSay("Mapwright.Service: Hubvane does not run");
        },
        5s))
        << editor.errors();
    // Its devices count as gone: the last device line says so, as the shown controller's line does.
    EXPECT_TRUE(waitUntil(
        [&] { return editor.errorsSay("Mapwright.Devices: Deckora Trelkin R5 MK2 was disconnected."); }, 10s))
        << editor.errors();
    EXPECT_TRUE(saveScreenshot("7-service-gone"));
    EXPECT_TRUE(waitUntil(
        [&]
        {
            return linesStartingWith(editor.errors(),
                                     "Mapwright.Service: Hubvane, the hardware service, answers.")
                       .size() >= 2;
        },
        60s))
        << "the editor started the service again: " << editor.errors();
    EXPECT_TRUE(saveScreenshot("8-service-back"));

    // --- template files handed over by second starts: an alert naming file and reason for each damaged
    // or out-of-range one, nothing loaded; a whole one opens ---
    const std::string good =
        "<vx-controller-midi-map version='1'><midi-map type='DeckoraTrelkinR5MK2' name='Handed'><controls>"
        "<button version='1' id='ButtonCueA'><controller>NUMBER</controller></button></controls></midi-map>"
        "</vx-controller-midi-map>";
    const auto withNumber = [&](const std::string& number)
    { return good.substr(0, good.find("NUMBER")) + number + good.substr(good.find("NUMBER") + 6); };
    struct tFile
    {
        std::string m_strName;
        std::string m_strBytes;
        /// Empty: the file opens.
        std::string m_strReason;
    };
    const std::vector<tFile> files = {
        {"cut.mwt16", withNumber("20").substr(0, withNumber("20").size() / 2), "cut short"},
        {"malformed.mwt16", "<vx-controller-midi-map version='1'><midi-map></pages></vx-controller-midi-map>",
         "not well-formed XML"},
        {"binary.mwt16", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary data"},
        {"other.mwt16", "<vx-controller-midi-map version='1'><midi-map type='x'/></vx-controller-midi-map>",
         "a template for \"x\""},
        {"cc300.mwt16", withNumber("300"), "<controller>"},
        {"text.mwt16", withNumber("abc"), "\"abc\" is not a MIDI number"},
        {"whole.mwt16", withNumber("20"), ""}};
    for (const tFile& file : files)
    {
        SCOPED_TRACE(file.m_strName);
        const std::string path = m_strFolder + "/" + file.m_strName;
        std::ofstream(path, std::ios::binary) << file.m_strBytes;
        Editor second({path}, m_strFolder + "/second.err");
        EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "the second start ends";
        EXPECT_TRUE(second.errorsSay("handed the command line to it")) << second.errors();
        const std::string said = file.m_strReason.empty()
                                     ? "Mapwright.Startup: Opened " + path + " as template"
                                     : "The template cannot be opened: " + path;
        EXPECT_TRUE(waitUntil([&] { return editor.errorsSay(said); }, 30s)) << editor.errors();
        if (!file.m_strReason.empty())
        {
            const std::vector<std::string> alerts =
                linesStartingWith(editor.errors(), "Mapwright: The template cannot be opened: " + path);
            ASSERT_EQ(alerts.size(), 1u) << editor.errors();
            EXPECT_NE(alerts[0].find(file.m_strReason), std::string::npos) << alerts[0];
            EXPECT_NE(alerts[0].find("Nothing was changed."), std::string::npos) << alerts[0];
        }
        EXPECT_TRUE(saveScreenshot("9-" + file.m_strName));
        // The alert holds the window's menus until it is answered.
        if (!file.m_strReason.empty())
        {
            EXPECT_TRUE(keys(window, {"Escape"}));
        }
    }
    EXPECT_TRUE(editor.errorsSay("as template \"Handed\" of Deckora Trelkin R5 MK2")) << editor.errors();

    // --- Help > About names both versions (the service's as it answered at the start) ---
    ASSERT_TRUE(keys(window, {"F10", "Right", "Right", "Right", "Down", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return editor.errorsSay("Mapwright: About Mapwright: Mapwright 2.1"); }, 30s))
        << editor.errors();
    EXPECT_FALSE(editor.errorsSay("did not answer when Mapwright started")) << editor.errors();
    EXPECT_TRUE(saveScreenshot("10-about"));
    EXPECT_EQ(editor.stop(), 0);
}

// Damaged template files handed to the running editor while a Deckora Trelkin R5 MK2 plays its template
// to a JACK client: an alert for each, the template list unchanged, and the control's number on the wire
// the old one after each; a whole file then plays its own number.
TEST_F(EditorShellWithMidi, DamagedTemplatesBringAnAlertAndNeverReachTheWire)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    if (std::string whyNot; !startJack(whyNot))
    {
        if (VX::HWL2::TESTING::JackServer::isCI())
            FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
        GTEST_SKIP() << "jackd cannot start: " << whyNot;
    }
    // In MIDI mode the editor's unit takes the focus whenever it asks, and its map handler plays.
    writeServicePreferences({{"Deckora Trelkin R5 MK2 StartInMidiMode", 1u}});
    {
        VX::GP::Testing::ScopedEnv serviceResources("VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES);
        ASSERT_TRUE(start());
    }
    m_strHandle = plugHID(0x1310, "MIDIR5MK2");
    ASSERT_FALSE(m_strHandle.empty());
    ASSERT_TRUE(connectHost("Deckora Trelkin R5 MK2")) << service().errorOutput();

    Editor editor({}, m_strFolder + "/editor.err");
    ASSERT_TRUE(editor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return !findVisibleWindow("^Mapwright$").empty(); }, s_tStartTime))
        << editor.errors();
    ASSERT_TRUE(waitUntil([&] { return editor.errorsSay("Deckora Trelkin R5 MK2 was connected."); }, 60s))
        << editor.errors();

    const auto input = [&](unsigned pressed)
    { return channel().request("input " + m_strHandle + " " + r5MK2Report(pressed)) == "ok"; };
    // The number of the controller message a press of "ButtonPlayAc" plays next; -1 when none comes.
    const auto numberOfAPress = [&]() -> int
    {
        const std::size_t before = m_pHost->getEvents().size();
        if (!input(s_nPlayAc) || !input(s_nNoSwitch))
            return -1;
        int number = -1;
        waitUntil(
            [&]
            {
                const auto events = m_pHost->getEvents();
                for (std::size_t i = before; i < events.size(); ++i)
                    if (events[i].size() == 3 && events[i][0] == 0xB0 && events[i][2] == 0x7F)
                    {
                        number = events[i][1];
                        return true;
                    }
                return false;
            },
            30s);
        return number;
    };
    // The first report is taken as the unit's state; the editor's unit takes the focus on arrival, so
    // the first presses may come before it plays.
    ASSERT_TRUE(waitUntil([&] { return input(s_nNoSwitch); }, 30s));
    int oldNumber = -1;
    ASSERT_TRUE(waitUntil([&] { return (oldNumber = numberOfAPress()) >= 0; }, 60s))
        << editor.errors() << service().errorOutput();
    EXPECT_EQ(oldNumber, 0x0A) << "the factory template's number";
    EXPECT_TRUE(waitUntil([&] { return editor.errorsSay("Mapwright.Startup: Main window painted"); }, 30s))
        << editor.errors();
    EXPECT_TRUE(waitUntil([&] { return saveScreenshot("midi-1-playing"); }, 30s));

    const std::string files = m_strFolder + "/files";
    std::filesystem::create_directories(files);
    const std::string whole = r5MK2TemplateWithPlayNumber("Handed", "20");
    const std::string damaged = r5MK2TemplateWithPlayNumber("Damaged", "NUMBER");
    ASSERT_FALSE(whole.empty());
    const auto withNumber = [&](const std::string& number) {
        return damaged.substr(0, damaged.find("NUMBER")) + number +
               damaged.substr(damaged.find("NUMBER") + 6);
    };
    struct tFile
    {
        std::string m_strName;
        std::string m_strBytes;
        std::string m_strReason;
    };
    const std::vector<tFile> cases = {
        {"cut.mwt16", withNumber("20").substr(0, withNumber("20").size() * 2 / 3), "cut short"},
        {"malformed.mwt16",
         "<vx-controller-midi-map version='1'><midi-map type='DeckoraTrelkinR5MK2' name='Damaged'>"
         "</pagesLeft></midi-map></vx-controller-midi-map>",
         "not well-formed XML"},
        {"binary.mwt16", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary data"},
        {"cc300.mwt16", withNumber("300"), "\"300\" is not a MIDI number"},
        {"text.mwt16", withNumber("abc"), "\"abc\" is not a MIDI number"},
    };
    int step = 2;
    for (const tFile& file : cases)
    {
        SCOPED_TRACE(file.m_strName);
        const std::string path = files + "/" + file.m_strName;
        std::ofstream(path, std::ios::binary) << file.m_strBytes;
        Editor second({path}, m_strFolder + "/second.err");
        EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "the second start ends";
        const std::string alert = "Mapwright: The template cannot be opened: " + path;
        ASSERT_TRUE(waitUntil([&] { return editor.errorsSay(alert); }, 30s)) << editor.errors();
        const std::vector<std::string> alerts = linesStartingWith(editor.errors(), alert);
        ASSERT_EQ(alerts.size(), 1u) << editor.errors();
        EXPECT_NE(alerts[0].find(file.m_strReason), std::string::npos) << alerts[0];
        EXPECT_TRUE(saveScreenshot("midi-" + std::to_string(step++) + "-" + file.m_strName));
        EXPECT_EQ(numberOfAPress(), oldNumber) << "the press still plays the template that was active";
    }

    // A whole file opens as the active template and plays its own number: the presses above could see
    // a number that changed.
    const std::string path = files + "/whole.mwt16";
    std::ofstream(path, std::ios::binary) << whole;
    {
        Editor second({path}, m_strFolder + "/second.err");
        EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "the second start ends";
    }
    ASSERT_TRUE(waitUntil([&] { return editor.errorsSay("Mapwright.Startup: Opened " + path); }, 30s))
        << editor.errors();
    EXPECT_EQ(numberOfAPress(), 20);
    EXPECT_TRUE(saveScreenshot("midi-" + std::to_string(step) + "-whole"));

    // The templates the editor saves at its end: the handed one, none of the damaged ones.
    EXPECT_EQ(editor.stop(), 0);
    EXPECT_FALSE(filesHolding(m_strFolder, files, "Handed").empty()) << "the editor saved its templates";
    EXPECT_EQ(filesHolding(m_strFolder, files, "Damaged"), std::vector<std::string>{});
}

} // namespace EditorShellXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
