#pragma once

// The service processes an editor under test started itself: they run in a session of their own and
// outlive the editor, so a test ends them.
#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace EditorEndToEnd
{

inline std::string readProcFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The processes of the service program with this port prefix in their environment.
inline std::vector<pid_t> servicesWithPrefix(const std::string& prefix)
{
    std::vector<pid_t> found;
    const std::string setting = "VXHW_PORT_PREFIX=" + prefix + '\0';
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (readProcFile(entry.path() / "comm").rfind("hubvane", 0) == 0 &&
            readProcFile(entry.path() / "environ").find(setting) != std::string::npos)
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

/// Ends (SIGTERM) every service of the prefix but `keep` (the test's own) and waits for each to go. An
/// editor in the test's process starts its service as this process's child; the launcher's own thread
/// reaps it.
inline void endServicesStartedByTheEditor(const std::string& prefix, pid_t keep)
{
    for (const pid_t pid : servicesWithPrefix(prefix))
    {
        if (pid == keep)
            continue;
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(60)))
            << "service " << pid << " ends";
    }
}

} // namespace EditorEndToEnd
