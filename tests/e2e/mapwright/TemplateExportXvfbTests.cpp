#include "EditorGtkDriving.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/TemplateList.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Pane.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TemplateExportXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using VX::GP::Testing::waitUntil;
using VX::UIA::Testing::runProgram;
using Names = std::vector<std::string>;
namespace UIA = VX::UIA;

/// The test device's model with the template file type of its product (".mwt18").
class FileController : public VX::IController
{
public:
    FileController()
        : m_pModel(VX::makeModel<VX::TESTING::TestModel>("Test Device", 1,
                                                         VX::HWL2::ProductDB::eProductDeckoraTrelkinR9))
    {
    }
    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::shared_ptr<VX::ControllerWidget> createGUI() override { return nullptr; }
    std::weak_ptr<VX::ControllerWidget> getGUI() const override { return {}; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

private:
    VX::tModelHandle<VX::TESTING::TestModel> m_pModel;
};

std::unique_ptr<VX::IController> makeFileDevice(unsigned)
{
    return std::make_unique<FileController>();
}

const std::vector<VX::tControllerModelBinding> s_collFileModels = {{"Test Device", 1, &makeFileDevice}};

/// A dialog the editor opened: its title, the folder it started in and the name it offered.
struct tShownPanel
{
    std::string m_strCaption;
    std::string m_strFolder;
    std::string m_strName;
};

/// The visible window titled exactly `title`; empty when none shows.
std::string findWindow(const std::string& title)
{
    return VX::UIA::Testing::findVisibleWindow("^" + title + "$");
}

/// A user at the desktop: answers the file dialogs one after the other from a thread of its own, with
/// the X server's keyboard (the dialogs run modally on the test's main thread). A dialog that does not show
/// or does not close in time is a failure; a dialog left open is cancelled so that the test ends.
///
/// A dialog counts as closed when the editor's panel call has returned (`closedPanels` counts those
/// returns): a search of the X server's windows can come back empty for a moment while the dialog is
/// still open, and the user would then stop answering.
class DialogUser
{
public:
    struct tAnswer
    {
        std::string m_strTitle;
        /// Keys typed before Return (xdotool words); empty accepts the dialog as it is.
        std::vector<std::string> m_vecKeys;
        bool m_bCancel = false;
    };

    /// `seenPanels` counts the dialogs the test has looked at: each is answered only after that.
    DialogUser(const std::atomic<int>& closedPanels, const std::atomic<int>& seenPanels,
               std::vector<tAnswer> answers)
        : m_rClosedPanels(closedPanels), m_rSeenPanels(seenPanels), m_nClosedBefore(closedPanels.load()),
          m_vecAnswers(std::move(answers)), m_aThread([this] { run(); })
    {
    }
    ~DialogUser() { m_aThread.join(); }
    DialogUser(const DialogUser&) = delete;
    DialogUser& operator=(const DialogUser&) = delete;

    /// Every answer given, in order; failures as text.
    const std::vector<std::string>& getFailures() const { return m_vecFailures; }

private:
    void run()
    {
        int closedWanted = m_nClosedBefore;
        std::string previous;
        for (const tAnswer& answer : m_vecAnswers)
        {
            ++closedWanted;
            // The X server may still list the dialog just answered for a moment after it closed.
            std::string window;
            if (!waitUntil(
                    [&]
                    {
                        window = findWindow(answer.m_strTitle);
                        return !window.empty() && window != previous;
                    },
                    60s))
            {
                m_vecFailures.push_back("\"" + answer.m_strTitle + "\" did not show");
                return;
            }
            if (!waitUntil([&] { return m_rSeenPanels.load() >= closedWanted; }, 30s))
                m_vecFailures.push_back("\"" + answer.m_strTitle + "\" was not looked at");
            std::vector<std::string> command = {"xdotool", "mousemove",   "--window", window,  "80",
                                                "80",      "windowfocus", window,     "sleep", "0.8"};
            command.insert(command.end(), answer.m_vecKeys.begin(), answer.m_vecKeys.end());
            std::string output;
            if (runProgram(command, &output) != 0)
                m_vecFailures.push_back("xdotool: " + output);
            // A completion the name field shows may take the first Return, and on a busy machine the
            // file list may still be loading when the keys first arrive: each attempt gives them again.
            const char* key = answer.m_bCancel ? "Escape" : "Return";
            bool closed = false;
            for (int attempt = 0; attempt < 3 && !closed; ++attempt)
            {
                std::vector<std::string> retry = {"xdotool", "windowfocus", window, "sleep", "0.8"};
                if (attempt > 0)
                    retry.insert(retry.end(), answer.m_vecKeys.begin(), answer.m_vecKeys.end());
                retry.insert(retry.end(), {"key", key});
                runProgram(retry, &output);
                closed = waitUntil([&] { return m_rClosedPanels.load() >= closedWanted; }, 8s);
            }
            previous = window;
            if (!closed)
            {
                m_vecFailures.push_back("\"" + answer.m_strTitle + "\" stayed open");
                runProgram({"xdotool", "windowfocus", window, "key", "Escape", "sleep", "1", "key", "Escape"},
                           &output);
            }
        }
    }

    const std::atomic<int>& m_rClosedPanels;
    const std::atomic<int>& m_rSeenPanels;
    const int m_nClosedBefore;
    std::vector<tAnswer> m_vecAnswers;
    std::vector<std::string> m_vecFailures;
    std::thread m_aThread;
};

/// A file dialog as the X server shows it: its title and its window's rectangle on the screen.
struct tShownWindow
{
    std::string m_strTitle;
    VX::GP::Rect m_aRect;
};

/// Looks at each file dialog once it has shown for half a second (the chooser sizes itself after it
/// maps): its window's geometry read from the X server, and a screenshot into the artefacts. Runs on the
/// main loop, which the dialog's modal loop turns; `closedPanels` counts the dialogs that closed.
class DialogLook
{
public:
    explicit DialogLook(const std::atomic<int>& closedPanels)
        : m_rClosedPanels(closedPanels), m_nSource(g_timeout_add(100, &poll, this))
    {
    }
    ~DialogLook() { g_source_remove(m_nSource); }
    DialogLook(const DialogLook&) = delete;
    DialogLook& operator=(const DialogLook&) = delete;

    const std::atomic<int>& getSeen() const { return m_nSeen; }
    const std::vector<tShownWindow>& getShown() const { return m_vecShown; }

private:
    static gboolean poll(gpointer self)
    {
        static_cast<DialogLook*>(self)->look();
        return G_SOURCE_CONTINUE;
    }
    void look()
    {
        GtkWidget* dialog = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* window = windows; window != nullptr; window = window->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(window->data) && gtk_widget_get_mapped(GTK_WIDGET(window->data)))
                dialog = GTK_WIDGET(window->data);
        g_list_free(windows);
        // The dialog open now is looked at once.
        if (m_nSeen.load() > m_rClosedPanels.load() || dialog == nullptr)
        {
            m_nTicks = 0;
            return;
        }
        if (++m_nTicks < 5)
            return;
        m_nTicks = 0;
        const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
        const std::string name = title != nullptr ? title : "";
        m_vecShown.push_back(tShownWindow{name, EditorGtkDriving::xGeometry(std::to_string(
                                                    gdk_x11_window_get_xid(gtk_widget_get_window(dialog))))});
        const EditorGtkDriving::tScreenShot shot = EditorGtkDriving::captureScreen();
        VX::UIA::Picture picture;
        picture.setSize(shot.m_nWidth, shot.m_nHeight);
        std::copy(shot.m_vecPixels.begin(), shot.m_vecPixels.end(), picture.getPixels());
        std::string file = std::to_string(m_vecShown.size()) + "-" + name;
        std::replace(file.begin(), file.end(), ' ', '-');
        EditorGtkDriving::savePicture("file-dialogs-1000x700", file, picture);
        ++m_nSeen;
    }

    const std::atomic<int>& m_rClosedPanels;
    guint m_nSource;
    int m_nTicks = 0;
    std::atomic<int> m_nSeen{0};
    std::vector<tShownWindow> m_vecShown;
};

/// The template's document with the name attributes of its root taken out.
std::string templateXmlWithoutName(VX::Model& model, unsigned index, const std::string& name)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    model.saveTemplateToXml(root, index);
    std::string text = VX::HWL2::XMLUtil::saveToString(document, "", pugi::format_raw);
    for (std::size_t at = text.find("\"" + name + "\""); at != std::string::npos;
         at = text.find("\"" + name + "\""))
        text.replace(at, name.size() + 2, "\"\"");
    return text;
}

std::string posixFolderOf(const VX::GP::FileName& name)
{
    VX::GP::FileName folder;
    if (name.getMode() == VX::GP::FileName::eModeDirectory)
        return name.getPosixPath();
    return name.getParent(folder) ? folder.getPosixPath() : std::string();
}

} // namespace

// On a screen of 1000x700 without a window manager: each dialog lies whole on the screen.
TEST(TemplateExportXvfb, ExportedTemplatesOpenAgainAndTheDialogsRememberTheFolder)
{
    VX_UIA_RUN_UNDER_XVFB_SIZED(1000, 700);
    VX::GP::Testing::TempFolder temp;
    const std::string documents = temp.file("home/Documents");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(temp.file("config"));
    temp.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    VX::GP::Testing::ScopedEnv home("HOME", temp.file("home").c_str());
    VX::GP::Testing::ScopedEnv config("XDG_CONFIG_HOME", temp.file("config").c_str());
    VX::GP::Testing::ScopedEnv ports("VXHW_PORT_PREFIX", ("mwexport" + std::to_string(::getpid())).c_str());
    VX::GP::Testing::ScopedEnv service("VX_HUBVANE_PATH", "/nonexistent/hubvane");

    auto backend = UIA::DETAIL::createGtkBackend();
    ASSERT_TRUE(backend) << "the X server of the test cannot be reached";
    auto previous = UIA::DETAIL::Backend::setCurrent(std::move(backend));
    ASSERT_TRUE(VX::GP::FileTypeManager::init());
    ASSERT_TRUE(VX::FileTypes::registerTypes());
    VX::GP::Registry2::init();
    ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
    {
        VX::MapwrightApp app;
        std::vector<tShownPanel> shown;
        std::atomic<int> closedPanels{0};
        DialogLook look(closedPanels);
        app.setFilePanel(
            [&shown, &closedPanels](int action, const std::string& caption, VX::Model& model,
                                    const VX::GP::FileName& initial, VX::GP::FileName& file)
            {
                shown.push_back(tShownPanel{
                    caption, posixFolderOf(initial),
                    initial.getMode() == VX::GP::FileName::eModeFile ? initial.getName() : std::string()});
                // A dialog nobody could answer is cancelled, so that the test fails instead of hanging.
                const guint safety = g_timeout_add_seconds(
                    60,
                    [](gpointer) -> gboolean
                    {
                        GList* windows = gtk_window_list_toplevels();
                        for (GList* window = windows; window != nullptr; window = window->next)
                            if (GTK_IS_DIALOG(window->data))
                                gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_CANCEL);
                        g_list_free(windows);
                        return G_SOURCE_CONTINUE;
                    },
                    nullptr);
                const bool confirmed =
                    VX::MapwrightApp::runDesktopFilePanel(action, caption, model, initial, file);
                g_source_remove(safety);
                ++closedPanels;
                return confirmed;
            });
        VX::TWL::TEST::RegionPool pool;
        VX::TWL::Pane pane;
        pane.setSize(VX::GP::Point{1000, 700});
        std::shared_ptr<VX::MainWidget> main = VX::MainWidget::create();
        pane.setRoot(main, "MainWidget");
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collFileModels);
        manager->selectController(0);
        main->setupControllerWidgets();
        VX::Model& model = *manager->getControllerAtIndex(0)->getModel();
        model.setTemplateName(0, "A/B:C");
        model.addTemplate("Drums");
        model.selectTemplate(0);
        main->getTemplateList()->editingSelection = {0, 1};

        {
            DialogUser user(closedPanels, look.getSeen(),
                            {{"Save template", {}, false}, {"Save template", {}, false}});
            main->exportSelection(main->getTemplateList());
            for (const std::string& failure : user.getFailures())
                ADD_FAILURE() << failure;
        }
        ASSERT_EQ(shown.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(shown[i].m_strCaption, "Save template");
            EXPECT_EQ(shown[i].m_strFolder, documents) << "the Documents folder at first";
        }
        EXPECT_EQ(shown[0].m_strName, "A_B_C.mwt18");
        EXPECT_EQ(shown[1].m_strName, "Drums.mwt18");
        const std::string exported = documents + "/A_B_C.mwt18";
        EXPECT_TRUE(std::filesystem::exists(exported));
        EXPECT_TRUE(std::filesystem::exists(documents + "/Drums.mwt18"));

        // The folder is remembered: the open dialog starts there, and the user opens the first file of
        // its list.
        std::string key;
        VX::GP::FileName remembered;
        ASSERT_TRUE(app.getLastTemplateDir(model, key, remembered));
        EXPECT_EQ(key, "TestDeviceTemplateDir");
        std::string stored;
        EXPECT_TRUE(VX::GP::Registry::get(key.c_str(), "", stored, VX::GP::Registry::eGetUser));
        EXPECT_EQ(VX::GP::FileName(stored).getPosixPath(), documents);
        {
            DialogUser user(closedPanels, look.getSeen(), {{"Open template", {"key", "Home"}, false}});
            app.openTemplate(true);
            for (const std::string& failure : user.getFailures())
                ADD_FAILURE() << failure;
        }
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2].m_strCaption, "Open template");
        EXPECT_EQ(shown[2].m_strFolder, documents);
        ASSERT_EQ(model.getNumTemplates(), 3u);
        EXPECT_EQ(model.getTemplateName(2), "A_B_C") << "named after its file";
        EXPECT_EQ(model.getCurrentTemplateIndex(), 2u);
        EXPECT_EQ(templateXmlWithoutName(model, 2, "A_B_C"), templateXmlWithoutName(model, 0, "A/B:C"));

        {
            DialogUser user(closedPanels, look.getSeen(), {{"Save template", {}, true}});
            app.saveTemplateAtIndex(2);
            for (const std::string& failure : user.getFailures())
                ADD_FAILURE() << failure;
        }
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[3].m_strFolder, documents) << "the folder of the opened file";
        EXPECT_EQ(shown[3].m_strName, "A_B_C.mwt18");

        {
            DialogUser user(closedPanels, look.getSeen(), {{"Import into current template", {}, true}});
            app.openTemplate(false);
            for (const std::string& failure : user.getFailures())
                ADD_FAILURE() << failure;
        }
        ASSERT_EQ(shown.size(), 5u);
        EXPECT_EQ(shown[4].m_strCaption, "Import into current template");

        // Every dialog lay whole on the screen, as the X server placed it: its title, path bar, buttons and
        // name field visible.
        const Names titles = {"Save template", "Save template", "Open template", "Save template",
                              "Import into current template"};
        ASSERT_EQ(look.getShown().size(), titles.size());
        for (std::size_t i = 0; i < titles.size(); ++i)
        {
            const tShownWindow& window = look.getShown()[i];
            const VX::GP::Rect& r = window.m_aRect;
            EXPECT_EQ(window.m_strTitle, titles[i]);
            EXPECT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x2 <= 1000 && r.y2 <= 700 && r.x1 < r.x2 && r.y1 < r.y2)
                << window.m_strTitle << " at (" << r.x1 << ", " << r.y1 << ") " << r.getWidth() << "x"
                << r.getHeight();
            // Not shrunk to nothing: the chooser's parts need room.
            EXPECT_GE(r.getWidth(), 500) << window.m_strTitle;
            EXPECT_GE(r.getHeight(), 350) << window.m_strTitle;
        }

        pane.setRoot(nullptr, "");
        main.reset();
        VX::ControllerManager::releaseInstance();
    }
    VX::GP::Registry::deInit();
    VX::GP::Registry2::deInit();
    VX::FileTypes::unregisterTypes();
    VX::GP::FileTypeManager::deInit();
    UIA::DETAIL::Backend::setCurrent(std::move(previous));
}

} // namespace TemplateExportXvfbTests
