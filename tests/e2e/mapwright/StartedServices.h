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

inline pid_t parentOf(pid_t pid)
{
    // "pid (comm) state ppid ...": the command name may hold spaces, the last ')' ends it.
    const std::string stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    std::istringstream rest(close == std::string::npos ? std::string() : stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

/// Ends (SIGTERM) every service of the prefix that is not a child of this process, and waits for each.
inline void endServicesStartedByTheEditor(const std::string& prefix)
{
    for (const pid_t pid : servicesWithPrefix(prefix))
        if (parentOf(pid) != ::getpid())
        {
            ::kill(pid, SIGTERM);
            EXPECT_TRUE(
                VX::GP::Testing::waitUntil([&] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(60)))
                << "service " << pid << " ends";
        }
}

} // namespace EditorEndToEnd
