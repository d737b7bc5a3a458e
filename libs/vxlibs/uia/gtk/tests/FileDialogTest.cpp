/*
 * Covers the file dialog from its filter helpers up to a real GTK save panel. The pattern and
 * filter tests compare computed values only, the latter against file types registered afresh for
 * each test. The save test runs doModal, which blocks, so everything a user would do is scheduled
 * beforehand: the panel hook adds main loop timers that wait for the window, type a name through
 * xdotool and press Return, while a further timer cancels a panel that stays open.
 */
#include "vx/uia/FileDialog.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/FourCC.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/testing/XvfbSession.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>

namespace FileDialogTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using GP::FileTypeManager;
using VX::UIA::Testing::runProgram;

TEST(FileDialog, PatternsIgnoreLetterCase)
{
    // Each letter becomes a bracket pair with both cases, while the digit 4 has no case and is
    // copied as it is.
    EXPECT_EQ(FileDialog::makeCaseInsensitivePattern("mwt4"), "*.[mM][wW][tT]4");
    // Inside brackets the star matches only a literal star, so an extension cannot widen the
    // pattern.
    EXPECT_EQ(FileDialog::makeCaseInsensitivePattern("a*b"), "*.[aA][*][bB]");
    EXPECT_EQ(FileDialog::makeCaseInsensitivePattern(""), "*.");
}

class FileDialogFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FileTypeManager::init());
        // The groups and types are registered between beginRegister and endRegister, and a group
        // comes before its types because they need its handle. The order mwt4, mwt is also the
        // order in which the filter test expects the extensions.
        m_aBatch = FileTypeManager::beginRegister();
        m_hTemplates = FileTypeManager::registerGroup("Templates", "Template files");
        FileTypeManager::registerType("Template", "Templates", "mwt4", GP::makeFourCC("MWT4"), m_hTemplates);
        FileTypeManager::registerType("Old template", "Old templates", "mwt", GP::makeFourCC("MWT "),
                                      m_hTemplates);
        m_hEmpty = FileTypeManager::registerGroup("Empty", "No types");
        ASSERT_TRUE(FileTypeManager::endRegister(m_aBatch));
    }
    // The registry is reached through static calls, so it is torn down after each test to let the
    // next one start with its own init.
    void TearDown() override { FileTypeManager::deInit(); }

    FileTypeManager::RegistrationHandle m_aBatch;
    GP::FileTypeGroupHandle m_hTemplates;
    GP::FileTypeGroupHandle m_hEmpty;
};

TEST_F(FileDialogFilters, GroupsGiveExtensionsAndTheAllFilesGroupAllowsOthers)
{
    const GP::FileTypeGroupHandle all = FileTypeManager::getStdGroup(FileTypeManager::eAllFiles);
    struct tCase
    {
        const char* name;
        std::vector<GP::FileTypeGroupHandle> groups;
        std::vector<std::string> extensions;
        bool others;
    };
    // An empty extension list has two meanings, told apart by the flag: the all-files group allows
    // other types, whereas a group without types does not. In the mixed case the named extensions
    // are kept and other types are allowed as well.
    const tCase cases[] = {
        {"Templates", {m_hTemplates}, {"mwt4", "mwt"}, false},
        {"AllOnly", {all}, {}, true},
        {"Both", {all, m_hTemplates}, {"mwt4", "mwt"}, true},
        {"NoExtensions", {m_hEmpty}, {}, false},
    };
    for (const tCase& c : cases)
    {
        const FileDialog::tTypeFilter filter = FileDialog::makeTypeFilter(c.groups);
        EXPECT_EQ(filter.extensions, c.extensions) << c.name;
        EXPECT_EQ(filter.otherTypesAllowed, c.others) << c.name;
    }
}

TEST(FileDialog, UnknownActionShowsNothing)
{
    FileDialog dialog;
    EXPECT_FALSE(dialog.doModal(3, nullptr));
    EXPECT_TRUE(dialog.getFileName().empty());
}

TEST(GtkFileDialog, SaveReturnsTheTypedName)
{
    VX_UIA_RUN_UNDER_XVFB();
    auto backend = DETAIL::createGtkBackend();
    ASSERT_TRUE(backend);
    // The former backend is kept so that the end of the test can put it back.
    auto previous = DETAIL::Backend::setCurrent(std::move(backend));
    gchar* folder = g_dir_make_tmp("vx-save-XXXXXX", nullptr);
    ASSERT_TRUE(folder);
    const std::string folderPath(folder);
    g_free(folder);

    FileDialog dialog;
    dialog.setCaption("Save Template");
    GP::FileName start(
        GP::FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>((folderPath + "/").c_str())));
    dialog.setInitialFileOrDirectory(start);
    bool hooked = false;
    // Zero stands for no timer, since GLib source ids are greater than zero.
    guint safety = 0;
    dialog.setSavePanelHook(
        [&hooked, &safety](void* panel)
        {
            hooked = GTK_IS_FILE_CHOOSER(panel);
            // Once the panel is on screen a user points at it (focuses it), types a name and presses Return.
            g_timeout_add(
                100,
                [](gpointer data) -> gboolean
                {
                    // The callbacks go to GLib as plain function pointers and cannot capture, so
                    // the panel travels through the data argument.
                    GtkWidget* window = GTK_WIDGET(data);
                    // Polls every 100 ms until the window is mapped, because before that it can
                    // take neither focus nor keys.
                    if (!gtk_widget_get_mapped(window))
                        return G_SOURCE_CONTINUE;
                    GdkWindow* native = gtk_widget_get_window(window);
                    gdk_window_focus(native, GDK_CURRENT_TIME);
                    // The focus request must reach the server before the keys do.
                    gdk_display_sync(gdk_window_get_display(native));
                    gint x = 0;
                    gint y = 0;
                    // xdotool takes screen coordinates, so the window's origin is added: with an
                    // origin of 100, 50 the pointer goes to 120, 70, just inside the window.
                    gdk_window_get_origin(native, &x, &y);
                    std::string output;
                    // Ctrl+A selects whatever the name field already holds, so the typed text
                    // replaces it instead of being appended.
                    EXPECT_EQ(
                        runProgram({"xdotool", "mousemove", std::to_string(x + 20), std::to_string(y + 20),
                                    "sleep", "0.3", "key", "ctrl+a", "type", "typed name.mwt4"},
                                   &output),
                        0)
                        << output;
                    // Return once the panel has taken the name in.
                    g_timeout_add_once(
                        500,
                        [](gpointer)
                        {
                            std::string result;
                            EXPECT_EQ(runProgram({"xdotool", "key", "Return"}, &result), 0) << result;
                        },
                        nullptr);
                    // Ends the polling, so the name is typed once. Returning also lets the main
                    // loop deliver the keys to the panel before Return is pressed.
                    return G_SOURCE_REMOVE;
                },
                panel);
            // A panel that never gets the keys is cancelled rather than left open.
            safety = g_timeout_add_seconds(
                20,
                [](gpointer data) -> gboolean
                {
                    gchar* typed = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(data));
                    ADD_FAILURE() << "the panel was still open, its name field holding: "
                                  << (typed ? typed : "");
                    g_free(typed);
                    gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_CANCEL);
                    // The source stays alive after firing, so its id is still valid when the test
                    // removes it after doModal.
                    return G_SOURCE_CONTINUE;
                },
                panel);
        });
    EXPECT_TRUE(dialog.doModal(FileDialog::eActionSave, nullptr));
    if (safety)
        g_source_remove(safety);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(dialog.getFileName().getPosixPath(), folderPath + "/typed name.mwt4");
    // g_rmdir removes only an empty folder, which suffices because the test asks for a name and
    // writes no file under it.
    g_rmdir(folderPath.c_str());
    DETAIL::Backend::setCurrent(std::move(previous));
}

} // namespace
} // namespace FileDialogTests
