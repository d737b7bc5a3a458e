// Reading a whole file at once, as the system facts, the mount table and the graphics devices are read:
// kernel files give no size, and files may hold any byte and be longer than one read.
#include "../src/linux/FileSystemOSImpl.h"
#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace VX::GP::WholeFileTests
{
namespace
{

/// Writes `data` as the file at `path`.
void writeFile(const std::string& path, const std::string& data)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, data.data(), data.size()), ssize_t(data.size())) << path;
    ::close(fd);
}

/// Every byte value, NUL included, over several reads' worth.
std::string allBytes(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 256) & 0xFF);
    return data;
}

TEST(WholeFileTest, ReadsEveryByteOrSaysTheFileCannotBeOpened)
{
    Testing::FileTree tree;
    struct tCase
    {
        const char* name;
        std::string data;
        bool bExists;
    };
    const tCase cases[] = {
        {"empty", "", true},
        {"line", "6.18.44-generic\n", true},
        {"binary", allBytes(40000), true},
        {"one block and a byte", allBytes(16385), true},
        {"missing", "", false},
    };
    for (const tCase& entry : cases)
    {
        const std::string path = tree.path(entry.name);
        if (entry.bExists)
            writeFile(path, entry.data);
        std::string text = "left from before";
        const bool read = DETAIL::FileSystemOSImpl::readWholeFile(path, text);
        EXPECT_EQ(read, entry.bExists) << entry.name;
        if (entry.bExists)
            EXPECT_TRUE(text == entry.data)
                << entry.name << ": " << text.size() << " bytes read of " << entry.data.size();
        else
            EXPECT_EQ(text, "left from before") << entry.name;
    }
}

// The kernel gives its files a size of 0: the reading must go on to the end all the same.
TEST(WholeFileTest, AKernelFileIsReadToItsEnd)
{
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    std::string text;
    ASSERT_TRUE(DETAIL::FileSystemOSImpl::readWholeFile("/proc/sys/kernel/osrelease", text));
    EXPECT_EQ(text, std::string(names.release) + "\n");
}

} // namespace
} // namespace VX::GP::WholeFileTests
