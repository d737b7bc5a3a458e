// Writers killed while they saved a configuration leave their temporaries beside it; the next save of a
// handler removes them, and the file it writes is whole.
#include "ConfigTestSupport.h"
#include "EditTestHandler.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/hwl2/ConfigurationFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace KilledWriterSaveTests
{

using namespace VX::HWL2::Testing;

class KilledWriterSaveTest : public ConfigFolderTest
{
protected:
    std::string configPath() const { return configDir() + "/TestDevice.mws"; }

    /// The hidden temporaries of the configuration and of its lock in the folder.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(configDir(), error))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".TestDevice.mws.", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".tmp") == 0)
                found.push_back(name);
        }
        return found;
    }
};

TEST_F(KilledWriterSaveTest, TheNextSaveRemovesWhatKilledWritersLeft)
{
    EditTestHandler first;
    first.setTemplateName(0, "first");
    first.saveDefaultConfiguration();
    ASSERT_FALSE(first.needsMapSaving());

    // Writers of a large file killed at random moments until some of them left temporaries behind. They
    // write without the lock: a writer that takes it clears what the ones before it left.
    const VX::GP::FileName config = fileNameOf(configPath());
    const std::string content = "<?xml version=\"1.0\"?>\n<!--" + std::string(400000, 'x') + "-->\n";
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 200 && temporaries().empty(); ++round)
    {
        const std::chrono::microseconds lifetime(delayUs(random));
        const pid_t child = ::fork();
        if (child == 0)
        {
            VX::GP::Testing::endThisProcessAfter(lifetime);
            std::string error;
            for (;;)
                VX::HWL2::ConfigurationFile::writeAtomically(config, content, error);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ASSERT_FALSE(temporaries().empty()) << "no killed writer left a temporary";

    EditTestHandler next;
    next.setTemplateName(0, "after the writers");
    next.saveDefaultConfiguration();
    EXPECT_FALSE(next.needsMapSaving());
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EditTestHandler reader;
    EXPECT_TRUE(reader.loadDefaultConfiguration());
    std::string name;
    EXPECT_TRUE(reader.getTemplateName(0, name));
    EXPECT_EQ(name, "after the writers");
}

} // namespace KilledWriterSaveTests
