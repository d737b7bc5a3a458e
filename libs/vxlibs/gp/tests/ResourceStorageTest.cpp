/*
 * Checks that resources are found as files named by type and id below a bundle's res folder, and
 * that they open as read-only streams. The fixture lays out one resource with data and one empty
 * file in a temporary folder, and the tests reach them through an explicit bundle or through the
 * main one.
 */
#include "vx/gp/ResourceStorage.h"
#include "vx/gp/ResourceBundle.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ResourceStorageTests
{

namespace
{

using VX::GP::IStorage;
using VX::GP::ResourceBundle;
using VX::GP::ResourceStream;
using VX::GP::Testing::TempFolder;

class ResourceStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The space in the type "PNG " becomes an underscore in the folder name.
        for (const char* dir : {"res", "res/PNG_", "res/TTFd"})
            ::mkdir(m_aFolder.file(dir).c_str(), 0755);
        m_aFolder.write("res/PNG_/128", std::string("\x89PNG\x01\x02\x03\x04", 8));
        m_aFolder.write("res/TTFd/5", "");
    }

    TempFolder m_aFolder;
};

TEST_F(ResourceStorageTest, ReadsResourceByTypeAndId)
{
    ResourceBundle bundle(m_aFolder.path());
    ResourceStream stream;
    ASSERT_TRUE(stream.init(&bundle, 128, "PNG "));
    EXPECT_EQ(stream.readU8(), 0x89);
    // The four bytes P, N, G and 1 are read with the lowest byte first, hence 0x01474e50.
    EXPECT_EQ(stream.readU32(), 0x01474e50u);
    stream.getStorage()->seek64(-1, IStorage::eSeekEnd);
    EXPECT_EQ(stream.readU8(), 4);
    // Reading the last byte already sets the end state, without a further read past it.
    EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateEnd);
    // Resources are read-only.
    stream.getStorage()->seek64(0, IStorage::eSeekStart);
    stream.writeU16(1);
    EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateError);
    EXPECT_EQ(TempFolder::read(m_aFolder.file("res/PNG_/128"))[1], 'P');
}

TEST_F(ResourceStorageTest, IdIsSixteenBitsAndMissingOrEmptyFails)
{
    ResourceBundle bundle(m_aFolder.path());
    ResourceStream stream;
    // Only the low 16 bits of the id count: 0x10000 + 128 finds resource 128.
    EXPECT_TRUE(stream.init(&bundle, 0x10000 + 128, "PNG "));
    EXPECT_FALSE(stream.init(&bundle, 129, "PNG "));
    EXPECT_FALSE(stream.init(&bundle, 5, "TTFd")); // no data
    EXPECT_FALSE(stream.init(&bundle, 128, "../x"));
    // The failed calls also closed the storage that the first, successful init had opened.
    EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateClosed);
}

TEST_F(ResourceStorageTest, MainBundleFollowsResourceDir)
{
    const VX::GP::Testing::ScopedEnv resourceDir("VX_RESOURCE_DIR", m_aFolder.path().c_str());
    ResourceStream stream;
    // A null bundle stands for the main one.
    EXPECT_TRUE(stream.init(nullptr, 128, "PNG "));
    EXPECT_EQ(ResourceBundle::getMain()->getFolder(), m_aFolder.path() + "/");
}

} // namespace

} // namespace ResourceStorageTests
