#pragma once

// The editor program started by a test as a user starts it: with its arguments, its standard error (where
// it says what it does) in a file the test reads. For the program tests under Xvfb.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Where the build makes the editor program for the tests (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorProgram
{

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A private set of the user's folders and ports, as a fresh user has them; the ports are named with
/// `prefix` and the test's process id.
struct tPrivateUser
{
    explicit tPrivateUser(const std::string& prefix)
        : m_strPrefix(prefix + std::to_string(::getpid())),
          m_aConfig("XDG_CONFIG_HOME", folder("config").c_str()),
          m_aData("XDG_DATA_HOME", folder("data").c_str()),
          m_aRuntime("XDG_RUNTIME_DIR", folder("runtime").c_str()),
          m_aPorts("VXHW_PORT_PREFIX", m_strPrefix.c_str())
    {
    }
    std::string folder(const char* name)
    {
        const std::string path = m_aTemp.file(name);
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    std::string path(const std::string& name) { return m_aTemp.file(name); }

    VX::GP::Testing::TempFolder m_aTemp;
    std::string m_strPrefix;
    VX::GP::Testing::ScopedEnv m_aConfig;
    VX::GP::Testing::ScopedEnv m_aData;
    VX::GP::Testing::ScopedEnv m_aRuntime;
    VX::GP::Testing::ScopedEnv m_aPorts;
};

/// The editor with its arguments, its standard error in a file; ended by SIGTERM.
class Editor
{
public:
    Editor(const std::vector<std::string>& arguments, std::string errorFile)
        : m_strErrorFile(std::move(errorFile))
    {
        std::vector<std::string> words = {VX_MAPWRIGHT_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_strErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        m_bRunning = ::posix_spawn(&m_nPid, words[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Editor() { stop(); }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool isRunning() const { return m_bRunning; }
    pid_t pid() const { return m_nPid; }
    std::string errors() const { return readFile(m_strErrorFile); }
    bool errorsSay(const std::string& text) const { return errors().find(text) != std::string::npos; }
    /// Its exit code once it ended within the time (-1 when a signal ended it); nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        if (!m_bRunning)
            return m_nExitCode;
        int status = 0;
        if (!VX::GP::Testing::waitUntil([&] { return ::waitpid(m_nPid, &status, WNOHANG) == m_nPid; },
                                        timeout))
            return std::nullopt;
        m_bRunning = false;
        m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_nExitCode;
    }
    /// SIGTERM and at most 30 s for the end (then SIGKILL and -2); its exit code, -1 when a signal ended
    /// it.
    int stop()
    {
        if (!m_bRunning)
            return -1;
        ::kill(m_nPid, SIGTERM);
        if (const std::optional<int> code = waitForExit(std::chrono::seconds(30)))
            return *code;
        ::kill(m_nPid, SIGKILL);
        ::waitpid(m_nPid, nullptr, 0);
        m_bRunning = false;
        return -2;
    }

private:
    std::string m_strErrorFile;
    pid_t m_nPid = 0;
    bool m_bRunning = false;
    std::optional<int> m_nExitCode;
};

} // namespace EditorProgram

#endif // VX_MAPWRIGHT_EXECUTABLE
