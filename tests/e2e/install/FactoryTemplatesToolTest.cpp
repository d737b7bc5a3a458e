// The factory templates' tool, as the build runs it, writes only its output: the home of whoever builds
// stays as it was, whether it may be written to or not (read-only, and another user's when the test runs as
// root, which may write anywhere), and the templates are made all the same.
#include "InstallTree.h"

#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/ProductDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace FactoryTemplatesToolTests
{

namespace
{

using namespace InstallTest;
using VX::GP::Testing::runProgram;
using VX::GP::Testing::ScopedEnv;
namespace fs = std::filesystem;

struct tHomeCase
{
    const char* szName;
    /// The home may not be written to; else it is the runner's own, writable.
    bool bReadOnly;
};

class FactoryTemplatesToolTest : public testing::TestWithParam<tHomeCase>
{
};

TEST_P(FactoryTemplatesToolTest, MakesTheTemplatesAndLeavesTheHomeUntouched)
{
    VX::GP::Testing::TempFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string home = folder.file("home");
    const std::string output = folder.file("out");
    fs::create_directories(home + "/.config");
    fs::create_directory(output);
    std::vector<std::string> command = {VX_FACTORY_TEMPLATES_EXECUTABLE, output + "/Factory Templates"};
    if (GetParam().bReadOnly)
    {
        fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Root writes into any folder: the tool then runs as another user, for whom the home is read-only.
        if (canRunAsOtherUser())
        {
            fs::permissions(output, fs::perms::all);
            command = asOtherUser(command, {"-u", "XDG_CONFIG_HOME", "-u", "XDG_DATA_HOME", "HOME=" + home});
        }
    }
    const auto before = fs::last_write_time(home + "/.config");
    const ScopedEnv homeEnv("HOME", home.c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnv data("XDG_DATA_HOME", nullptr);

    std::string printed;
    ASSERT_EQ(runProgram(command, printed), 0) << printed;
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_regular_file(output + "/Factory Templates/Grovelle Pipsa/Factory Default.mwt" +
                                    std::to_string(unsigned(VX::HWL2::ProductDB::eProductGrovellePipsa))))
        << "no Pipsa template in " << output;
    std::set<std::string> inHome;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        inHome.insert(entry.path().lexically_relative(home).string());
    EXPECT_EQ(inHome, std::set<std::string>({".config"}));
    EXPECT_TRUE(fs::last_write_time(home + "/.config") == before) << "the home's .config was written";
    // Its own home is gone again: only the templates are left beside them.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(output))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>({"Factory Templates"}));
    // What the other user made goes as that user.
    if (GetParam().bReadOnly && canRunAsOtherUser())
    {
        EXPECT_EQ(runProgram(asOtherUser({"rm", "-rf", output + "/Factory Templates"}), printed), 0)
            << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, FactoryTemplatesToolTest,
                         testing::Values(tHomeCase{"ReadOnly", true}, tHomeCase{"Writable", false}),
                         [](const testing::TestParamInfo<tHomeCase>& info)
                         { return std::string(info.param.szName); });

} // namespace

} // namespace FactoryTemplatesToolTests
