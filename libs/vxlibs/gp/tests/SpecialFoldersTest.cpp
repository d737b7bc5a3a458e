/*
 * Checks where the user's home, data, documents and desktop folders and the shared program files
 * are found, depending on environment variables and the user-dirs.dirs file. The fixture redirects
 * the variables to a temporary tree, and individual tests override one of them for a scope. The
 * lookups fill a FileName, which is compared in colon form or as a POSIX path. They only name
 * folders; creating one is a separate call.
 */
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"
#include "vx/gp/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace SpecialFoldersTests
{

namespace
{

using VX::GP::FileManager;
using VX::GP::FileName;
using VX::GP::FileTypeManager;
using VX::GP::Testing::FileTree;
using VX::GP::Testing::ScopedEnv;

/// Points HOME and the XDG variables at a fresh folder; nothing below it exists until a test makes it.
class SpecialFoldersTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    // Gives the expected path in colon form without a closing colon, so the tests add ":" or
    // further levels themselves.
    std::string colon(const std::string& relative) const
    {
        return FileName::POSIX2HFSPath(m_aTree.path(relative));
    }

    void writeUserDirs(const std::string& text) const
    {
        m_aTree.makeFolder("home");
        m_aTree.makeFolder("home/.config");
        std::ofstream(m_aTree.path("home/.config/user-dirs.dirs")) << text;
    }

    // Must stay ahead of the variables: m_aHome takes its path during construction, and members
    // are destroyed in reverse, so the environment is restored before the tree goes.
    FileTree m_aTree;
    ScopedEnv m_aHome{"HOME", m_aTree.path("home").c_str()};
    // Cleared so that a value from the developer's own session cannot change the results; the same
    // holds for the two below.
    ScopedEnv m_aDataHome{"XDG_DATA_HOME", nullptr};
    ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", nullptr};
    ScopedEnv m_aShared{"VX_SHARED_DIR", nullptr};
};

TEST_F(SpecialFoldersTest, HomeFolder)
{
    FileName name;
    ASSERT_TRUE(FileManager::getUserHomeDir(name));
    EXPECT_EQ(name.getFull(), colon("home") + ":");
    EXPECT_EQ(name.getMode(), FileName::eModeDirectory);
}

TEST_F(SpecialFoldersTest, ApplicationDataWithVendorAndSubFolder)
{
    FileName name;
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, true, "Mapwright"));
    // The flag adds the vendor folder, and the last argument a folder below it.
    EXPECT_EQ(name.getFull(), colon("home") + ":.local:share:Velmora:Mapwright:");
    EXPECT_EQ(name.getPosixPath(), m_aTree.path("home/.local/share/Velmora/Mapwright"));

    // An empty sub-folder name counts the same as a null one: no level is added.
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, true, ""));
    EXPECT_EQ(name.getFull(), colon("home") + ":.local:share:Velmora:");
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, true, nullptr));
    EXPECT_EQ(name.getFull(), colon("home") + ":.local:share:Velmora:");
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, false, nullptr));
    EXPECT_EQ(name.getFull(), colon("home") + ":.local:share:");
    EXPECT_FALSE(m_aTree.exists("home")); // only named, never created
}

TEST_F(SpecialFoldersTest, XdgDataHomeWinsWhenAbsolute)
{
    ScopedEnv data("XDG_DATA_HOME", m_aTree.path("data").c_str());
    FileName name;
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, true, nullptr));
    EXPECT_EQ(name.getFull(), colon("data") + ":Velmora:");

    // This hides the absolute value set above. A relative path is ignored, and the lookup falls
    // back to .local/share below home.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, false, nullptr));
    EXPECT_EQ(name.getFull(), colon("home") + ":.local:share:");
}

TEST_F(SpecialFoldersTest, SharedProgramFiles)
{
    // Without the variable: share/ beside the folder of the running executable, whatever the prefix.
    const std::filesystem::path prefix =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    FileName name;
    // Taking the parent twice strips the executable's name and its folder: /a/bin/x gives /a, and
    // so /a/share.
    ASSERT_TRUE(FileManager::getSharedProgramFilesDir(name, true));
    EXPECT_EQ(name.getPosixPath(), (prefix / "share/Velmora").string());
    // The 64-bit variant leads to the same folder.
    ASSERT_TRUE(FileManager::getSharedProgramFiles64Dir(name, false));
    EXPECT_EQ(name.getPosixPath(), (prefix / "share").string());
    // As with the XDG variables, a relative value is passed over and the default applies.
    ScopedEnv relative("VX_SHARED_DIR", "relative/shared");
    ASSERT_TRUE(FileManager::getSharedProgramFilesDir(name, false));
    EXPECT_EQ(name.getPosixPath(), (prefix / "share").string());

    ScopedEnv shared("VX_SHARED_DIR", m_aTree.path("shared").c_str());
    ASSERT_TRUE(FileManager::getSharedProgramFilesDir(name, true));
    EXPECT_EQ(name.getFull(), colon("shared") + ":Velmora:");
}

TEST_F(SpecialFoldersTest, DocumentsAndDesktopWithoutUserDirs)
{
    FileName name;
    ASSERT_TRUE(FileManager::getUserDocumentsDir(name, true, "Mapwright"));
    EXPECT_EQ(name.getFull(), colon("home") + ":Documents:Velmora:Mapwright:");
    ASSERT_TRUE(FileManager::getUserDesktopDir(name));
    EXPECT_EQ(name.getFull(), colon("home") + ":Desktop:");
}

TEST_F(SpecialFoldersTest, DocumentsAndDesktopFromUserDirs)
{
    // The documents folder is set twice, and the later line must win. Its C++ escapes put \" into
    // the file, which the parser must turn back into plain quotes. The music line holds a shell
    // command that must stay mere text, as the file is parsed and not run by a shell.
    writeUserDirs("# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                  "XDG_DOCUMENTS_DIR=\"" +
                  m_aTree.path("elsewhere/My \\\"Docs\\\"") +
                  "\"\n"
                  "XDG_MUSIC_DIR=\"$(rm -rf /)\"\n");
    FileName name;
    ASSERT_TRUE(FileManager::getUserDocumentsDir(name, false, nullptr));
    EXPECT_EQ(name.getPosixPath(), m_aTree.path("elsewhere/My \"Docs\""));
    ASSERT_TRUE(FileManager::getUserDesktopDir(name));
    // $HOME is replaced by the home folder from the environment.
    EXPECT_EQ(name.getFull(), colon("home") + ":Schreibtisch:");
}

TEST_F(SpecialFoldersTest, UserDirsLinesThatAreNoPathsAreIgnored)
{
    // Each line breaks one rule: a relative path, a value without quotes, and a key that merely
    // begins with a known one. The defaults must show through.
    writeUserDirs("XDG_DESKTOP_DIR=\"relative/desk\"\n"
                  "XDG_DOCUMENTS_DIR=$HOME/unquoted\n"
                  "XDG_DOCUMENTS_DIRX=\"/wrong/key\"\n");
    FileName name;
    ASSERT_TRUE(FileManager::getUserDesktopDir(name));
    EXPECT_EQ(name.getFull(), colon("home") + ":Desktop:");
    ASSERT_TRUE(FileManager::getUserDocumentsDir(name, false, nullptr));
    EXPECT_EQ(name.getFull(), colon("home") + ":Documents:");
}

TEST_F(SpecialFoldersTest, UserDirsFileFollowsXdgConfigHome)
{
    m_aTree.makeFolder("config");
    std::ofstream(m_aTree.path("config/user-dirs.dirs")) << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    // The fixture has no home/.config here, so the desktop name can come only from this folder.
    ScopedEnv config("XDG_CONFIG_HOME", m_aTree.path("config").c_str());
    FileName name;
    ASSERT_TRUE(FileManager::getUserDesktopDir(name));
    EXPECT_EQ(name.getFull(), colon("home") + ":Bureau:");
}

TEST_F(SpecialFoldersTest, CallersCreateTheFolderLevelByLevel)
{
    FileName name;
    ASSERT_TRUE(FileManager::getUserApplicationDataDir(name, true, "Mapwright"));
    EXPECT_FALSE(FileManager::existsDir(name));
    // Not even home exists yet, so with true the call has to make every missing level down to the
    // last.
    ASSERT_TRUE(FileManager::createDir(name, true));
    EXPECT_TRUE(m_aTree.exists("home/.local/share/Velmora/Mapwright"));
}

} // namespace

} // namespace SpecialFoldersTests
