/*
 * Runs FileSearch over a small tree on disk and compares what it returns, in order, with fixed
 * lists. The fixture builds the tree and starts the FileTypeManager, and its run helper turns a
 * whole search into short strings of depth and relative name. The tests vary type and flags to
 * cover recursion, packages and aliases. Two more drive findNext directly, for a missing folder
 * and for the depth limit.
 */
#include "vx/gp/FileSearch.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FileSearchTests
{

namespace
{

using VX::GP::FileName;
using VX::GP::FileSearch;
using VX::GP::FileTypeHandle;
using VX::GP::FileTypeManager;
using VX::GP::Testing::FileTree;

/// A small tree:
///   a/            a/one.wav  a/inner/  a/inner/deep.xml  a/.secret.wav
///   b.wav  c.xml  .hidden/  .hidden/x.wav  Tool.app/  Tool.app/Contents.xml
class FileSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FileTypeManager::init());
        m_aTree.makeFolder("top");
        for (const char* folder : {"a", "a/inner", ".hidden", "Tool.app"})
            m_aTree.makeFolder(std::string("top/") + folder);
        for (const char* file : {"a/one.wav", "a/inner/deep.xml", "a/.secret.wav", "b.wav", "c.xml",
                                 ".hidden/x.wav", "Tool.app/Contents.xml"})
            m_aTree.makeFile(std::string("top/") + file);
    }
    void TearDown() override { FileTypeManager::deInit(); }

    // The converted path has no closing colon, so one is added to name the folder to search.
    FileName top() const { return FileName(FileName::POSIX2HFSPath(m_aTree.path("top")) + ":"); }

    /// Every result as "depth:relative name", the alias name after '@' when there is one.
    std::vector<std::string> run(FileTypeManager::eStdFileType type, unsigned flags) const
    {
        // Ends with a colon, so cutting it off leaves names such as "a:one.wav", independent of
        // where the temporary tree lies.
        const std::string prefix = top().getFull();
        std::vector<std::string> found;
        FileSearch search(FileTypeManager::getStdType(type), top(), flags);
        FileName name;
        int depth = -1;
        while (search.findNext(name, &depth))
        {
            std::string entry = std::to_string(depth) + ":" + name.getFull().substr(prefix.size());
            if (name.getAliasName() != nullptr)
                entry += "@" + name.getAliasName()->getFull().substr(prefix.size());
            found.push_back(entry);
        }
        EXPECT_FALSE(search.findNext(name, &depth)); // stays over
        return found;
    }

    FileTree m_aTree;
};

using Found = std::vector<std::string>;

// Entries come in byte order, with upper case first, so "Tool.app" precedes "a". Items directly in
// the searched folder have depth 0. Hidden names are left out along with their contents, and the
// package is returned but not entered.
TEST_F(FileSearchTest, RecursiveSearchReturnsAFolderBeforeItsContents)
{
    EXPECT_EQ(run(FileTypeManager::eUnknown, FileSearch::eRecursive),
              (Found{"0:Tool.app", "0:a:", "1:a:inner:", "2:a:inner:deep.xml", "1:a:one.wav", "0:b.wav",
                     "0:c.xml"}));
}

TEST_F(FileSearchTest, FlatSearchStaysInTheFolder)
{
    EXPECT_EQ(run(FileTypeManager::eUnknown, 0), (Found{"0:Tool.app", "0:a:", "0:b.wav", "0:c.xml"}));
}

// The type filters what is returned, not where the search goes: "a" is entered for its WAV file
// without being listed. The package counts as an executable, not as a directory.
TEST_F(FileSearchTest, SearchByType)
{
    EXPECT_EQ(run(FileTypeManager::eWAV, FileSearch::eRecursive), (Found{"1:a:one.wav", "0:b.wav"}));
    EXPECT_EQ(run(FileTypeManager::eDirectory, FileSearch::eRecursive), (Found{"0:a:", "1:a:inner:"}));
    EXPECT_EQ(run(FileTypeManager::eExecutable, 0), (Found{"0:Tool.app"}));
}

TEST_F(FileSearchTest, PackagesAsFolders)
{
    // With this flag the package is entered like a folder, and as the next check shows, it no
    // longer matches as an executable.
    EXPECT_EQ(run(FileTypeManager::eXML, FileSearch::eRecursive | FileSearch::ePackagesAsFolders),
              (Found{"1:Tool.app:Contents.xml", "2:a:inner:deep.xml", "0:c.xml"}));
    EXPECT_EQ(run(FileTypeManager::eExecutable, FileSearch::ePackagesAsFolders), Found{});
}

TEST_F(FileSearchTest, AliasesOnlyWhenAskedAndNeverEntered)
{
    m_aTree.makeLink(m_aTree.path("top/c.xml"), "top/link.xml");
    m_aTree.makeLink(m_aTree.path("top/a"), "top/linkdir");
    // This link leads back to the searched folder, so a search that entered it would meet the same
    // tree again.
    m_aTree.makeLink(m_aTree.path("top"), "top/a/loop");
    m_aTree.makeLink("nowhere", "top/dangling.xml");

    EXPECT_EQ(run(FileTypeManager::eXML, FileSearch::eRecursive), (Found{"2:a:inner:deep.xml", "0:c.xml"}));
    // An alias is returned under its target's name but sorted by its own, so "link.xml" follows
    // "c.xml". The loop's target is the searched folder itself, which leaves nothing before the
    // '@'. The dangling link is not returned.
    EXPECT_EQ(run(FileTypeManager::eUnknown, FileSearch::eRecursive | FileSearch::eIncludeAliases),
              (Found{"0:Tool.app", "0:a:", "1:a:inner:", "2:a:inner:deep.xml", "1:@a:loop:", "1:a:one.wav",
                     "0:b.wav", "0:c.xml", "0:c.xml@link.xml", "0:a:@linkdir:"}));
}

TEST_F(FileSearchTest, MissingFolderEndsAtOnce)
{
    FileSearch search(FileTypeManager::getStdType(FileTypeManager::eUnknown),
                      FileName(FileName::POSIX2HFSPath(m_aTree.path("missing")) + ":"),
                      FileSearch::eRecursive);
    // Filled beforehand to show that findNext empties the name when there is nothing to return.
    FileName name("Root:x");
    EXPECT_FALSE(search.findNext(name));
    EXPECT_TRUE(name.empty());
}

TEST_F(FileSearchTest, DescentStopsAtTheDeepestLevel)
{
    // 105 nested folders: the search returns folders down to level 99 and does not enter the last one.
    std::string relative = "deep";
    m_aTree.makeFolder(relative);
    // Adds 104 levels below "deep". The searched folder itself is not returned, so 104 folders
    // could be found, more than the limit allows.
    for (int i = 1; i < 105; ++i)
    {
        relative += "/d";
        m_aTree.makeFolder(relative);
    }
    FileSearch search(FileTypeManager::getStdType(FileTypeManager::eDirectory),
                      FileName(FileName::POSIX2HFSPath(m_aTree.path("deep")) + ":"), FileSearch::eRecursive);
    FileName name;
    int depth = -1;
    int count = 0;
    int deepest = -1;
    while (search.findNext(name, &depth))
    {
        ++count;
        // Each level holds one folder, so the last depth seen is also the deepest.
        deepest = depth;
    }
    EXPECT_EQ(count, FileSearch::s_nMaxDepth);
    EXPECT_EQ(deepest, FileSearch::s_nMaxDepth - 1);
}

} // namespace

} // namespace FileSearchTests
